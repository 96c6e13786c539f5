// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QMetaType>

namespace talvorn {

// One 256-pixel tile of the slippy-map grid. Column x may lie outside
// 0 .. 2^zoom - 1 where the world repeats sideways; wrapped() folds it back.
struct TileId {
    int zoom = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileId&) const = default;

    TileId wrapped() const {
        const int n = 1 << zoom;
        return {zoom, ((x % n) + n) % n, y};
    }
    TileId parent() const { return {zoom - 1, x >> 1, y >> 1}; }
};

inline size_t qHash(const TileId& tile, size_t seed = 0) noexcept {
    return qHashMulti(seed, tile.zoom, tile.x, tile.y);
}

} // namespace talvorn

Q_DECLARE_METATYPE(talvorn::TileId)
