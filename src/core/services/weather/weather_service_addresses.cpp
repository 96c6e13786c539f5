// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/weather/weather_service_addresses.h"

#include "core/services/web/service_address.h"
#include "core/settings/settings_catalogue.h"

namespace talvorn::WeatherServiceAddresses {

// Each function looks up one settings key and passes the matching public server as the default,
// leaving the check of the stored address to ServiceAddress::fromSettings. Key and default must
// belong together, or requests would go to the wrong kind of server.
QUrl weather(const QJsonObject& settings) {
    return ServiceAddress::fromSettings(settings, SettingsCatalogue::kWeatherUrl, QUrl(kDefaultWeather));
}

QUrl radarIndex(const QJsonObject& settings) {
    return ServiceAddress::fromSettings(settings, SettingsCatalogue::kRadarIndexUrl,
                                        QUrl(kDefaultRadarIndex));
}

QUrl radarTiles(const QJsonObject& settings) {
    return ServiceAddress::fromSettings(settings, SettingsCatalogue::kRadarTileUrl, QUrl(kDefaultRadarTiles));
}

} // namespace talvorn::WeatherServiceAddresses
