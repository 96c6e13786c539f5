// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/tile_url_template.h"

#include <cmath>
#include <numbers>

namespace talvorn {

namespace {
// Half the equator of the spherical Mercator projection (EPSG:3857), in metres.
constexpr double kMercatorHalfWorld = 6378137.0 * std::numbers::pi;

QString metres(double value) {
    // Whole centimetres; no "-0.00" for the axes.
    const double rounded = std::round(value * 100.0) / 100.0;
    // std::round keeps the sign of zero: -0.004 becomes -0.0 here, and since -0.0 == 0.0 holds,
    // the plain 0.0 is printed as "0.00".
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}
} // namespace

QString TileUrlTemplate::mercatorBox(const TileId& tile) {
    // std::ldexp gives 2^zoom as a double, so no integer shift can overflow. For zoom 1, x 1, y 0
    // the span is 20037508.34, which makes minX 0 and maxY 20037508.34; the box reads
    // "0.00,0.00,20037508.34,20037508.34".
    const double span = 2.0 * kMercatorHalfWorld / std::ldexp(1.0, tile.zoom);
    const double minX = -kMercatorHalfWorld + tile.x * span;
    const double maxY = kMercatorHalfWorld - tile.y * span;
    return metres(minX) + QLatin1Char(',') + metres(maxY - span) + QLatin1Char(',') + metres(minX + span) +
           QLatin1Char(',') + metres(maxY);
}

TileUrlTemplate::TileUrlTemplate(QString pattern, QStringList subdomains)
    : m_pattern(std::move(pattern)), m_subdomains(std::move(subdomains)) {}

QString TileUrlTemplate::url(const TileId& tile) const {
    const TileId t = tile.wrapped();
    QString out = m_pattern;
    // With an empty list "{s}" stays in the address, and the modulo below can't divide by zero.
    // With a, b, c the tile x 5, y 3 takes element 8 % 3 = 2, so "c".
    if (!m_subdomains.isEmpty()) {
        const auto count = m_subdomains.size();
        out.replace(QLatin1String("{s}"), m_subdomains.at((t.x + t.y) % count));
    }
    out.replace(QLatin1String("{z}"), QString::number(t.zoom));
    out.replace(QLatin1String("{x}"), QString::number(t.x));
    out.replace(QLatin1String("{y}"), QString::number(t.y));
    out.replace(QLatin1String("{r}"), QString());
    if (out.contains(QLatin1String("{bbox-epsg-3857}")))
        out.replace(QLatin1String("{bbox-epsg-3857}"), mercatorBox(t));
    return out;
}

} // namespace talvorn
