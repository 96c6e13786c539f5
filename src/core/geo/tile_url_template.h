// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/tile_id.h"

#include <QString>
#include <QStringList>

namespace talvorn {

// A raster tile address with the placeholders {s} (server), {z}, {x}, {y} and
// {r} (high-resolution suffix, always empty), and {bbox-epsg-3857}, the tile's
// box in Web-Mercator metres as "minX,minY,maxX,maxY" (for WMS map requests). The server is taken from the
// list as element (x + y) mod count, so neighbouring tiles spread over the hosts.
class TileUrlTemplate {
public:
    explicit TileUrlTemplate(QString pattern = {},
                             QStringList subdomains = {QStringLiteral("a"), QStringLiteral("b"),
                                                       QStringLiteral("c")});

    const QString& pattern() const { return m_pattern; }
    const QStringList& subdomains() const { return m_subdomains; }
    bool isEmpty() const { return m_pattern.isEmpty(); }

    // The address of a tile; the column is wrapped into the world first.
    QString url(const TileId& tile) const;
    // "minX,minY,maxX,maxY" of a tile in EPSG:3857 metres, to the centimetre.
    static QString mercatorBox(const TileId& tile);

private:
    QString m_pattern;
    QStringList m_subdomains;
};

} // namespace talvorn
