// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/documents/pdf_canvas.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextOption>
#include <stdexcept>

namespace talvorn {

namespace {

// Draws text and shapes, given in points, into a PDF held in memory or onto a paged device passed
// in, such as a printer. begin() derives m_scale, the device units per point, and the layout and
// drawing methods convert with it; a TextBlock keeps the scale to report its sizes in points
// again. Text is first laid out into a TextBlock and then drawn, as a whole or line by line.
// finish() comes last: it ends the painting and, for a PDF, returns the bytes.
constexpr int kResolution = 1200;

// The PDF writer keeps page sizes in whole points (A4 becomes 595 × 842) and
// places the page content from the top of that box. The true A4 box is written
// over the rounded one afterwards (both numbers print with the same length),
// and the drawing is moved down by the difference so that every measure still
// counts from the true top edge.
constexpr qreal kWriterPageHeight = 842.0;
constexpr qreal kTopShift = kWriterPageHeight - PdfCanvas::kPageHeight;
// The equal length matters because a PDF's cross-reference table stores byte offsets; a longer or
// shorter text would shift the objects behind it.
const QByteArray kWriterMediaBox = QByteArrayLiteral("/MediaBox [0 0 595.000000 842.000000]");
const QByteArray kA4MediaBox = QByteArrayLiteral("/MediaBox [0 0 595.280000 841.890000]");

} // namespace

// A block without a layout has no lines. The line methods below do not check for this, so ask here
// before passing them an index.
int TextBlock::lineCount() const {
    return m_layout ? m_layout->lineCount() : 0;
}

qreal TextBlock::lineTop(int line) const {
    return m_layout->lineAt(line).y() / m_scale;
}

qreal TextBlock::lineHeight(int line) const {
    return m_layout->lineAt(line).height() / m_scale;
}

// From the top of the first line to the bottom of the last. With lines of 10 points, first 2 and
// count 3 span 20 to 50, which gives 30.
qreal TextBlock::linesHeight(int first, int count) const {
    if (count <= 0)
        return 0;
    const QTextLine a = m_layout->lineAt(first);
    const QTextLine b = m_layout->lineAt(first + count - 1);
    return (b.y() + b.height() - a.y()) / m_scale;
}

// An index into the text, one past the line's last character, and so not scaled like the other
// values.
int TextBlock::lineEnd(int line) const {
    const QTextLine l = m_layout->lineAt(line);
    return l.textStart() + l.textLength();
}

PdfCanvas::PdfCanvas(const QString& title) {
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    // Has to be set before begin(), which reads the device's resolution to compute the scale.
    m_writer->setResolution(kResolution);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Talvorn"));
    m_writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    m_device = m_writer.get();
    // Applies to the PDF writer alone; a device passed in from outside gets no correction here.
    m_topShift = kTopShift;
    begin();
}

// The canvas keeps just a pointer, so the device has to outlive it. Its page layout is left as the
// caller set it.
PdfCanvas::PdfCanvas(QPagedPaintDevice& device) : m_device(&device) {
    begin();
}

void PdfCanvas::begin() {
    // At 1200 dots per inch a point is 16.67 units, so a line of 0.5 points is about 8 units wide.
    m_scale = m_device->logicalDpiY() / 72.0;
    if (!m_painter.begin(m_device))
        throw std::runtime_error(m_writer ? "PDF-Ausgabe kann nicht begonnen werden"
                                          : "Druckausgabe kann nicht begonnen werden");
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

// Ends the painting while the writer and its buffer still exist, for instance when an exception
// skipped finish().
PdfCanvas::~PdfCanvas() {
    if (m_painter.isActive())
        m_painter.end();
}

// The first page is already there after begin(), so a document of three pages calls this twice.
void PdfCanvas::newPage() {
    if (!m_device->newPage())
        throw std::runtime_error("Neue PDF-Seite kann nicht angelegt werden");
}

QByteArray PdfCanvas::finish() {
    // Ending the painter makes the writer complete the PDF, so the buffer may be read only
    // afterwards. A second call finds the painter inactive and throws.
    if (!m_painter.end())
        throw std::runtime_error("PDF-Ausgabe kann nicht abgeschlossen werden");
    // A device passed in from outside receives the drawing directly, so there are no bytes to
    // return.
    if (!m_writer)
        return {};
    QByteArray bytes = m_buffer.data();
    if (bytes.isEmpty())
        throw std::runtime_error("PDF-Ausgabe ist leer");
    bytes.replace(kWriterMediaBox, kA4MediaBox);
    return bytes;
}

QPointF PdfCanvas::device(QPointF pt) const {
    return {pt.x() * m_scale, (pt.y() + m_topShift) * m_scale};
}

QRectF PdfCanvas::device(const QRectF& pt) const {
    // The top shift moves the corner alone; width and height are just scaled.
    return {device(pt.topLeft()), QSizeF(pt.width() * m_scale, pt.height() * m_scale)};
}

// Stacks lines of the given width until the text is used up. Positions inside the layout stay in
// device units; height and natural width are stored in points. Empty text still yields one line,
// which lineHeight() relies on.
TextBlock PdfCanvas::finishLayout(std::shared_ptr<QTextLayout> layout, qreal width) const {
    layout->beginLayout();
    qreal y = 0;
    qreal natural = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // Setting the width is what breaks the line, so height and natural width can be read only
        // after it.
        line.setLineWidth(width * m_scale);
        line.setPosition(QPointF(0, y));
        y += line.height();
        natural = std::max(natural, line.naturalTextWidth());
    }
    layout->endLayout();
    TextBlock block;
    block.m_layout = std::move(layout);
    block.m_scale = m_scale;
    block.m_height = y / m_scale;
    block.m_naturalWidth = natural / m_scale;
    return block;
}

namespace {
QTextOption textOption(Qt::Alignment align) {
    QTextOption option(align);
    // Breaks between words, and inside a word only when it is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    return option;
}
} // namespace

TextBlock PdfCanvas::layoutText(const QString& text, const QFont& font, qreal width,
                                Qt::Alignment align) const {
    // Passing the device makes the font metrics match its resolution, as the scaled widths
    // require.
    auto layout = std::make_shared<QTextLayout>(text, font, m_device);
    layout->setTextOption(textOption(align));
    return finishLayout(std::move(layout), width);
}

TextBlock PdfCanvas::layoutRuns(const QList<TextRun>& runs, qreal width, Qt::Alignment align) const {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun& run : runs) {
        QTextLayout::FormatRange range;
        // Read before the run is appended, so it is the run's start in the joined text: "Ort: "
        // and "Halle" get the ranges 0 to 5 and 5 to 10. Joining the runs lets lines wrap across
        // font changes.
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(run.text.size());
        range.format.setFont(run.font);
        formats.append(range);
        text += run.text;
    }
    auto layout = std::make_shared<QTextLayout>(text, runs.isEmpty() ? QFont() : runs.first().font, m_device);
    layout->setTextOption(textOption(align));
    layout->setFormats(formats);
    return finishLayout(std::move(layout), width);
}

qreal PdfCanvas::textWidth(const QString& text, const QFont& font) const {
    // The line is wide enough that ordinary text does not wrap, so the natural width is that of
    // the whole text.
    return layoutText(text, font, 1.0e5).naturalWidth();
}

qreal PdfCanvas::lineHeight(const QFont& font) const {
    return layoutText(QString(), font, 1.0e5).height();
}

QString PdfCanvas::elide(const QString& text, const QFont& font, qreal width) const {
    if (textWidth(text, font) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    QString cut = text;
    while (!cut.isEmpty() && textWidth(cut + ellipsis, font) > width)
        cut.chop(std::max<qsizetype>(1, cut.size() / 16));
    return cut.trimmed() + ellipsis;
}

void PdfCanvas::drawText(const TextBlock& block, QPointF topLeft, const QColor& color) {
    if (!block.m_layout)
        return;
    m_painter.setPen(color);
    block.m_layout->draw(&m_painter, device(topLeft));
}

void PdfCanvas::drawLines(const TextBlock& block, int first, int count, QPointF topLeft,
                          const QColor& color) {
    if (!block.m_layout || count <= 0)
        return;
    m_painter.setPen(color);
    // Lines keep their place within the whole block, so the first line's offset is taken off to
    // bring it to `topLeft`. `first` has to be an existing line; a count beyond the end is cut off
    // in the loop.
    const QPointF origin = device(topLeft) - QPointF(0, block.m_layout->lineAt(first).y());
    for (int i = first; i < first + count && i < block.m_layout->lineCount(); ++i)
        block.m_layout->lineAt(i).draw(&m_painter, origin);
}

QPen PdfCanvas::pen(const QColor& color, qreal width, bool dashed) const {
    QPen p(color, width * m_scale);
    // Flat caps end a line exactly at its end points, and mitred joins keep the corners of
    // rectangles square.
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    if (dashed) // the pattern counts in pen widths: 3 pt dash, 3 pt gap
        p.setDashPattern({3.0 / width, 3.0 / width});
    return p;
}

void PdfCanvas::fillRect(const QRectF& rect, const QColor& color) {
    m_painter.fillRect(device(rect), color);
}

void PdfCanvas::strokeInside(const QRectF& rect, const QColor& color, qreal width, bool dashed) {
    // Moves the path in by half the pen, so that the outer edge of the stroke lies on `rect`: a
    // 1-point border on 100 × 50 runs along 99 × 49.
    const qreal h = width / 2;
    m_painter.setPen(pen(color, width, dashed));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(device(rect.adjusted(h, h, -h, -h)));
}

// Unlike strokeInside(), the stroke is centred on the edge and reaches half its width beyond
// `rect`.
void PdfCanvas::frame(const QRectF& rect, const QColor& color, qreal width) {
    m_painter.setPen(pen(color, width, false));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(device(rect));
}

void PdfCanvas::line(QPointF from, QPointF to, qreal width, const QColor& color) {
    m_painter.setPen(pen(color, width, false));
    m_painter.drawLine(device(from), device(to));
}

} // namespace talvorn
