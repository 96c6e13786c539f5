// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace talvorn::WebIdentity {

// "User-Agent" of the tile requests: "Talvorn/<version> (Leitstellen-Trainingssoftware)".
inline QByteArray tileUserAgent() {
    return QByteArrayLiteral("Talvorn/" TALVORN_VERSION " (Leitstellen-Trainingssoftware)");
}

// "User-Agent" of the workspace's address search.
inline QByteArray geocodingUserAgent() {
    return QByteArrayLiteral("Talvorn/1.0");
}

// Where the operators of a web service can reach the program's maker.
inline constexpr const char* kContact = "kontakt@varnholt.example";

// "User-Agent" of the station address search of the settings window.
inline QByteArray stationLookupUserAgent() {
    return QByteArrayLiteral("Varnholt-Talvorn-App/1.0 (") + kContact + ')';
}

} // namespace talvorn::WebIdentity
