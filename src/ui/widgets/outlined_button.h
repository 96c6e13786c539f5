// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

struct ThemeColors;

// The secondary buttons of the settings cards: a thin outline and the theme's
// primary colour, transparent inside.
QString outlinedButtonStyle(const ThemeColors& theme);

} // namespace talvorn
