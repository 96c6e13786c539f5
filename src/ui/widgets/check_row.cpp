// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/check_row.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/row_highlight.h"

#include <QPainter>
#include <QPainterPath>

namespace talvorn {

namespace {
// Paints a check box as a full-width list row: an optional icon and the text on the left, the box
// on the right. Checked state, keyboard and mouse handling stay with QCheckBox; only size, hit
// area and drawing are replaced. The size hints and the painting share these measures but compute
// their layouts separately, so a change to one needs a look at the other.
const int kBox = 20;
const int kPadX = 8;
const int kIcon = 24;
} // namespace

void CheckRow::setLeadingIcon(const QString& iconName, const QColor& color) {
    m_iconName = iconName;
    m_iconColor = color;
    // An icon widens the size hint, so the layout has to ask again, not just repaint.
    updateGeometry();
    update();
}

CheckRow::CheckRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QCheckBox(title, parent), m_subtitle(subtitle) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!subtitle.isEmpty())
        setAccessibleDescription(subtitle);
}

QSize CheckRow::sizeHint() const {
    const QFontMetrics fm(font());
    const int w = kPadX * 3 + kBox + (m_iconName.isEmpty() ? 0 : kIcon + kPadX) +
                  qMax(fm.horizontalAdvance(text()), fm.horizontalAdvance(m_subtitle));
    return QSize(w, m_subtitle.isEmpty() ? 44 : 58);
}

// Keeps the full height but lets the width shrink to 160, since both text lines are elided when
// painted.
QSize CheckRow::minimumSizeHint() const {
    return QSize(160, sizeHint().height());
}

// QCheckBox by itself reacts only around its own indicator and label, which are not where this row
// draws them.
bool CheckRow::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void CheckRow::paintEvent(QPaintEvent*) {
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRowHighlight(p, *this, c);

    // Text first, the box at the end as in list tiles with a trailing check box.
    const QRect box(width() - kPadX - kBox, (height() - kBox) / 2, kBox, kBox);
    // The outline is inset by one pixel so that the 2 px pen stays inside the 20 px box.
    QPainterPath boxPath;
    boxPath.addRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 3, 3);
    if (isChecked()) {
        p.fillPath(boxPath, c.primary);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // For a box at (0, 0) the tick runs from (5, 9.5) down to (8.5, 14) and up to (15, 5.5);
        // QRect's right() and bottom() are 19 here, not 20.
        const QPointF a(box.left() + 5, box.center().y() + 0.5);
        const QPointF b(box.left() + 8.5, box.bottom() - 5);
        const QPointF d(box.right() - 4, box.top() + 5.5);
        p.drawPolyline(QList<QPointF>{a, b, d}.constData(), 3);
    } else {
        p.setPen(QPen(isEnabled() ? c.mutedText : c.outline, 2));
        p.drawPath(boxPath);
    }

    int textLeft = kPadX + 8;
    if (!m_iconName.isEmpty()) {
        p.setFont(MaterialIcon::font(kIcon));
        p.setPen(m_iconColor.isValid() ? m_iconColor : c.mutedText);
        p.drawText(QRect(textLeft, (height() - kIcon) / 2, kIcon, kIcon), Qt::AlignCenter, m_iconName);
        textLeft += kIcon + kPadX + 4;
    }
    // What is left between text and box: in a 360 px row the box starts at 332, so the text gets
    // 332 - 16 - 8 = 308 px, or 272 px after an icon.
    const int textWidth = box.left() - textLeft - kPadX;
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    p.setFont(titleFont);
    p.setPen(c.text);
    const QFontMetrics fm(titleFont);
    if (m_subtitle.isEmpty()) {
        p.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(text(), Qt::ElideRight, textWidth));
        return;
    }
    p.drawText(QRect(textLeft, 8, textWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(text(), Qt::ElideRight, textWidth));
    QFont subFont = font();
    subFont.setPixelSize(13);
    // A bold row (call signs) keeps its second line plain.
    subFont.setBold(false);
    p.setFont(subFont);
    p.setPen(c.mutedText);
    const QFontMetrics sfm(subFont);
    // The first line starts at 8, so this one begins 2 px below its end.
    p.drawText(QRect(textLeft, 10 + fm.height(), textWidth, sfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sfm.elidedText(m_subtitle, Qt::ElideRight, textWidth));
}

} // namespace talvorn
