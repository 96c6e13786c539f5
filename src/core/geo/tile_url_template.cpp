// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/tile_url_template.h"

namespace talvorn {

TileUrlTemplate::TileUrlTemplate(QString pattern, QStringList subdomains)
    : m_pattern(std::move(pattern)), m_subdomains(std::move(subdomains)) {}

QString TileUrlTemplate::url(const TileId& tile) const {
    const TileId t = tile.wrapped();
    QString out = m_pattern;
    if (!m_subdomains.isEmpty()) {
        const auto count = m_subdomains.size();
        out.replace(QLatin1String("{s}"), m_subdomains.at((t.x + t.y) % count));
    }
    out.replace(QLatin1String("{z}"), QString::number(t.zoom));
    out.replace(QLatin1String("{x}"), QString::number(t.x));
    out.replace(QLatin1String("{y}"), QString::number(t.y));
    out.replace(QLatin1String("{r}"), QString());
    return out;
}

} // namespace talvorn
