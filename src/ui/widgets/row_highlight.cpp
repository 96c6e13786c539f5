// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/row_highlight.h"

#include "ui/theme/app_themes.h"

#include <QPainter>
#include <QWidget>

namespace talvorn {

// Tints the row translucent white or black, by theme, while it is hovered or focused, and adds a
// dotted frame for focus alone.
void paintRowHighlight(QPainter& painter, const QWidget& row, const ThemeColors& colors) {
    if (row.underMouse() || row.hasFocus())
        painter.fillRect(row.rect(), colors.dark ? QColor(255, 255, 255, 18) : QColor(0, 0, 0, 12));
    if (row.hasFocus()) {
        painter.setPen(QPen(colors.primary, 1.5, Qt::DotLine));
        // Inset by one pixel so that the 1.5 pixel pen is not clipped at the edge.
        painter.drawRect(QRectF(row.rect()).adjusted(1, 1, -1, -1));
    }
}

} // namespace talvorn
