// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/documents/pdf_canvas.h"

#include <QColor>
#include <QList>
#include <functional>
#include <optional>

namespace talvorn {

// An unbreakable piece of a flowing document: a line of text, a table row.
struct FlowSlice {
    qreal height = 0;
    std::function<void(PdfCanvas&, QPointF topLeft)> paint;
};

// A frame drawn around the part of a block that stands on one page.
struct FlowBox {
    std::optional<QColor> fill;
    QColor border;
    qreal borderWidth = 0;
    qreal padding = 0;
    qreal inset() const { return borderWidth + padding; }
};

struct FlowBlock {
    qreal spaceBefore = 0;   // dropped at the top of a page
    QList<FlowSlice> header; // repeated on every page the block continues on
    QList<FlowSlice> slices;
    std::optional<FlowBox> box;
    bool keepTogether = false;
    bool keepWithNext = false; // a heading stays with the start of the next block
    bool pageBreakBefore = false;
};

// Breaks blocks into pages, slice by slice. Measures in points.
class PageFlow {
public:
    // top: where the body starts on a page (page index from 0); bottom: where it ends.
    PageFlow(qreal left, qreal width, std::function<qreal(int page)> top, qreal bottom);

    void add(FlowBlock block) { m_blocks.append(std::move(block)); }
    // Places every block; returns the number of pages.
    int paginate();
    void paintPage(PdfCanvas& canvas, int page) const;

private:
    qreal minimumStart(const FlowBlock& block) const;
    void startPage();

    qreal m_left;
    qreal m_width;
    std::function<qreal(int)> m_top;
    qreal m_bottom;
    QList<FlowBlock> m_blocks;
    QList<QList<std::function<void(PdfCanvas&)>>> m_pages;
    qreal m_y = 0;
    bool m_fresh = true;
};

} // namespace talvorn
