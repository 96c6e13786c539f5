// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/fit_label.h"

#include <QPainter>
#include <QTextLayout>

namespace talvorn {

namespace {
struct Line {
    int start = 0;
    int length = 0;
};

// Lines of `text` at `width`, broken between words where possible and, unless
// `wholeWords` is asked, inside a word where it is longer than the line. With
// `wholeWords`, nothing is returned when a word is wider than the line.
QList<Line> layoutLines(const QString& text, const QFont& font, int width, bool wholeWords = false) {
    QList<Line> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wholeWords ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool tooWide = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        tooWide = tooWide || line.naturalTextWidth() > width;
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    if (wholeWords && tooWide)
        return {};
    return lines;
}
} // namespace

// The limits are corrected here because fitFor() relies on them: a minimum above the normal size
// would skip its loop, and fewer than one line would give a negative index.
FitLabel::FitLabel(const QString& text, int pixelSize, int minPixelSize, int maxLines, QWidget* parent)
    : QLabel(parent), m_pixelSize(pixelSize), m_minPixelSize(qMin(minPixelSize, pixelSize)),
      m_maxLines(qMax(1, maxLines)) {
    setTextFormat(Qt::PlainText);
    // The width comes from the layout, not from the text, and the height is then asked for through
    // heightForWidth().
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFullText(text);
}

void FitLabel::setFullText(const QString& text) {
    m_fullText = text;
    QLabel::setText(text);
    setAccessibleName(text);
    setToolTip(text);
    updateGeometry();
    update();
}

QFont FitLabel::fontOf(int pixelSize) const {
    QFont f = font();
    f.setPixelSize(pixelSize);
    return f;
}

FitLabel::Fit FitLabel::fitFor(int width) const {
    // A smaller font before a word broken in two ("Velmsdor" / "f 1/33-1"); a
    // word is broken only when no size keeps every word whole.
    for (const bool wholeWords : {true, false}) {
        for (int px = m_pixelSize; px >= m_minPixelSize; --px) {
            const QList<Line> lines = layoutLines(m_fullText, fontOf(px), width, wholeWords);
            if (!lines.isEmpty() && lines.size() <= m_maxLines) {
                Fit fit{px, {}, false};
                for (const Line& l : lines)
                    fit.lines.append(m_fullText.mid(l.start, l.length).trimmed());
                return fit;
            }
        }
    }
    // Not even the smallest font does: the last line takes the rest, cut.
    const QFont smallest = fontOf(m_minPixelSize);
    const QList<Line> lines = layoutLines(m_fullText, smallest, width);
    Fit fit{m_minPixelSize, {}, true};
    for (int i = 0; i < m_maxLines - 1; ++i)
        fit.lines.append(m_fullText.mid(lines[i].start, lines[i].length).trimmed());
    const QString rest = m_fullText.mid(lines[m_maxLines - 1].start).trimmed();
    fit.lines.append(QFontMetrics(smallest).elidedText(rest, Qt::ElideRight, width));
    return fit;
}

int FitLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const Fit fit = fitFor(width - m.left() - m.right());
    return static_cast<int>(fit.lines.size()) * QFontMetrics(fontOf(fit.pixelSize)).lineSpacing() + m.top() +
           m.bottom();
}

QSize FitLabel::sizeHint() const {
    const QFontMetrics fm(fontOf(m_pixelSize));
    // Room for the whole text on one line at the normal size, with two pixels to spare.
    const int width = fm.horizontalAdvance(m_fullText) + 2;
    return {width, heightForWidth(width)};
}

QSize FitLabel::minimumSizeHint() const {
    return {20, QFontMetrics(fontOf(m_pixelSize)).lineSpacing()};
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    const Fit fit = fitFor(r.width());
    const QFont f = fontOf(fit.pixelSize);
    const int spacing = QFontMetrics(f).lineSpacing();
    const int total = spacing * static_cast<int>(fit.lines.size());
    // Centres the block: two lines of 18 in a height of 60 start 12 pixels down. If the block is
    // too tall it starts at the top, so the first line stays visible.
    int y = r.top() + qMax(0, (r.height() - total) / 2);
    p.setFont(f);
    p.setPen(palette().color(foregroundRole()));
    for (const QString& line : fit.lines) {
        p.drawText(QRect(r.left(), y, r.width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += spacing;
    }
}

} // namespace talvorn
