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
} // namespace AppThemes

} // namespace talvorn
