// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/circle_badge.h"

#include "ui/widgets/material_icon.h"

#include <QPainter>

namespace talvorn {

// Paints a filled circle with white content centred in it. An icon name takes precedence over the
// label's text, and setting an empty one brings the text back. As the size is fixed at 40 by 40,
// new content never changes the layout, so the setters only repaint; longer texts are not shrunk
// to fit.
CircleBadge::CircleBadge(const QString& text, const QColor& background, QWidget* parent)
    : QLabel(text, parent), m_background(background) {
    setFixedSize(40, 40);
}

void CircleBadge::setBackground(const QColor& color) {
    m_background = color;
    update();
}

void CircleBadge::setIconName(const QString& iconName) {
    m_iconName = iconName;
    update();
}

void CircleBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    p.setPen(Qt::white);
    if (!m_iconName.isEmpty()) {
        p.setFont(MaterialIcon::font(22));
        p.drawText(rect(), Qt::AlignCenter, m_iconName);
        return;
    }
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(17);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace talvorn
