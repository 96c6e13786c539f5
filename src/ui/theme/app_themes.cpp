// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme/app_themes.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace talvorn::AppThemes {

namespace {
// Defines the dark and light colour sets, puts one on a window and measures or corrects contrast
// between colours. resolve() turns a theme mode into a colour set, and apply() writes that set to
// the window as palette and style sheet. apply() also stores the dark flag as a property on the
// window; of() later reads that flag from any widget's window and builds the matching set again.
// The contrast functions stand apart from this and work on the colours they are given.
const char* const kThemeProperty = "talvornThemeDark";

// Turns one sRGB channel from 0 to 1 into linear light, with the straight segment near black and
// the power curve above it: 0.5 becomes about 0.214.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white 1. Alpha is not counted.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Writes alpha on the 0 to 255 scale: the hover colour becomes "rgba(128, 128, 128, 38)".
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// What the theme draws itself: fields, drop-down lists, scroll bars, icon
// buttons and raised buttons. One place, so that every screen gets the same
// readable colours in both themes.
QString styleSheet(const ThemeColors& c) {
    // name() without a format drops alpha. The light theme's text and muted text are translucent,
    // so they need HexArgb.
    const QString text = c.text.name(QColor::HexArgb);
    // The markers are numbered by the order of the arguments below: %1 primary, %2 outline, %3
    // muted text, %4 text, %5 card, %6 raised, %7 and %8 selection and its text, %9 scroll handle,
    // %10 hover, %11 pressed. Inserting a colour in the middle shifts all later ones.
    // "talvorn--IconButton" is the style sheet spelling of talvorn::IconButton. Its transparent
    // border holds the 2 px that the focus border fills, so focus does not change the layout.
    // Pressed is hover with doubled alpha, 38 to 76, so a theme's hover alpha must stay at 127 or
    // below.
    return QStringLiteral(
               "QPushButton[raised=\"true\"] { background: %1; color: white; border: none; border-radius: "
               "6px;"
               " padding: 8px 16px; font-weight: bold; }"
               "QPushButton[raised=\"true\"]:disabled { background: %2; color: %3; }"
               "QPushButton[raised=\"true\"]:focus { outline: 2px solid %4; }"
               "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox { background: %5; color: %4;"
               " border: 1px solid %2; border-radius: 4px; padding: 6px; }"
               "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid %1; }"
               // The list of a drop-down is a window of its own: it takes nothing from the page.
               "QComboBox QAbstractItemView { background: %6; color: %4; border: 1px solid %2;"
               " selection-background-color: %7; selection-color: %8; outline: none; padding: 2px; }"
               "QComboBox QAbstractItemView::item { min-height: 32px; padding: 0px 8px; }"
               "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover"
               " { background: %7; color: %8; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; }"
               "QScrollBar::handle:vertical { background: %9; border-radius: 5px; min-height: 32px; }"
               "QScrollBar::handle:horizontal { background: %9; border-radius: 5px; min-width: 32px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "talvorn--IconButton { background: transparent; border: 2px solid transparent;"
               " border-radius: 19px; padding: 0px; }"
               "talvorn--IconButton:hover { background: %10; }"
               "talvorn--IconButton:pressed { background: %11; }"
               "talvorn--IconButton:focus { border: 2px solid palette(button-text); }")
        .arg(c.primary.name(), c.outline.name(), c.mutedText.name(QColor::HexArgb), text, c.card.name(),
             c.raised.name(), c.selection.name(), c.selectionText.name(),
             c.scrollHandle.name(QColor::HexArgb), rgba(c.hover),
             rgba(QColor(c.hover.red(), c.hover.green(), c.hover.blue(), c.hover.alpha() * 2)));
}
} // namespace

ThemeColors darkTheme() {
    ThemeColors c;
    c.dark = true;
    // This constructor ignores the alpha byte and makes the colour opaque; translucent colours
    // need the form with four numbers, as for hover.
    c.page = QColor(0xFF1E1E1E);
    c.card = QColor(0xFF2D2D2D);
    c.primary = QColor(0xFFE74C3C);
    c.appBar = QColor(0xFF2D2D2D);
    c.appBarText = Qt::white;
    c.text = QColor(0xFFEEEEEE);
    c.mutedText = QColor(0xFFBDBDBD);
    c.outline = QColor(0xFF454545);
    c.raised = QColor(0xFF383838);
    c.danger = QColor(0xFFFF9A90);
    c.success = QColor(0xFF81C784);
    c.selection = QColor(0xFF5C2B26);
    c.selectionText = QColor(0xFFFFDAD6);
    c.hover = QColor(128, 128, 128, 38);
    c.scrollHandle = QColor(0xFF5F5F5F);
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
    // 153 of 255 is black at 60 %.
    c.mutedText = QColor(0, 0, 0, 153);
    c.outline = QColor(0xFFD0D0D0);
    c.raised = Qt::white;
    c.danger = QColor(0xFFB71C1C);
    c.success = QColor(0xFF1B5E20);
    c.selection = QColor(0xFFFADBD8);
    c.selectionText = QColor(0xFF7A1F16);
    c.hover = QColor(128, 128, 128, 38);
    c.scrollHandle = QColor(0xFFBDBDBD);
    return c;
}

ThemeColors resolve(ThemeMode mode) {
    if (mode == ThemeMode::System) {
        // Asks the style's standard palette, which the palettes set by apply() do not alter.
        // Lightness runs from 0 to 255, so a window grey of 45 gives the dark theme and one of 240
        // the light one. The answer holds for this moment; a later desktop change needs a new
        // call.
        const QColor window = QApplication::style()->standardPalette().color(QPalette::Window);
        return window.lightness() < 128 ? darkTheme() : lightTheme();
    }
    return mode == ThemeMode::Light ? lightTheme() : darkTheme();
}

void apply(QWidget* window, const ThemeColors& c) {
    // Starts from the palette the window has, so roles not set here keep their colours.
    QPalette p = window->palette();
    p.setColor(QPalette::Window, c.page);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.card);
    p.setColor(QPalette::AlternateBase, c.page);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.card);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::Highlight, c.selection);
    p.setColor(QPalette::HighlightedText, c.selectionText);
    p.setColor(QPalette::ToolTipBase, c.raised);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.mutedText);
    // setColor() without a group fills all groups, so the disabled colours must come after the
    // general ones.
    p.setColor(QPalette::Disabled, QPalette::Text, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.mutedText);
    window->setPalette(p);
    // Set before the style sheet, whose change notifies the widgets: a handler that calls of()
    // then already gets the new theme. Only the flag is stored, so of() returns the stock set, not
    // changes made to `c`.
    window->setProperty(kThemeProperty, c.dark);
    window->setStyleSheet(styleSheet(c));
}

// A null widget, or a window that apply() has not handled, counts as dark.
ThemeColors of(const QWidget* widget) {
    const QWidget* w = widget ? widget->window() : nullptr;
    if (w && w->property(kThemeProperty).isValid())
        return w->property(kThemeProperty).toBool() ? darkTheme() : lightTheme();
    return darkTheme();
}

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// 1.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor& color, const QColor& ground, double ratio) {
    if (contrast(color, ground) >= ratio)
        return color;
    // Away from the ground: darker on light grounds, lighter on dark ones.
    const bool darken = luminance(ground) > 0.18;
    float h = 0, s = 0, l = 0, a = 0;
    color.getHslF(&h, &s, &l, &a);
    QColor out = color;
    // Steps of 0.01 cross the whole lightness range in 100 rounds. A ratio the ground cannot offer
    // ends near black or white and falls short of it. Greys come with hue -1, which fromHslF()
    // accepts, and alpha is carried along.
    for (int step = 0; step < 100 && contrast(out, ground) < ratio; ++step) {
        l = darken ? std::max(0.0f, l - 0.01f) : std::min(1.0f, l + 0.01f);
        out = QColor::fromHslF(h, s, l, a);
    }
    return out;
}

} // namespace talvorn::AppThemes
