// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/local_time_zone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace talvorn {

// On Linux, names the system's zone file in TZ and has tzset() take it over.
void pinLocalTimeZone() {
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}

} // namespace talvorn
