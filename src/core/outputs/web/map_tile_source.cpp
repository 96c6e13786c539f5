// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/map_tile_source.h"

#include "core/outputs/web/web_identity.h"
#include "core/settings/settings_catalogue.h"

#include <QJsonValue>

namespace talvorn::MapTileSource {

// Derives the map's tile layer from the settings: urlTemplate() picks the address, attribution()
// credits the sources to match it, and layerOptions() combines both with the zoom limit and the
// user agent.
QString urlTemplate(const QJsonObject& settings) {
    const QString stored = settings.value(kSettingKey).toString().trimmed();
    return stored.isEmpty() ? QString(kDefaultTemplate) : stored;
}

QString attribution(const QJsonObject& settings) {
    // Compares the template in force, so the CARTO credit also appears when the default address
    // was entered by hand.
    if (urlTemplate(settings) == kDefaultTemplate)
        return QStringLiteral("© OpenStreetMap-Mitwirkende © CARTO");
    return QStringLiteral("© OpenStreetMap-Mitwirkende");
}

TileLayerOptions layerOptions(const QJsonObject& settings) {
    TileLayerOptions options;
    options.urlTemplate = TileUrlTemplate(urlTemplate(settings));
    options.maxNativeZoom = kMaxNativeZoom;
    options.attribution = attribution(settings);
    options.userAgent = WebIdentity::userAgent(SettingsCatalogue::serviceContact(settings));
    return options;
}

} // namespace talvorn::MapTileSource
