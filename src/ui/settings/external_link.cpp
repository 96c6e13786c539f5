// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/external_link.h"

#include "core/app/window_context.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/outputs/web/web_address.h"

#include <QDesktopServices>

namespace talvorn::ExternalLink {

// Treats an exception from the awaited call as not sent; only then, and only for an address that
// passes isWebAddress, does the system open it. The url is held by value across the wait, after
// which context is not read.
QCoro::Task<> open(WindowContext& context, QUrl url) {
    const WindowPort port = context.port();
    bool sent = true;
    try {
        co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kOpenBrowserUrl),
                             jsonObject(WindowKey::kUrl, url.toString()));
    } catch (...) {
        sent = false;
    }
    if (!sent && WebAddress::isWebAddress(url))
        QDesktopServices::openUrl(url);
}

} // namespace talvorn::ExternalLink
