// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn::AppVersion {

// Supplies the version and build number from two macros, of which TALVORN_VERSION must be a string
// literal, and joins them into two display texts.
inline QString version() {
    return QStringLiteral(TALVORN_VERSION);
}
inline int buildNumber() {
    return TALVORN_BUILD_NUMBER;
}
// "1.3.11+26"
inline QString display() {
    return version() + QLatin1Char('+') + QString::number(buildNumber());
}
// "1.3.11 (Build 26)"
inline QString withBuild() {
    return version() + QStringLiteral(" (Build ") + QString::number(buildNumber()) + QLatin1Char(')');
}

} // namespace talvorn::AppVersion
