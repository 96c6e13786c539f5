// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QLatin1StringView>
#include <QUrl>

namespace talvorn::WeatherServiceAddresses {

// The public services; the settings "weather_url", "radar_index_url" and
// "radar_tile_url" name other servers of the same kind (a local one for
// exercises without internet).
inline constexpr QLatin1StringView kDefaultWeather{"https://api.open-meteo.com"};
inline constexpr QLatin1StringView kDefaultRadarIndex{"https://api.rainviewer.com"};
inline constexpr QLatin1StringView kDefaultRadarTiles{"https://tilecache.rainviewer.com"};

// The server in force for a settings map: a valid http(s) address, else the default.
QUrl weather(const QJsonObject& settings);
QUrl radarIndex(const QJsonObject& settings);
QUrl radarTiles(const QJsonObject& settings);

} // namespace talvorn::WeatherServiceAddresses
