// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/documents/document_parts.h"

#include <algorithm>

namespace talvorn::DocumentParts {

using namespace DocumentStyle;

// Builds the slices and blocks that the page flow places, and paints page heads and feet straight
// onto the canvas. Text is laid out when a piece is built; the painting is a closure that holds
// copies of the layouts and runs later, at the position the flow passes in. The flow knows a piece
// only by its height, so that height has to match what the closure draws. Page heads and feet need
// the total page count and so can be painted only after pagination.
FlowSlice textSlice(const TextBlock& text, qreal spaceBefore, const QColor& color) {
    return {spaceBefore + text.height(), [text, spaceBefore, color](PdfCanvas& c, QPointF at) {
                c.drawText(text, at + QPointF(0, spaceBefore), color);
            }};
}

// Measures each word once and then shrinks only the widest, on the assumption that it stays the
// widest at smaller sizes. From 10 pt with `smallest` 8.75 the steps are 9.5 and 9; 8.5 would fall
// below the limit, so 9 is returned even if the word is still too wide. Text without words keeps
// its font.
QFont fittingWords(const PdfCanvas& canvas, const QString& text, QFont font, qreal width, qreal smallest) {
    qreal widest = 0;
    QString widestWord;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const qreal w = canvas.textWidth(word, font); w > widest) {
            widest = w;
            widestWord = word;
        }
    while (widest > width && font.pointSizeF() - 0.5 >= smallest) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        widest = canvas.textWidth(widestWord, font);
    }
    return font;
}

// Lays out the cells first, since the tallest one sets the height of the whole row. The row is a
// single slice, so a page break cannot split it. The header's grey spans kWidth whatever the cells
// add up to, so the column widths should sum to kWidth.
FlowSlice tableRow(const PdfCanvas& canvas, const QList<Column>& cells, const QFont& font,
                   const QColor& lines, bool header, qreal padding, qreal smallest) {
    QList<TextBlock> texts;
    qreal height = 0;
    for (const Column& cell : cells) {
        const qreal width = cell.width - 2 * padding;
        const QFont cellFont = smallest > 0 ? fittingWords(canvas, cell.text, font, width, smallest) : font;
        texts.append(
            canvas.layoutText(cell.text, cellFont, width, header ? Qt::AlignHCenter : Qt::AlignLeft));
        height = std::max(height, texts.last().height());
    }
    height += 2 * padding;
    return {height, [cells, texts, height, lines, header, padding](PdfCanvas& c, QPointF at) {
                if (header)
                    c.fillRect(QRectF(at, QSizeF(kWidth, height)), kGreyEE);
                qreal x = at.x();
                for (qsizetype i = 0; i < cells.size(); ++i) {
                    c.drawText(texts[i], QPointF(x + padding, at.y() + padding));
                    // frame() centres its line on the cell's edge, so the borders of neighbouring
                    // cells fall on each other and look like one line.
                    c.frame(QRectF(x, at.y(), cells[i].width, height), lines, 0.5);
                    x += cells[i].width;
                }
            }};
}

FlowBlock headRow(const PdfCanvas& canvas, const DocumentFonts& f, const HeadTexts& t) {
    const qreal natural =
        std::max(canvas.textWidth(t.key, f.bold(14)), canvas.textWidth(t.created, f.regular(9)));
    // The extra point keeps rounding from wrapping text that just fits. A natural width of 150
    // gives 151 for the right column; the left gets the rest less a gap of 12. The cap at half the
    // width makes a long key wrap instead of squeezing out the left column.
    const qreal rightWidth = std::min(natural + 1, kWidth / 2);
    const qreal leftWidth = kWidth - rightWidth - 12;

    const TextBlock org = canvas.layoutText(t.orgName, f.bold(14), leftWidth);
    const TextBlock title = canvas.layoutText(t.headerTitle, f.regular(10), leftWidth);
    const TextBlock name = canvas.layoutText(t.documentName, f.bold(20), leftWidth);
    const TextBlock key = canvas.layoutText(t.key, f.bold(14), rightWidth, Qt::AlignRight);
    const TextBlock created = canvas.layoutText(t.created, f.regular(9), rightWidth, Qt::AlignRight);
    // The gaps of 4 and 2 points return as offsets in the closure below; change both places
    // together.
    const qreal left = org.height() + title.height() + 4 + name.height();
    const qreal right = key.height() + 2 + created.height();

    FlowBlock block;
    block.keepTogether = true;
    block.slices.append({std::max(left, right), [=](PdfCanvas& c, QPointF at) {
                             c.drawText(org, at, kGrey42);
                             c.drawText(title, at + QPointF(0, org.height()), kGrey61);
                             c.drawText(name, at + QPointF(0, org.height() + title.height() + 4));
                             const QPointF r = at + QPointF(kWidth - rightWidth, 0);
                             c.drawText(key, r);
                             c.drawText(created, r + QPointF(0, key.height() + 2));
                         }});
    return block;
}

FlowBlock heading(const PdfCanvas& canvas, const QFont& font, const QString& text, qreal spaceBefore) {
    FlowBlock block;
    block.spaceBefore = spaceBefore;
    block.keepWithNext = true;
    block.slices.append(textSlice(canvas.layoutText(text, font, kWidth)));
    return block;
}

FlowBlock rule(qreal spaceBefore, qreal thickness) {
    FlowBlock block;
    block.spaceBefore = spaceBefore;
    // The line runs through the middle of a 16-point slice, which leaves equal space above and
    // below it.
    block.slices.append({16, [thickness](PdfCanvas& c, QPointF at) {
                             c.line(at + QPointF(0, 8), at + QPointF(kWidth, 8), thickness, Qt::black);
                         }});
    return block;
}

// Text line, gap of 4, rule of 0.5 and 12 points of distance to the body. The sum has to follow
// paintPageHead(): with a line height of 10 it is 26.5, and the rule covers 14 to 14.5 below kTop.
qreal pageHeadHeight(const PdfCanvas& canvas, const DocumentFonts& fonts) {
    return canvas.lineHeight(fonts.regular(8)) + 4 + 0.5 + 12;
}

qreal pageFootHeight(const PdfCanvas& canvas, const DocumentFonts& fonts) {
    return 12 + 0.5 + 4 + canvas.lineHeight(fonts.regular(8));
}

namespace {
// `page` counts from 0, the printed number from 1: page 0 of 3 gives "Seite 1 von 3".
QString pageText(int page, int pages) {
    return QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages);
}
} // namespace

void paintPageHead(PdfCanvas& canvas, const DocumentFonts& fonts, const QString& title, int page, int pages) {
    const QFont font = fonts.regular(8);
    const QString right = pageText(page, pages);
    const qreal rightWidth = canvas.textWidth(right, font) + 1;
    // Shortened to one line, because pageHeadHeight() reserves the height of just one.
    const QString left = canvas.elide(title, font, kWidth - rightWidth - 12);
    const TextBlock leftBlock = canvas.layoutText(left, font, kWidth - rightWidth - 12);
    const TextBlock rightBlock = canvas.layoutText(right, font, rightWidth, Qt::AlignRight);
    canvas.drawText(leftBlock, {kLeft, kTop}, kGrey61);
    canvas.drawText(rightBlock, {kLeft + kWidth - rightWidth, kTop}, kGrey61);
    // The 0.25 is half the rule's thickness, as line() centres the stroke on its coordinates.
    const qreal lineY = kTop + std::max(leftBlock.height(), rightBlock.height()) + 4 + 0.25;
    canvas.line({kLeft, lineY}, {kLeft + kWidth, lineY}, 0.5, kGreyBD);
}

void paintPageFoot(PdfCanvas& canvas, const DocumentFonts& fonts, const QString& versionText, int page,
                   int pages) {
    const QFont font = fonts.regular(8);
    // Works upwards from the bottom margin, mirroring the head. The text starts one line height
    // above kBottom, so the version text has to be short enough not to wrap.
    const qreal textTop = kBottom - canvas.lineHeight(font);
    const qreal lineY = textTop - 4 - 0.25;
    canvas.line({kLeft, lineY}, {kLeft + kWidth, lineY}, 0.5, kGreyBD);
    const QString right = pageText(page, pages);
    const qreal rightWidth = canvas.textWidth(right, font) + 1;
    const TextBlock leftBlock =
        canvas.layoutText(QStringLiteral("Talvorn") + versionText + QStringLiteral(" - Varnholt"), font,
                          kWidth - rightWidth - 12);
    const TextBlock rightBlock = canvas.layoutText(right, font, rightWidth, Qt::AlignRight);
    canvas.drawText(leftBlock, {kLeft, textTop}, kGrey75);
    canvas.drawText(rightBlock, {kLeft + kWidth - rightWidth, textTop}, kGrey75);
}

} // namespace talvorn::DocumentParts
