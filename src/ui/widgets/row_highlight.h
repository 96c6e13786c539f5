// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPainter;
class QWidget;

namespace talvorn {

struct ThemeColors;

// The tint under the mouse or focus and the dotted focus frame that the
// clickable settings rows (switch, check box) share.
void paintRowHighlight(QPainter& painter, const QWidget& row, const ThemeColors& colors);

} // namespace talvorn
