// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/tile_layer_options.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

namespace talvorn {

// The street map every map of the program shows. The address template lives
// here alone; the setting "map_tile_url" replaces it when it holds a text, so a
// brigade can switch tile provider without a new version.
namespace MapTileSource {

inline constexpr QLatin1StringView kSettingKey{"map_tile_url"};
inline constexpr QLatin1StringView kDefaultTemplate{
    "https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}{r}.png"};
inline constexpr int kMaxNativeZoom = 19;

// "© OpenStreetMap-Mitwirkende © CARTO" for the default tiles; another
// provider set through the setting is credited with the map data only.
QString attribution(const QJsonObject& settings = {});

// The template in force for a settings map (blank or unset: the default).
QString urlTemplate(const QJsonObject& settings);
// The street layer: template, a/b/c servers, native levels 0 to 19.
TileLayerOptions layerOptions(const QJsonObject& settings = {});

} // namespace MapTileSource
} // namespace talvorn
