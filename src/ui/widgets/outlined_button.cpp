// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/outlined_button.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QPushButton>

namespace talvorn {

// Builds a push button whose border, text and icon take their colours from the theme at the time
// of the call; the icon is a finished picture, so a new style sheet alone does not recolour it.
QString outlinedButtonStyle(const ThemeColors& theme) {
    // The outline colour, %1, also serves as the text colour of a disabled button.
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 8px 14px;"
                          " color: %2; background: transparent; }"
                          "QPushButton:focus { border: 2px solid %2; }"
                          "QPushButton:disabled { color: %1; }")
        .arg(theme.outline.name(), theme.primary.name());
}

QPushButton* outlinedButton(const ThemeColors& theme, const QString& iconName, const QString& text,
                            QWidget* parent) {
    auto* b = new QPushButton(MaterialIcon::icon(iconName, theme.primary, 18), text, parent);
    b->setStyleSheet(outlinedButtonStyle(theme));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    return b;
}

} // namespace talvorn
