// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QWidget;

namespace talvorn {

// Text colours of the window's theme, set on the widgets themselves. A window
// with a style sheet does not hand its palette down to the widgets in it, so
// labels, fields and dividers take their theme colours directly.
namespace ThemeText {
// Sets the text colours (window text, text, button text) of one widget.
void setColor(QWidget* widget, const QColor& color);
// Walks `root` and its descendants: labels get the theme's text colour (the
// muted one when their foreground role is PlaceholderText), fields their hint
// colour, horizontal lines the outline colour; check boxes, date and number
// fields, push buttons and lists their grounds. Widgets with a style sheet of
// their own keep their colours.
void apply(QWidget* root);
} // namespace ThemeText

} // namespace talvorn
