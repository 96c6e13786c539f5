// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/text_fit.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace talvorn::TextFit {

namespace {
// Finds the largest pixel size at which a text fits a box, trying sizes downwards in three stages:
// one line, several lines broken between words, and finally the smallest size with the last line
// shortened where needed. Each stage measures with fonts made by the function below, which raises
// sizes under 1 to 1 because Qt does not accept a pixel size of zero or less. The result carries
// the base font and the chosen size, so its font() gives the same font that was measured.
QFont sized(const QFont& base, int px) {
    QFont f = base;
    f.setPixelSize(std::max(1, px));
    return f;
}

// The lines of `text` at `width`; false when a word alone is wider and
// `anywhere` is not allowed.
bool breakLines(const QString& text, const QFont& font, qreal width, bool anywhere, QStringList& lines,
                qreal& widest, QList<int>* starts = nullptr) {
    lines.clear();
    widest = 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    bool fits = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The blank at a break is left out of the measured width. The start positions stay
        // untrimmed, as they index into the original text.
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        const qreal advance = QFontMetricsF(font).horizontalAdvance(part);
        // With WordWrap a word that is too long simply overflows its line; comparing its real
        // advance with the width is what reveals it.
        fits = fits && advance <= width;
        widest = std::max(widest, advance);
        lines.append(part);
        if (starts)
            starts->append(line.textStart());
    }
    layout.endLayout();
    return fits;
}
} // namespace

QFont Result::font() const {
    return sized(base, pixelSize);
}

int wholeWidth(qreal advance) {
    // The small tolerance absorbs floating-point noise: 52.0000001 gives 52, while 52.3 gives 53.
    return static_cast<int>(std::ceil(advance - 1e-6));
}

Result fit(const QString& text, const QFont& base, int maxPx, int minPx, int maxLines, qreal width,
           qreal height) {
    // Keeps the loops from running zero times when the minimum exceeds the maximum: with 14 and
    // 12, only size 12 is tried.
    minPx = std::min(minPx, maxPx);
    Result r;
    r.base = base;
    // One line at a small size wins over two lines at a larger one. Only the width decides here;
    // an empty text fits at once at maxPx.
    for (int px = maxPx; px >= minPx; --px) {
        const qreal advance = QFontMetricsF(sized(base, px)).horizontalAdvance(text);
        if (advance <= width) {
            r.pixelSize = px;
            r.lines = QStringList{text};
            r.width = advance;
            return r;
        }
    }
    for (int px = maxPx; px >= minPx && maxLines > 1; --px) {
        const QFont f = sized(base, px);
        QStringList lines;
        qreal widest = 0;
        const bool fits = breakLines(text, f, width, false, lines, widest);
        // Half a pixel of excess height is tolerated: two lines of 20.2 need 40.4 and still fit a
        // height of 40.
        if (fits && lines.size() <= maxLines &&
            lines.size() * QFontMetricsF(f).lineSpacing() <= height + 0.5) {
            r.pixelSize = px;
            r.lines = lines;
            r.width = widest;
            return r;
        }
    }
    // Not even the smallest size does: as many lines as fit, the last one cut.
    const QFont smallest = sized(base, minPx);
    const QFontMetricsF fm(smallest);
    // A height of 50 with a line spacing of 16 gives room for 3 lines; the result is at least 1
    // and at most maxLines.
    const int room =
        std::clamp(static_cast<int>((height + 0.5) / fm.lineSpacing()), 1, std::max(1, maxLines));
    QStringList lines;
    QList<int> starts;
    qreal widest = 0;
    breakLines(text, smallest, width, true, lines, widest, &starts);
    r.pixelSize = minPx;
    r.elided = true;
    const qsizetype kept = std::min<qsizetype>(room - 1, lines.size() - 1);
    r.lines = lines.mid(0, std::max<qsizetype>(0, kept));
    const QString rest = kept >= 0 && kept < starts.size() ? text.mid(starts[kept]).trimmed() : text;
    r.lines.append(fm.elidedText(rest, Qt::ElideRight, width));
    // Measured again, because the shortened line differs from the wrapped ones that breakLines()
    // measured.
    r.width = 0;
    for (const QString& l : std::as_const(r.lines))
        r.width = std::max(r.width, fm.horizontalAdvance(l));
    return r;
}

} // namespace talvorn::TextFit
