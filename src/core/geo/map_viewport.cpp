// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/map_viewport.h"

#include "core/geo/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace talvorn {

// Converts between coordinates and screen pixels through the projected world plane at the current
// zoom. Going to the screen, the offset from the centre is rotated and then shifted by half the
// viewport; the way back undoes both in reverse order. The functions that return a new centre
// leave this object unchanged, so the caller has to apply the result.
MapViewport::MapViewport(const GeoCoordinate& center, double zoom, double rotationDegrees, const QSizeF& size)
    : m_center(center), m_zoom(zoom), m_rotation(rotationDegrees), m_size(size) {}

// Screen y points down, so a positive angle turns clockwise: (1, 0) by 90 degrees becomes (0, 1).
QPointF MapViewport::rotated(const QPointF& p, double degrees) const {
    if (degrees == 0.0)
        return p;
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

QPointF MapViewport::toScreen(const GeoCoordinate& coordinate) const {
    const double world = WebMercator::worldSize(m_zoom);
    const QPointF c = WebMercator::project(m_center, m_zoom);
    QPointF d = WebMercator::project(coordinate, m_zoom) - c;
    // Takes the shorter way round the world: with a world 256 pixels wide, an offset of 200
    // becomes -56.
    d.setX(d.x() - world * std::round(d.x() / world));
    return rotated(d, m_rotation) + QPointF(m_size.width() / 2.0, m_size.height() / 2.0);
}

GeoCoordinate MapViewport::toGeo(const QPointF& screen) const {
    const QPointF d = screen - QPointF(m_size.width() / 2.0, m_size.height() / 2.0);
    return WebMercator::unproject(WebMercator::project(m_center, m_zoom) + rotated(d, -m_rotation), m_zoom);
}

GeoCoordinate MapViewport::centerPlacing(const GeoCoordinate& coordinate, const QPointF& screen) const {
    const QPointF d = screen - QPointF(m_size.width() / 2.0, m_size.height() / 2.0);
    return WebMercator::unproject(WebMercator::project(coordinate, m_zoom) - rotated(d, -m_rotation), m_zoom);
}

GeoCoordinate MapViewport::centerAfterZoom(const QPointF& anchor, double newZoom) const {
    // The anchor's coordinate is read at the old zoom, then placed at the same pixel at the new
    // one.
    return MapViewport(m_center, newZoom, m_rotation, m_size).centerPlacing(toGeo(anchor), anchor);
}

// Content dragged right moves the centre left, hence the minus; the drag is first turned back into
// the unrotated plane.
GeoCoordinate MapViewport::centerAfterPan(const QPointF& delta) const {
    return WebMercator::unproject(WebMercator::project(m_center, m_zoom) - rotated(delta, -m_rotation),
                                  m_zoom);
}

double MapViewport::tileEdge(int tileZoom) const {
    return WebMercator::kTileSize * std::exp2(m_zoom - tileZoom);
}

QPointF MapViewport::tileOffset(const TileId& tile) const {
    const double edge = tileEdge(tile.zoom);
    return QPointF(tile.x * edge, tile.y * edge) - WebMercator::project(m_center, m_zoom);
}

QList<TileId> MapViewport::visibleTiles(int tileZoom) const {
    QList<TileId> tiles;
    if (m_size.isEmpty())
        return tiles;
    // From here on lengths are in pixels of tileZoom, so the viewport's half sizes are divided by
    // the scale.
    const double scale = std::exp2(m_zoom - tileZoom);
    const QPointF c = WebMercator::project(m_center, tileZoom);
    const double hw = m_size.width() / 2.0 / scale;
    const double hh = m_size.height() / 2.0 / scale;
    const double r = m_rotation * std::numbers::pi / 180.0;
    const double cs = std::abs(std::cos(r));
    const double sn = std::abs(std::sin(r));
    // Half sizes of the upright box around the rotated viewport: 400 by 300 turned by 90 degrees
    // gives 300 by 400.
    const double bw = hw * cs + hh * sn;
    const double bh = hw * sn + hh * cs;
    const double t = WebMercator::kTileSize;
    const int n = 1 << tileZoom;
    const int x0 = static_cast<int>(std::floor((c.x() - bw) / t));
    // The ceiling minus one leaves out a tile that is only touched: with 256-pixel tiles, a right
    // edge at 512 ends at column 1, at 513 at column 2.
    const int x1 = static_cast<int>(std::ceil((c.x() + bw) / t)) - 1;
    const int y0 = std::max(0, static_cast<int>(std::floor((c.y() - bh) / t)));
    const int y1 = std::min(n - 1, static_cast<int>(std::ceil((c.y() + bh) / t)) - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            tiles.append({tileZoom, x, y});
    const auto distance = [&](const TileId& tile) {
        // Measured from the tile's middle; the squared distance gives the same order without a
        // root.
        const double dx = (tile.x + 0.5) * t - c.x();
        const double dy = (tile.y + 0.5) * t - c.y();
        return dx * dx + dy * dy;
    };
    std::stable_sort(tiles.begin(), tiles.end(),
                     [&](const TileId& a, const TileId& b) { return distance(a) < distance(b); });
    return tiles;
}

} // namespace talvorn
