// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/tile_layer_options.h"

#include <algorithm>
#include <cmath>

namespace talvorn {

bool TileLayerOptions::isVisibleAt(double zoom) const {
    // Half levels round up: 10.4 is still level 10, 10.5 already level 11.
    const double level = std::round(zoom);
    return level >= minZoom && level <= maxZoom;
}

int TileLayerOptions::tileZoomFor(double zoom) const {
    return std::clamp(static_cast<int>(std::round(zoom)), minNativeZoom, maxNativeZoom);
}

} // namespace talvorn
