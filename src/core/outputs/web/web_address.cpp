// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/web_address.h"

namespace talvorn::WebAddress {

// Decides whether a URL leads to a web server; isWebAddress() adds validity and a non-empty host
// to the scheme test.
bool hasWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && hasWebScheme(url);
}

} // namespace talvorn::WebAddress
