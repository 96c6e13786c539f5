// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/theme/theme_provider.h"

#include <QColor>
#include <QString>

class QWidget;

namespace talvorn {

// The two looks of every window. Screens that set their own colours keep them;
// the theme covers what they leave open.
struct ThemeColors {
    bool dark = true;
    QColor page;
    QColor card;
    QColor primary;
    QColor appBar;
    QColor appBarText;
    QColor text;
    QColor mutedText;
    QColor outline;
    // Dialogs and drop-down lists, raised above the page.
    QColor raised;
    // Delete and restore actions: readable on cards and pages of this theme.
    QColor danger;
    QColor success;
    // The chosen entry of a list or drop-down, and its text.
    QColor selection;
    QColor selectionText;
    // Laid over a control under the pointer; translucent, so it suits any ground.
    QColor hover;
    QColor scrollHandle;
};

namespace AppThemes {
ThemeColors darkTheme();
ThemeColors lightTheme();
// System follows the desktop's own palette.
ThemeColors resolve(ThemeMode mode);
// Palette and style sheet for one top-level window.
void apply(QWidget* window, const ThemeColors& colors);
// The colours currently applied to the window that holds `widget`.
ThemeColors of(const QWidget* widget);

// Contrast ratio of two opaque colours (1 to 21), as accessibility guidelines count it.
double contrast(const QColor& a, const QColor& b);
// `color` darkened or lightened, hue kept, until it reads on `ground` with at
// least `ratio` (4.5 : 1 is the guideline for text).
QColor readable(const QColor& color, const QColor& ground, double ratio = 4.5);
} // namespace AppThemes

} // namespace talvorn
