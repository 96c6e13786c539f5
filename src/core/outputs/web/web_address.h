// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

namespace talvorn::WebAddress {

// http or https, in any case.
bool hasWebScheme(const QUrl& url);
// A valid http(s) address with a host: the only kind a message may open or a
// setting may send requests to, so neither can start programs or read files.
bool isWebAddress(const QUrl& url);

} // namespace talvorn::WebAddress
