#include "ui/theme/app_themes.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace talvorn::AppThemes {

namespace {
const char* const kThemeProperty = "talvornThemeDark";
}

ThemeColors darkTheme() {
    ThemeColors c;
    c.dark = true;
    c.page = QColor(0xFF1E1E1E);
    c.card = QColor(0xFF2D2D2D);
    c.primary = QColor(0xFFE74C3C);
    c.appBar = QColor(0xFF2D2D2D);
    c.appBarText = Qt::white;
    c.text = QColor(0xFFEEEEEE);
    c.mutedText = QColor(0xFFB0B0B0);
    c.outline = QColor(0xFF454545);
    return c;
}

ThemeColors lightTheme() {
    ThemeColors c;
    c.dark = false;
    c.page = QColor(0xFFF5F5F5);
    c.card = Qt::white;
    c.primary = QColor(0xFFE74C3C);
    c.appBar = QColor(0xFFEAEAEA);
    c.appBarText = QColor(0, 0, 0, 222); // black at 87 %
    c.text = QColor(0, 0, 0, 222);
    c.mutedText = QColor(0, 0, 0, 138);
    c.outline = QColor(0xFFD0D0D0);
    return c;
}

ThemeColors resolve(ThemeMode mode) {
    if (mode == ThemeMode::System) {
        const QColor window = QApplication::style()->standardPalette().color(QPalette::Window);
        return window.lightness() < 128 ? darkTheme() : lightTheme();
    }
    return mode == ThemeMode::Light ? lightTheme() : darkTheme();
}

void apply(QWidget* window, const ThemeColors& c) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, c.page);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.card);
    p.setColor(QPalette::AlternateBase, c.page);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.card);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, c.card);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::Text, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.mutedText);
    window->setPalette(p);
    window->setProperty(kThemeProperty, c.dark);
    window->setStyleSheet(
        QStringLiteral(
            "QPushButton[raised=\"true\"] { background: %1; color: white; border: none; border-radius: 6px;"
            " padding: 8px 16px; font-weight: bold; }"
            "QPushButton[raised=\"true\"]:disabled { background: %2; color: %3; }"
            "QPushButton[raised=\"true\"]:focus { outline: 2px solid %4; }"
            "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox { background: %5; color: %6;"
            " border: 1px solid %7; border-radius: 4px; padding: 6px; }"
            "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid %1; }")
            .arg(c.primary.name(), c.outline.name(), c.mutedText.name(QColor::HexArgb),
                 c.text.name(QColor::HexArgb), c.card.name(), c.text.name(QColor::HexArgb),
                 c.outline.name()));
}

ThemeColors of(const QWidget* widget) {
    const QWidget* w = widget ? widget->window() : nullptr;
    if (w && w->property(kThemeProperty).isValid())
        return w->property(kThemeProperty).toBool() ? darkTheme() : lightTheme();
    return darkTheme();
}

} // namespace talvorn::AppThemes
