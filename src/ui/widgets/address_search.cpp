// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/address_search.h"

#include "core/geo/coordinate_text.h"
#include "core/outputs/web/geocoding_client.h"
#include "core/settings/settings_catalogue.h"
#include "ui/widgets/address_candidate_dialog.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QWidget>

namespace talvorn {

// Turns an address text into one place. Coordinates are answered directly without the network;
// other text goes to the geocoding service, and several hits open the choice dialog. No result
// means a failed or empty search, while a dismissed dialog still returns the first place with its
// flag set, so callers must check that flag.
QCoro::Task<std::optional<AddressSearch::Result>>
AddressSearch::find(QWidget* anchor, QJsonObject settings, QNetworkAccessManager& network, QString address) {
    if (const std::optional<GeoCoordinate> at = CoordinateText::parse(address)) {
        Result typed;
        typed.place.latitude = at->latitude;
        typed.place.longitude = at->longitude;
        typed.place.latitudeText = QString::number(at->latitude, 'g', 10);
        typed.place.longitudeText = QString::number(at->longitude, 'g', 10);
        typed.typedCoordinates = true;
        co_return typed;
    }
    QPointer<QWidget> guard(anchor);
    GeocodingOptions options;
    options.contact = SettingsCatalogue::serviceContact(settings);
    // With suggestions switched off only one hit is requested, so the dialog below does not come
    // up.
    options.limit = SettingsCatalogue::addressCandidates(settings) ? GeocodingClient::kMostCandidates : 1;
    GeocodingClient client(network, GeocodingClient::baseUrlFromSettings(settings));
    const GeocodingResponse response = co_await client.search(address, options);
    if (!response.isOk() || !response.place)
        co_return std::nullopt;
    Result result;
    result.place = *response.place;
    // The anchor may have vanished during the request; the service's place is then returned
    // without asking.
    if (response.candidates.size() < 2 || !guard)
        co_return result;
    auto* dialog = new AddressCandidateDialog(guard, address, response.candidates);
    std::optional<GeocodedPlace> chosen;
    // Connected before exec(), so the choice is already copied when the wait ends and the dialog
    // need not be read afterwards.
    QObject::connect(dialog, &OverlayDialog::finished, dialog,
                     [dialog, &chosen](int) { chosen = dialog->chosen(); });
    co_await dialog->exec();
    if (chosen) {
        result.place = *chosen;
        result.chosen = true;
    } else {
        result.dismissed = true;
    }
    co_return result;
}

} // namespace talvorn
