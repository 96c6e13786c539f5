// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/geo/tile_id.h"

#include <QPointF>

namespace talvorn::WebMercator {

inline constexpr int kTileSize = 256;
// Latitude at which the square world ends (the projection goes to infinity at the poles).
inline constexpr double kMaxLatitude = 85.0511287798066;

// Width and height of the whole world in pixels at a (fractional) zoom.
double worldSize(double zoom);
// World pixel of a coordinate, origin at the top-left corner (180° W, kMaxLatitude N).
// The latitude is clamped to the square world; the longitude is taken as it is,
// so 190° lands right of the world's edge.
QPointF project(const GeoCoordinate& coordinate, double zoom);
// The coordinate of a world pixel; the longitude is folded into -180 .. 180.
GeoCoordinate unproject(const QPointF& pixel, double zoom);
// The tile that holds the coordinate at an integer zoom (column wrapped, row clamped).
TileId tileAt(const GeoCoordinate& coordinate, int zoom);

// Longitude folded into -180 (inclusive) .. 180 (exclusive).
double normalizedLongitude(double longitude);
double clampedLatitude(double latitude);

} // namespace talvorn::WebMercator
