// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace talvorn::WebMercator {

// Converts between longitude/latitude and pixels of a square Web Mercator world, whose side
// doubles with each zoom step, and finds the tile under a coordinate. project() clamps the
// latitude but keeps the longitude, so a caller that needs a single copy of the world folds it
// first, as tileAt() does. unproject() inverts the formulas and folds its result. The functions
// share no state.
double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

double normalizedLongitude(double longitude) {
    if (longitude >= -180.0 && longitude < 180.0)
        return longitude;
    // fmod keeps the sign of its dividend, so a negative remainder gets one full turn added: 190
    // gives 10 and then -170, while -190 gives -10, then 350 and 170.
    const double folded = std::fmod(longitude + 180.0, 360.0);
    return (folded < 0 ? folded + 360.0 : folded) - 180.0;
}

double clampedLatitude(double latitude) {
    return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

QPointF project(const GeoCoordinate& coordinate, double zoom) {
    const double size = worldSize(zoom);
    const double lat = clampedLatitude(coordinate.latitude) * std::numbers::pi / 180.0;
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

GeoCoordinate unproject(const QPointF& pixel, double zoom) {
    const double size = worldSize(zoom);
    const double longitude = pixel.x() / size * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * pixel.y() / size);
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {clampedLatitude(latitude), normalizedLongitude(longitude)};
}

TileId tileAt(const GeoCoordinate& coordinate, int zoom) {
    const int n = 1 << zoom;
    const GeoCoordinate folded{coordinate.latitude, normalizedLongitude(coordinate.longitude)};
    const QPointF p = project(folded, zoom);
    const int x = std::clamp(static_cast<int>(std::floor(p.x() / kTileSize)), 0, n - 1);
    // The southern edge projects to n * 256 and would give row n, one past the last; the clamp
    // turns it into n - 1.
    const int y = std::clamp(static_cast<int>(std::floor(p.y() / kTileSize)), 0, n - 1);
    return {zoom, x, y};
}

} // namespace talvorn::WebMercator
