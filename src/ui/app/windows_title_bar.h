// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
class QWidget;

namespace talvorn {
// Dark or light title bar after the user's "AppsUseLightTheme" registry value;
// re-applied when the system colours change.
void applyWindowsTitleBarTheme(QWidget* window);
} // namespace talvorn
#endif
