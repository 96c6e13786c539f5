// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

namespace talvorn {

class WindowContext;

namespace ExternalLink {
// Asks the master to open the address in the web browser ("open_browser_url");
// when that message cannot be sent, opens it from this window if the system
// can. Shows nothing on failure.
QCoro::Task<> open(WindowContext& context, QUrl url);
} // namespace ExternalLink

} // namespace talvorn
