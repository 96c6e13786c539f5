// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log/debug_line.h"

#include <QDebug>

namespace talvorn {

void debugLine(const QString& line) {
    qDebug().noquote() << line;
}

} // namespace talvorn
