// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/web/geocoding_result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace talvorn {

// The address search of the incident screens: typed coordinates are taken as
// they are; otherwise the geocoder is asked for one hit, or, with
// "Adressvorschläge anzeigen" on, for up to five, and several are offered in
// an AddressCandidateDialog over `anchor`.
class AddressSearch {
public:
    struct Result {
        GeocodedPlace place;    // the hit taken: the one chosen, else the first
        bool chosen = false;    // picked by the user from several
        bool dismissed = false; // several were offered and none was picked
        bool typedCoordinates = false;
    };

    // None when nothing was found or the service answered another status.
    // Throws GeocodingError (GeocodingContactMissing without a contact).
    // `anchor` may be destroyed meanwhile; no dialog is shown then.
    static QCoro::Task<std::optional<Result>> find(QWidget* anchor, QJsonObject settings,
                                                   QNetworkAccessManager& network, QString address);
};

} // namespace talvorn
