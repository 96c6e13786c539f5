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

} // namespace talvorn::WebIdentity
