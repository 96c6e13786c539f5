// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>

namespace talvorn {

// A piece of text with its own face, for lines that mix bold labels and values.
struct TextRun {
    QString text;
    QFont font;
};

// Text broken into lines for a given width. Measures are in points.
class TextBlock {
public:
    qreal height() const { return m_height; }
    qreal naturalWidth() const { return m_naturalWidth; }
    int lineCount() const;
    qreal lineTop(int line) const;
    qreal lineHeight(int line) const;
    // Height of the lines [first, first + count).
    qreal linesHeight(int first, int count) const;
    // Index in the text just past the given line.
    int lineEnd(int line) const;

private:
    friend class PdfCanvas;
    std::shared_ptr<QTextLayout> m_layout;
    qreal m_scale = 1;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
};

// One A4 portrait PDF in memory, drawn in points from the top-left corner of
// the page. The writer runs at a high resolution and the canvas scales every
// measure, so text metrics keep their fractions of a point. The same drawing
// can go onto another paged device instead (a printer), set up for A4 with no
// margins by its owner.
class PdfCanvas {
public:
    static constexpr qreal kPageWidth = 595.28;
    static constexpr qreal kPageHeight = 841.89;

    explicit PdfCanvas(const QString& title);
    // Draws onto `device`, which must outlive the canvas; finish() then returns nothing.
    explicit PdfCanvas(QPagedPaintDevice& device);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    void newPage();
    // Ends the document and returns its bytes.
    QByteArray finish();

    TextBlock layoutText(const QString& text, const QFont& font, qreal width,
                         Qt::Alignment align = Qt::AlignLeft) const;
    TextBlock layoutRuns(const QList<TextRun>& runs, qreal width, Qt::Alignment align = Qt::AlignLeft) const;
    // Width of the text on one line.
    qreal textWidth(const QString& text, const QFont& font) const;
    qreal lineHeight(const QFont& font) const;
    // The text cut to the width with a trailing ellipsis, when it does not fit.
    QString elide(const QString& text, const QFont& font, qreal width) const;

    void drawText(const TextBlock& block, QPointF topLeft, const QColor& color = Qt::black);
    // Lines [first, first + count), the first one's top at topLeft.
    void drawLines(const TextBlock& block, int first, int count, QPointF topLeft,
                   const QColor& color = Qt::black);

    void fillRect(const QRectF& rect, const QColor& color);
    // A border drawn inside the rectangle.
    void strokeInside(const QRectF& rect, const QColor& color, qreal width, bool dashed = false);
    // A frame whose lines are centred on the rectangle's edges (table cells share them).
    void frame(const QRectF& rect, const QColor& color, qreal width);
    void line(QPointF from, QPointF to, qreal width, const QColor& color);

private:
    QPointF device(QPointF pt) const;
    QRectF device(const QRectF& pt) const;
    QPen pen(const QColor& color, qreal width, bool dashed) const;
    TextBlock finishLayout(std::shared_ptr<QTextLayout> layout, qreal width) const;

    void begin();

    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPagedPaintDevice* m_device = nullptr;
    QPainter m_painter;
    qreal m_scale = 1;
    qreal m_topShift = 0;
};

} // namespace talvorn
