// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace talvorn {

// Keeps the full text apart from the shown one and cuts it anew when the text, width or font
// changes. The size hint is measured from the full text, so a cut label can grow back. The ignored
// horizontal policy lets the layout give it less.
ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    setAccessibleName(text);
    updateElided();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(20, fontMetrics().height());
}

QSize ElidedLabel::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(m_fullText) + 2, fontMetrics().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateElided();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateElided();
}

void ElidedLabel::updateElided() {
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, width()));
    // Setting a label's text can trigger a new layout, so an unchanged result on resize is
    // skipped.
    if (shown != text())
        QLabel::setText(shown);
    // What the ellipsis hides is a hover away.
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace talvorn
