// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/documents/page_flow.h"

namespace talvorn {

namespace {
// Distributes blocks over pages and records the painting for later. paginate() runs after the
// blocks were added and stores a list of paint operations for each page; paintPage() replays one
// such list in order. While paginating, m_y is the next free position and m_fresh tells that
// nothing stands on the current page yet. Each page asks m_top for its start, so pages can have
// heads of different heights.
qreal sum(const QList<FlowSlice>& slices) {
    qreal h = 0;
    for (const FlowSlice& s : slices)
        h += s.height;
    return h;
}
} // namespace

PageFlow::PageFlow(qreal left, qreal width, std::function<qreal(int)> top, qreal bottom)
    : m_left(left), m_width(width), m_top(std::move(top)), m_bottom(bottom) {}

void PageFlow::startPage() {
    m_pages.append(QList<std::function<void(PdfCanvas&)>>());
    m_y = m_top(static_cast<int>(m_pages.size()) - 1);
    m_fresh = true;
}

// The least height a block needs where it starts.
qreal PageFlow::minimumStart(const FlowBlock& block) const {
    // The inset counts twice because the box closes around each fragment, at its top and its
    // bottom.
    const qreal inset = block.box ? 2 * block.box->inset() : 0;
    if (block.keepTogether)
        return inset + sum(block.header) + sum(block.slices);
    return inset + sum(block.header) + (block.slices.isEmpty() ? 0 : block.slices.first().height);
}

// Starts from an empty page list, so it can be run again. Without blocks the result is one empty
// page.
int PageFlow::paginate() {
    m_pages.clear();
    startPage();
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        const FlowBlock& block = m_blocks[i];
        if (block.pageBreakBefore && !m_fresh)
            startPage();
        if (!m_fresh)
            m_y += block.spaceBefore;
        qreal need = minimumStart(block);
        // A heading of 20 before a block with space 6 and a first slice of 15 needs 41: at 700
        // with the bottom at 740 both move to a new page.
        if (block.keepWithNext && i + 1 < m_blocks.size())
            need += m_blocks[i + 1].spaceBefore + minimumStart(m_blocks[i + 1]);
        // On a fresh page the block stays even if it is too tall, since moving it would only leave
        // an empty page behind.
        if (!m_fresh && m_y + need > m_bottom)
            startPage();

        const qreal inset = block.box ? block.box->inset() : 0;
        const qreal innerLeft = m_left + inset;
        qsizetype next = 0;
        // Each turn places one fragment: the header, as many slices as fit, then the box around
        // them.
        for (;;) {
            // Fetched anew in each turn, because startPage() appends to m_pages and the reference
            // has to point to the new last page.
            auto& ops = m_pages.last();
            const qsizetype boxOp = ops.size();
            const qreal fragmentTop = m_y;
            m_y += inset;
            for (const FlowSlice& slice : block.header) {
                const QPointF at(innerLeft, m_y);
                ops.append([paint = slice.paint, at](PdfCanvas& c) { paint(c, at); });
                m_y += slice.height;
            }
            int placed = 0;
            while (next < block.slices.size()) {
                const FlowSlice& slice = block.slices[next];
                // At least one slice per page, or an oversized one would never be placed.
                if (placed > 0 && m_y + slice.height + inset > m_bottom)
                    break;
                const QPointF at(innerLeft, m_y);
                ops.append([paint = slice.paint, at](PdfCanvas& c) { paint(c, at); });
                m_y += slice.height;
                ++next;
                ++placed;
            }
            m_y += inset;
            m_fresh = false;
            if (block.box) {
                const QRectF rect(m_left, fragmentTop, m_width, m_y - fragmentTop);
                const FlowBox box = *block.box;
                // The rectangle is known only now, after the slices were placed, yet the fill has
                // to lie under them; it is therefore inserted where the fragment's operations
                // began.
                if (box.fill)
                    ops.insert(boxOp, [rect, box](PdfCanvas& c) { c.fillRect(rect, *box.fill); });
                if (box.borderWidth > 0)
                    ops.append(
                        [rect, box](PdfCanvas& c) { c.strokeInside(rect, box.border, box.borderWidth); });
            }
            if (next >= block.slices.size())
                break;
            startPage();
        }
    }
    return static_cast<int>(m_pages.size());
}

// A page number out of range yields an empty list and paints nothing.
void PageFlow::paintPage(PdfCanvas& canvas, int page) const {
    for (const auto& op : m_pages.value(page))
        op(canvas);
}

} // namespace talvorn
