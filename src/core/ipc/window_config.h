// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// The window types and their titles.
namespace WindowConfig {
inline const QString kDefaultTitle = QStringLiteral("Talvorn - Fire Department Dispatch");
QString getTitleForType(const QString& type);
} // namespace WindowConfig

} // namespace talvorn
