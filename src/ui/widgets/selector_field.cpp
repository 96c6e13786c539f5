// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/selector_field.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvorn {

// Draws a button as a form field and leaves it to the receiver of clicked to open a chooser. The
// value is the inherited button text, while the label is kept apart and decides the layout: label
// over value in a 60 pixel field, or the value alone in a 38 pixel one. sizeHint and paintEvent
// each test for the empty label and must stay in step.
SelectorField::SelectorField(const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_label(label) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleDescription(label);
}

void SelectorField::setValueText(const QString& text) {
    setText(text);
    update();
}

// Without a label of its own (the form puts it beside) the field is as low as a line edit.
QSize SelectorField::sizeHint() const {
    return QSize(260, m_label.isEmpty() ? 38 : 60);
}
QSize SelectorField::minimumSizeHint() const {
    // Takes the height from sizeHint, so the minimum follows the label too.
    return QSize(160, sizeHint().height());
}

void SelectorField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Down) {
        // click() does nothing on a disabled button and otherwise emits the same signals as the
        // mouse would.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SelectorField::paintEvent(QPaintEvent*) {
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so that the 2 pixel focus outline, centred on this edge, stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    p.fillPath(path, underMouse() ? (c.dark ? c.card.lighter(115) : c.card.darker(103)) : c.card);
    p.setPen(QPen(hasFocus() ? c.primary : c.outline, hasFocus() ? 2 : 1));
    p.drawPath(path);

    // The text ends 4 pixels before the arrow's box: in a field 260 wide it runs from 12 to 216,
    // and the arrow has 220 to 252.
    QRect valueRect(12, 0, width() - 56, height());
    QFont valueFont = font();
    if (!m_label.isEmpty()) {
        QFont labelFont = font();
        labelFont.setPixelSize(12);
        p.setFont(labelFont);
        p.setPen(hasFocus() ? c.primary : c.mutedText);
        p.drawText(QRect(12, 6, width() - 56, 16), Qt::AlignLeft | Qt::AlignVCenter, m_label);
        valueRect = QRect(12, 26, width() - 56, 24);
        valueFont.setPixelSize(15);
    }
    p.setFont(valueFont);
    p.setPen(c.text);
    const QFontMetrics fm(valueFont);
    p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(text(), Qt::ElideRight, valueRect.width()));

    p.setFont(MaterialIcon::font(26));
    p.setPen(c.mutedText);
    p.drawText(QRect(width() - 40, 0, 32, height()), Qt::AlignCenter, QStringLiteral("arrow_drop_down"));
}

} // namespace talvorn
