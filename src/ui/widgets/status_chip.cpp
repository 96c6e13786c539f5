// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/status_chip.h"

namespace talvorn {

// Derives text, accessible description and both colours from the stored status and label mode.
// Each setter stores its value and calls refresh, which rebuilds them all.
StatusChip::StatusChip(FmsStatus status, bool withLabel, QWidget* parent)
    : Chip(QString(), parent), m_status(status), m_withLabel(withLabel) {
    refresh();
}

void StatusChip::setStatus(FmsStatus status) {
    m_status = status;
    refresh();
}

void StatusChip::setWithLabel(bool withLabel) {
    m_withLabel = withLabel;
    refresh();
}

QColor StatusChip::textColorFor(FmsStatus status) {
    const QColor c = color(status);
    // Relative luminance decides; yellow and light green carry black text.
    const double l = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    // Pure yellow gives 0.2126 + 0.7152 = 0.93 and gets black text; pure red gives 0.21 and gets
    // white.
    return l > 0.55 ? QColor(0xDE000000) : QColor(Qt::white);
}

void StatusChip::refresh() {
    const QString number = QString::number(statusNumber(m_status));
    setText(m_withLabel ? number + QStringLiteral(" ") + label(m_status) : number);
    setAccessibleDescription(QStringLiteral("Status ") + number + QStringLiteral(" ") + label(m_status));
    setColors(color(m_status), textColorFor(m_status));
    // Number and label together are wider than the number alone, so the layout has to ask for the
    // size again.
    updateGeometry();
}

} // namespace talvorn
