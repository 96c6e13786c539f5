// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/flow_layout.h"

#include <QWidget>

namespace talvorn {

// Wraps child items into rows, with one routine for both measuring and placing. A height query
// runs doLayout with testOnly set, so no item moves; setGeometry runs the same pass and places
// them, which keeps the reported height and the real rows in step. The layout owns its items until
// takeAt hands one out.
FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing) {
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int y = area.y();
    int i = 0;
    while (i < m_items.size()) {
        // Collect one row.
        int rowWidth = 0;
        int rowHeight = 0;
        int end = i;
        while (end < m_items.size()) {
            const QSize s = m_items[end]->sizeHint();
            const int needed = rowWidth == 0 ? s.width() : rowWidth + m_hSpacing + s.width();
            // An item wider than the area still gets a row of its own; without end > i that row
            // would stay empty and the outer loop would not advance.
            if (needed > area.width() && end > i)
                break;
            rowWidth = needed;
            rowHeight = std::max(rowHeight, s.height());
            ++end;
        }
        int x = area.x() + (m_centered ? std::max(0, (area.width() - rowWidth) / 2) : 0);
        for (int k = i; k < end; ++k) {
            const QSize s = m_items[k]->sizeHint();
            if (!testOnly)
                m_items[k]->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + m_hSpacing;
        }
        y += rowHeight + m_vSpacing;
        i = end;
    }
    // Takes off the gap added after the last row: two rows of 20 with spacing 8 give 56 - 8 = 48.
    return y - m_vSpacing - rect.y() + m.bottom();
}

} // namespace talvorn
