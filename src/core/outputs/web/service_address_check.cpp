// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/service_address_check.h"

#include "core/outputs/web/web_address.h"

#include <QUrl>

namespace talvorn::ServiceAddressCheck {

namespace {
// Checks an address typed by a user and returns the first problem found as a German text. For a
// tile template it first looks for the required placeholders, then fills them with sample values,
// so that the same URL checks serve both kinds of address.
const char* const kScheme = "Nur Adressen mit http:// oder https:// sind erlaubt.";
const char* const kInvalid = "Das ist keine gültige Internetadresse.";
const char* const kPlaceholders = "Die Vorlage braucht die Platzhalter {z}, {x} und {y}.";
} // namespace

QString problem(const QString& address, bool tileTemplate) {
    const QString text = address.trimmed();
    QString sample = text;
    if (tileTemplate) {
        for (const char* placeholder : {"{z}", "{x}", "{y}"})
            if (!text.contains(QLatin1String(placeholder)))
                return QString::fromUtf8(kPlaceholders);
        // A tile address as the map will ask for it.
        sample.replace(QLatin1String("{s}"), QLatin1String("a"))
            .replace(QLatin1String("{z}"), QLatin1String("1"))
            .replace(QLatin1String("{x}"), QLatin1String("0"))
            .replace(QLatin1String("{y}"), QLatin1String("0"))
            .replace(QLatin1String("{r}"), QString());
    }
    const QUrl url(sample, QUrl::StrictMode);
    // Asked before the general check, so an address without a scheme, or an empty one, gets the
    // more specific message about http and https.
    if (!WebAddress::hasWebScheme(url))
        return QString::fromUtf8(kScheme);
    if (!WebAddress::isWebAddress(url) || sample.contains(QLatin1Char(' ')))
        return QString::fromUtf8(kInvalid);
    return {};
}

} // namespace talvorn::ServiceAddressCheck
