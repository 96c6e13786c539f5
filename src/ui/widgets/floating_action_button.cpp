// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/floating_action_button.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace talvorn {

namespace {
// Floats a round button, or a pill once it has a label, over the bottom right corner of its
// parent. It sits in no layout: an event filter on the parent moves it when the parent is resized
// or shown, and setLabel() does so when the width changes. The widget is 8 px larger than the
// painted shape, which leaves room for shadow and focus ring, and place() allows for that.
const int kSize = 56;
const int kMargin = 18;
const int kPadX = 20;
const int kIconSize = 24;
const int kGap = 10;

QFont labelFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}
} // namespace

FloatingActionButton::FloatingActionButton(const QString& iconName, const QString& toolTip, QWidget* parent,
                                           const QString& accessibleLabel)
    : QPushButton(parent), m_iconName(iconName) {
    setToolTip(toolTip);
    setAccessibleName(toolTip.isEmpty() ? accessibleLabel : toolTip);
    setFixedSize(kSize + 8, kSize + 8);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("floatingActionButton"));
    // The parent must not be null, as it is used here and in place().
    parent->installEventFilter(this);
    place();
    raise();
}

void FloatingActionButton::setLabel(const QString& label) {
    m_label = label;
    setText(label);
    // A tooltip already serves as the accessible name and is kept.
    if (toolTip().isEmpty())
        setAccessibleName(label);
    // A 60 px label gives 40 + 24 + 10 + 60 = 134, and a widget of 142; an empty label returns to
    // the circle.
    int w = kSize;
    if (!label.isEmpty())
        w = kPadX * 2 + kIconSize + kGap + QFontMetrics(labelFont(font())).horizontalAdvance(label);
    setFixedSize(w + 8, kSize + 8);
    place();
    update();
}

void FloatingActionButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        place();
        // Siblings created later would otherwise lie on top.
        raise();
    }
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::place() {
    QWidget* p = parentWidget();
    // The 4 px make up for the border: in a 400 px parent a round button moves to x = 322, so its
    // circle ends at 382, 18 px from the edge.
    move(p->width() - width() - kMargin + 4, p->height() - height() - kMargin + 4);
}

void FloatingActionButton::paintEvent(QPaintEvent*) {
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(4, 3, width() - 8, kSize);
    const qreal radius = kSize / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    // Four faint layers, largest first, overlap into a shadow that is darkest near the button and
    // reaches further down than up.
    for (int i = 4; i >= 1; --i)
        p.drawRoundedRect(circle.adjusted(-i + 1, -i + 2, i - 1, i), radius + i, radius + i);
    QColor fill = m_color.isValid() ? m_color : c.primary;
    // Tested before hovering, since a pressed button is usually under the mouse as well.
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.lighter(110);
    p.setBrush(fill);
    p.drawRoundedRect(circle, radius, radius);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c.dark ? Qt::white : Qt::black, 2));
        p.drawRoundedRect(circle.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
    p.setPen(Qt::white);
    if (m_label.isEmpty()) {
        p.setFont(MaterialIcon::font(28));
        p.drawText(circle, Qt::AlignCenter, m_iconName);
        return;
    }
    const QRectF icon(circle.left() + kPadX, circle.top(), kIconSize, circle.height());
    p.setFont(MaterialIcon::font(kIconSize));
    p.drawText(icon, Qt::AlignCenter, m_iconName);
    p.setFont(labelFont(font()));
    p.drawText(
        QRectF(icon.right() + kGap, circle.top(), circle.right() - icon.right() - kGap, circle.height()),
        Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

} // namespace talvorn
