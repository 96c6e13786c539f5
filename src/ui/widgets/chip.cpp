// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/chip.h"

#include "ui/widgets/material_icon.h"

#include <QPainter>

namespace talvorn {

namespace {
// Draws a pill-shaped tag whose size follows its content. Setting the icon asks for a new layout
// because it changes the width, while colours only need a repaint. Measuring and painting use the
// same font and paddings, which must be kept in step.
const int kHeight = 26;
const int kIcon = 16;
const int kPad = 10;
} // namespace

Chip::Chip(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setIconName(const QString& iconName) {
    m_iconName = iconName;
    updateGeometry();
    update();
}

void Chip::setColors(const QColor& background, const QColor& foreground) {
    m_background = background;
    m_foreground = foreground;
    update();
}

void Chip::setIconColor(const QColor& color) {
    m_iconColor = color;
    update();
}

QFont Chip::textFont() const {
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QSize Chip::sizeHint() const {
    const int textWidth = QFontMetrics(textFont()).horizontalAdvance(text());
    // A 30 px text with an icon gives 20 + 30 + 16 + 4 = 70. An icon alone gives 36, and an empty
    // chip is raised to 26, a full circle.
    int w = kPad * 2 + textWidth;
    if (!m_iconName.isEmpty())
        w += kIcon + (text().isEmpty() ? 0 : 4);
    return QSize(qMax(w, kHeight), kHeight);
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    int x = kPad;
    if (!m_iconName.isEmpty()) {
        p.setPen(iconColor());
        p.setFont(MaterialIcon::font(kIcon));
        p.drawText(QRect(x, 0, kIcon, height()), Qt::AlignCenter, m_iconName);
        x += kIcon + 4;
    }
    p.setPen(m_foreground);
    p.setFont(textFont());
    // The extra 2 px keep a text that fits exactly from being clipped by rounding.
    p.drawText(QRect(x, 0, width() - x - kPad + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace talvorn
