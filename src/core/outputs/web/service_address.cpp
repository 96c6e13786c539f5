// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/service_address.h"

#include "core/outputs/web/web_address.h"

#include <QJsonValue>

namespace talvorn::ServiceAddress {

// Picks a service's base address from the settings and builds request addresses from it; a missing
// or non-text setting becomes an empty address and so yields the fallback.
QUrl fromSettings(const QJsonObject& settings, QLatin1StringView key, const QUrl& fallback) {
    const QUrl stored(settings.value(key).toString().trimmed(), QUrl::StrictMode);
    if (WebAddress::isWebAddress(stored))
        return stored;
    return fallback;
}

// A base path "/api/" and the tail "/search" give "/api/search".
QByteArray join(const QUrl& base, const QByteArray& tail) {
    QByteArray text = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // Also the root's slash, which StripTrailingSlash keeps.
    while (text.endsWith('/'))
        text.chop(1);
    return text + tail;
}

} // namespace talvorn::ServiceAddress
