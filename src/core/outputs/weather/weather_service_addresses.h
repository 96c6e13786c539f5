// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <QUrl>

namespace talvorn::WeatherServiceAddresses {

// The public services; the settings "weather_url", "radar_index_url" and
// "radar_tile_url" name other servers of the same kind (a local one for
// exercises without internet).
inline constexpr QLatin1StringView kDefaultWeather{"https://api.open-meteo.com"};
inline constexpr QLatin1StringView kDefaultRadarIndex{"https://api.rainviewer.com"};
inline constexpr QLatin1StringView kDefaultRadarTiles{"https://tilecache.rainviewer.com"};
// The German weather service's GeoServer WMS and its precipitation radar layer
// (settings "radar_wms_url" and "radar_wms_layer"), as the service documents them.
inline constexpr QLatin1StringView kDefaultRadarWms{"https://maps.dwd.de/geoserver/dwd/wms"};
inline constexpr QLatin1StringView kDefaultRadarWmsLayer{"dwd:Niederschlagsradar"};

// The server in force for a settings map: a valid http(s) address, else the default.
QUrl weather(const QJsonObject& settings);
QUrl radarIndex(const QJsonObject& settings);
QUrl radarTiles(const QJsonObject& settings);
QUrl radarWms(const QJsonObject& settings);
// The stored layer name when it is a plain WMS name (letters, digits, "_.:-"), else the default.
QString radarWmsLayer(const QJsonObject& settings);
bool isPlainLayerName(const QString& name);

} // namespace talvorn::WeatherServiceAddresses
