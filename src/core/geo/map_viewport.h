// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/geo/tile_id.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace talvorn {

// One frame of a map on screen: the camera (centre, fractional zoom, clockwise
// rotation in degrees) over a viewport of a given size. Converts between screen
// pixels and coordinates and finds the tiles the frame needs.
class MapViewport {
public:
    MapViewport(const GeoCoordinate& center, double zoom, double rotationDegrees, const QSizeF& size);

    const GeoCoordinate& center() const { return m_center; }
    double zoom() const { return m_zoom; }
    double rotation() const { return m_rotation; }
    const QSizeF& size() const { return m_size; }

    // Screen position of a coordinate; of the world's sideways copies the one
    // nearest the centre is taken.
    QPointF toScreen(const GeoCoordinate& coordinate) const;
    GeoCoordinate toGeo(const QPointF& screen) const;

    // The centre (at this zoom and rotation) that puts the coordinate at the screen point.
    GeoCoordinate centerPlacing(const GeoCoordinate& coordinate, const QPointF& screen) const;
    // The centre that keeps the coordinate under `anchor` in place when the zoom becomes `newZoom`.
    GeoCoordinate centerAfterZoom(const QPointF& anchor, double newZoom) const;
    // The centre after the content was dragged by `delta` screen pixels.
    GeoCoordinate centerAfterPan(const QPointF& delta) const;

    // Tiles of `tileZoom` that cover the viewport (rotation included), nearest
    // the centre first. Columns are not wrapped (see TileId::wrapped); rows
    // outside the world are left out.
    QList<TileId> visibleTiles(int tileZoom) const;
    // Top-left corner of a (not wrapped) tile on screen before rotation, relative
    // to the viewport's centre, and its edge length at the current zoom.
    QPointF tileOffset(const TileId& tile) const;
    double tileEdge(int tileZoom) const;

private:
    QPointF rotated(const QPointF& p, double degrees) const;

    GeoCoordinate m_center;
    double m_zoom;
    double m_rotation;
    QSizeF m_size;
};

} // namespace talvorn
