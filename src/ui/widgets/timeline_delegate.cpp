// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/timeline_delegate.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/timeline_model.h"
#include "ui/widgets/wrap_text.h"

#include <QPainter>

namespace talvorn {

namespace {
// Measures and paints log rows in which a wrapped message stands above its time, with an optional
// icon on the left. The view asks sizeHint() for the row height first and later has paint() fill
// that rectangle, so both must use the same fonts, paddings and breakable text. The text is
// measured slightly narrower than it is painted, which leaves room for a scroll bar.
constexpr int kPadY = 6;
constexpr int kGap = 2;
constexpr int kIcon = 18;
constexpr int kIconGap = 10;

QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(14);
    return f;
}
QFont stampFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    return f;
}
} // namespace

int TimelineDelegate::textLeft() const {
    // With the default padding of 16 the text starts at 16, or at 44 with an icon: 18 for the
    // glyph and 10 for the gap.
    return m_padX + (m_icon.isEmpty() ? 0 : kIcon + kIconGap);
}

int TimelineDelegate::textWidth(const QStyleOptionViewItem& option) const {
    // A list lays out its rows for the viewport's width, less a scroll bar's room.
    const int width = option.widget ? option.widget->width() : option.rect.width();
    // A list 400 wide with an icon gives 400 - 44 - 16 - 24 = 316, while paint() has up to 340.
    // Above the floor of 80, wrapping at the smaller width needs at least as many lines, so the
    // reserved height holds the text.
    return qMax(80, width - textLeft() - m_padX - 24);
}

void TimelineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ThemeColors c = AppThemes::of(option.widget);
    // The view uses one painter for its rows; restoring it at the end keeps this row's font and
    // pen out of the next one.
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, c.dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 10));
    const QRect inner = option.rect.adjusted(textLeft(), kPadY, -m_padX, -kPadY);
    if (!m_icon.isEmpty()) {
        painter->setFont(MaterialIcon::font(kIcon));
        painter->setPen(c.mutedText);
        // The glyph's box starts at the top of the text, so the icon stays beside the first line
        // when the message wraps.
        painter->drawText(QRect(option.rect.left() + m_padX, inner.top(), kIcon, kIcon), Qt::AlignCenter,
                          m_icon);
    }
    const QFont tf = titleFont(option.font);
    const QFont sf = stampFont(option.font);
    const QString message = WrapText::breakable(index.data(Qt::DisplayRole).toString());
    // The height of 10000 is just ample space: only the width limits the text, and the returned
    // height is what the wrapped message takes.
    const QRect messageRect = QFontMetrics(tf).boundingRect(
        QRect(inner.left(), inner.top(), inner.width(), 10000), Qt::TextWordWrap, message);
    painter->setFont(tf);
    painter->setPen(c.text);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), messageRect.height()),
                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, message);
    painter->setFont(sf);
    painter->setPen(c.mutedText);
    // Placed below the measured message, so the time moves down with each extra line.
    painter->drawText(QRect(inner.left(), inner.top() + messageRect.height() + kGap, inner.width(),
                            QFontMetrics(sf).height()),
                      Qt::AlignLeft | Qt::AlignTop, index.data(TimelineModel::StampRole).toString());
    painter->restore();
}

QSize TimelineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = textWidth(option);
    const int messageHeight = QFontMetrics(titleFont(option.font))
                                  .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap,
                                                WrapText::breakable(index.data(Qt::DisplayRole).toString()))
                                  .height();
    // A message 17 high and a time 15 high give 12 + 17 + 2 + 15 = 46.
    return {width, kPadY * 2 + messageHeight + kGap + QFontMetrics(stampFont(option.font)).height()};
}

} // namespace talvorn
