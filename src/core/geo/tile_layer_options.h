// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/tile_url_template.h"

#include <QByteArray>
#include <QString>

namespace talvorn {

// How one raster layer is drawn.
struct TileLayerOptions {
    TileUrlTemplate urlTemplate;
    double opacity = 1.0;
    // The layer is drawn only while the map zoom, rounded to a whole number,
    // lies in minZoom .. maxZoom (both inclusive).
    int minZoom = 0;
    int maxZoom = 30;
    // Zoom levels the server has; outside them the nearest level is scaled.
    int minNativeZoom = 0;
    int maxNativeZoom = 19;
    QString attribution;
    // A short note drawn in the map's upper left corner while the layer is
    // drawn, e.g. the time of a radar image.
    QString caption;
    // "User-Agent" of the tile requests (WebIdentity::userAgent).
    QByteArray userAgent;

    bool isVisibleAt(double zoom) const;
    // The tile level fetched for a map zoom.
    int tileZoomFor(double zoom) const;
};

} // namespace talvorn
