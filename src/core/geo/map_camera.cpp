// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/map_camera.h"

#include "core/geo/web_mercator.h"

#include <algorithm>
#include <cmath>

namespace talvorn {

// Holds a map's view state and reports changes to it. The constructor with a position and the
// setters pass their values through apply, which cleans and compares them; the setters emit
// changed() only if it returns true, after the new state is stored.
MapCamera::MapCamera(QObject* parent) : QObject(parent) {}

MapCamera::MapCamera(const GeoCoordinate& center, double zoom, QObject* parent) : QObject(parent) {
    apply(center, zoom, 0.0);
}

bool MapCamera::apply(const GeoCoordinate& center, double zoom, double rotation) {
    const GeoCoordinate c{WebMercator::clampedLatitude(center.latitude),
                          WebMercator::normalizedLongitude(center.longitude)};
    // A zoom that is not finite keeps the current one.
    const double z = std::clamp(std::isfinite(zoom) ? zoom : m_zoom, m_minZoom, m_maxZoom);
    // The remainder keeps its sign, so -90 becomes 270 below; 450 becomes 90.
    double r = std::fmod(std::isfinite(rotation) ? rotation : 0.0, 360.0);
    if (r < 0)
        r += 360.0;
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude))
        return false;
    if (c == m_center && z == m_zoom && r == m_rotation)
        return false;
    m_center = c;
    m_zoom = z;
    m_rotation = r;
    return true;
}

void MapCamera::move(const GeoCoordinate& center, double zoom) {
    if (apply(center, zoom, m_rotation))
        Q_EMIT changed();
}

void MapCamera::setCenter(const GeoCoordinate& center) {
    move(center, m_zoom);
}

void MapCamera::setZoom(double zoom) {
    move(m_center, zoom);
}

void MapCamera::setRotation(double degrees) {
    if (apply(m_center, m_zoom, degrees))
        Q_EMIT changed();
}

void MapCamera::setZoomLimits(double minZoom, double maxZoom) {
    // std::clamp in apply needs min <= max; limits given as 5 and 3 collapse to 3 and 3.
    m_minZoom = std::max(0.0, std::min(minZoom, maxZoom));
    m_maxZoom = std::max(m_minZoom, maxZoom);
    if (apply(m_center, m_zoom, m_rotation))
        Q_EMIT changed();
}

} // namespace talvorn
