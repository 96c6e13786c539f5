// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// One line of debug output, without the quotes qDebug puts around a string.
void debugLine(const QString& line);

} // namespace talvorn
