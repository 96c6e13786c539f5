// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/weather/weather_service_addresses.h"

#include "core/outputs/web/service_address.h"
#include "core/settings/settings_catalogue.h"

#include <QRegularExpression>

namespace talvorn::WeatherServiceAddresses {

// Works out which weather, radar and WMS servers, and which WMS layer, a settings map puts in
// force. The address functions each pair a settings key with its built-in default and leave the
// choice to ServiceAddress::fromSettings. The layer name is no address, so it has a check of its
// own.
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

QUrl radarWms(const QJsonObject& settings) {
    return ServiceAddress::fromSettings(settings, SettingsCatalogue::kRadarWmsUrl, QUrl(kDefaultRadarWms));
}

bool isPlainLayerName(const QString& name) {
    // Nothing that could end the query parameter or add another one.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:-]{1,200}$"));
    return plain.match(name).hasMatch();
}

QString radarWmsLayer(const QJsonObject& settings) {
    // An unset name becomes empty, like one of blanks only; the pattern wants at least one
    // character, so both give the default.
    const QString stored = SettingsCatalogue::storedText(settings, SettingsCatalogue::kRadarWmsLayer)
                               .value_or(QString())
                               .trimmed();
    // An unsuitable name is replaced as a whole, not repaired: "a&b" gives the default layer.
    return isPlainLayerName(stored) ? stored : QString(kDefaultRadarWmsLayer);
}

} // namespace talvorn::WeatherServiceAddresses
