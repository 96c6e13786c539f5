// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/panel_splitter.h"

#include "ui/theme/app_themes.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvorn {

// Turns left-button drags on a narrow strip into horizontal steps: the press stores the starting
// x, each move emits the difference to the last one, and the release ends the drag.
PanelSplitter::PanelSplitter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panelSplitter"));
    setFixedWidth(kWidth);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
}

void PanelSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_lastX = event->globalPosition().x();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    // Global, because the strip itself may move while its panels are resized. Positions 500, 504
    // and 501 report +4, then -3.
    const double x = event->globalPosition().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    if (dx != 0.0)
        Q_EMIT dragged(dx);
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void PanelSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeColors c = AppThemes::of(this);
    QColor line = c.outline;
    // Faint at rest, full strength while hovered or dragged.
    if (!underMouse() && !m_dragging)
        line.setAlpha(110);
    p.fillRect(QRect(width() / 2 - 1, 0, 2, height()), line);
}

} // namespace talvorn
