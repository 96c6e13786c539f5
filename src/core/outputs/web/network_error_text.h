// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QNetworkReply>
#include <QString>

namespace talvorn::NetworkErrorText {

// A short German text for a failed request, one per kind of failure
// ("Verbindung abgelehnt"), for messages users read.
QString of(QNetworkReply::NetworkError error);

} // namespace talvorn::NetworkErrorText
