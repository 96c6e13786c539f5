// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace talvorn {

struct ThemeColors;

// The secondary buttons of the settings cards: a thin outline and the theme's
// primary colour, transparent inside.
QString outlinedButtonStyle(const ThemeColors& theme);

// Such a button with an icon from the icon font before its text.
QPushButton* outlinedButton(const ThemeColors& theme, const QString& iconName, const QString& text,
                            QWidget* parent);

} // namespace talvorn
