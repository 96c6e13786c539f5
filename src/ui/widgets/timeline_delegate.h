// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace talvorn {

// Dense two-line rows of a TimelineModel: the message, wrapped, and under it
// the time; optionally led by a small icon.
class TimelineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An icon-font glyph in front of every row ("history"); empty: none.
    void setLeadingIcon(const QString& iconName) { m_icon = iconName; }
    // Horizontal room around the text.
    void setPadding(int padding) { m_padX = padding; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int textLeft() const;
    int textWidth(const QStyleOptionViewItem& option) const;

    QString m_icon;
    int m_padX = 16;
};

} // namespace talvorn
