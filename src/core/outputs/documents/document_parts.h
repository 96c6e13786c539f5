// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/documents/document_fonts.h"
#include "core/outputs/documents/document_style.h"
#include "core/outputs/documents/page_flow.h"
#include "core/outputs/documents/pdf_canvas.h"

#include <QColor>
#include <QList>
#include <QString>

// Pieces the printed reports share: text and table rows for the page flow, and
// the head and foot of their pages.
namespace talvorn::DocumentParts {

struct Column {
    qreal width;
    QString text;
};

FlowSlice textSlice(const TextBlock& text, qreal spaceBefore = 0, const QColor& color = Qt::black);

// One table row across the full width: every cell framed, the header row on
// grey and centred. With `smallest` set, a cell whose widest word does not fit
// takes a smaller font (down to that size) before a word is broken.
FlowSlice tableRow(const PdfCanvas& canvas, const QList<Column>& cells, const QFont& font,
                   const QColor& lines, bool header, qreal padding = DocumentStyle::kCellPadding,
                   qreal smallest = 0);

// `font`, smaller by half points down to `smallest`, until every word of `text`
// fits `width` (at `smallest` it may still not).
QFont fittingWords(const PdfCanvas& canvas, const QString& text, QFont font, qreal width, qreal smallest);

// The head of a document's first page: organisation, event title and the
// document's name at the left; its key and creation time at the right.
struct HeadTexts {
    QString orgName;
    QString headerTitle;
    QString documentName;
    QString key;
    QString created;
};
FlowBlock headRow(const PdfCanvas& canvas, const DocumentFonts& fonts, const HeadTexts& texts);

// A bold heading that stays with what follows it.
FlowBlock heading(const PdfCanvas& canvas, const QFont& font, const QString& text, qreal spaceBefore);

// The black rule under a document's head row.
FlowBlock rule(qreal spaceBefore, qreal thickness);

// Height the page head and foot take from the body.
qreal pageHeadHeight(const PdfCanvas& canvas, const DocumentFonts& fonts);
qreal pageFootHeight(const PdfCanvas& canvas, const DocumentFonts& fonts);

// "{title}" left and "Seite n von m" right, with a line below.
void paintPageHead(PdfCanvas& canvas, const DocumentFonts& fonts, const QString& title, int page, int pages);
// "Talvorn{version} - Varnholt" left and "Seite n von m" right, with a line above.
void paintPageFoot(PdfCanvas& canvas, const DocumentFonts& fonts, const QString& versionText, int page,
                   int pages);

} // namespace talvorn::DocumentParts
