// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/deployed_unit_chip.h"

#include "ui/theme/palette.h"

#include <QPainter>
#include <algorithm>

namespace talvorn {

namespace {
constexpr int kHeight = 40;
constexpr int kBadge = 26;
constexpr int kPadLeft = 14;
constexpr int kGap = 10;
constexpr int kPadRight = 7;
// Longer call signs are cut, so one chip never outgrows the bar.
constexpr int kMaxTextWidth = 320;
} // namespace

DeployedUnitChip::DeployedUnitChip(const QString& callsign, FmsStatus status, QWidget* parent)
    : QWidget(parent), m_status(status) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setUnit(callsign, status);
}

void DeployedUnitChip::setUnit(const QString& callsign, FmsStatus status) {
    if (callsign == m_callsign && status == m_status && !accessibleName().isEmpty())
        return;
    const bool resized = callsign != m_callsign;
    m_callsign = callsign;
    m_status = status;
    const QString text = callsign + QStringLiteral(": Status ") + QString::number(statusNumber(status)) +
                         QStringLiteral(", ") + label(status);
    setAccessibleName(text);
    setToolTip(text);
    if (resized)
        updateGeometry();
    update();
}

QFont DeployedUnitChip::callsignFont() const {
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

QFont DeployedUnitChip::badgeFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    return f;
}

QSize DeployedUnitChip::sizeHint() const {
    const int text = std::min(kMaxTextWidth, QFontMetrics(callsignFont()).horizontalAdvance(m_callsign));
    return {kPadLeft + text + kGap + kBadge + kPadRight, kHeight};
}

void DeployedUnitChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color(m_status));
    p.drawRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);

    const QRectF badge(width() - kPadRight - kBadge, (kHeight - kBadge) / 2.0, kBadge, kBadge);
    p.setBrush(Palette::tacticBadge);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    p.setFont(badgeFont());
    p.drawText(badge, Qt::AlignCenter, QString::number(statusNumber(m_status)));

    p.setFont(callsignFont());
    const QRect textBox(kPadLeft, 0, static_cast<int>(badge.left()) - kGap - kPadLeft, kHeight);
    const QString shown =
        QFontMetrics(callsignFont()).elidedText(m_callsign, Qt::ElideRight, textBox.width());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

} // namespace talvorn
