// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "ui/theme/palette.h"

#include <QColor>
#include <QPixmap>
#include <QString>

namespace talvorn {

// A symbol drawn centred on a point of the map, always upright.
struct MapMarker {
    static QString pinIcon() { return QStringLiteral("location_on"); }
    static QColor pinColor() { return QColor(0xE5, 0x39, 0x35); }

    // A blue house: the station.
    static MapMarker house(const GeoCoordinate& at) {
        return MapMarker(at, QStringLiteral("home"), Palette::stationBlue);
    }
    // A red flame: where an incident is.
    static MapMarker fire(const GeoCoordinate& at) {
        return MapMarker(at, QStringLiteral("local_fire_department"), pinColor());
    }

    MapMarker() = default;
    // A red map pin unless told otherwise.
    explicit MapMarker(const GeoCoordinate& at, QString icon = pinIcon(), QColor tint = pinColor(),
                       int pixels = 40)
        : position(at), iconName(std::move(icon)), color(std::move(tint)), size(pixels) {}

    GeoCoordinate position;
    // Material icon ligature ("location_on" is the map pin, "home" the house).
    QString iconName = pinIcon();
    QColor color = pinColor();
    int size = 40;
    // Drawn instead of the icon when set.
    QPixmap pixmap;
    // Tool tip and accessible description.
    QString label;
    // The user may move it with the mouse; the map reports the drop (MapView::markerMoved).
    bool draggable = false;
};

} // namespace talvorn
