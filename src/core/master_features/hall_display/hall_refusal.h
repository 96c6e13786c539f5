// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace talvorn::HallRefusal {

// A whole HTTP/1.1 answer that ends the connection: 403 carries a small German
// page that tells a browser with an old link where to get a new one, and no
// data; 400, 413 and 431 carry nothing.
QByteArray answer(int status);

} // namespace talvorn::HallRefusal
