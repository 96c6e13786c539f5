// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/deployed_unit_chip.h"

#include "ui/theme/palette.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace talvorn {

namespace {
// Paints one unit as a pill of fixed height with the call sign on the left, then the age, then the
// status badge. setUnit and setAge return early when nothing changed; otherwise they renew the
// spoken text and repaint, and ask for a new layout only when the width may differ. sizeHint and
// paintEvent compute the same arrangement separately from these constants and callsignFit, so a
// change to one has to be made in the other too.
constexpr int kHeight = 40;
constexpr int kBadge = 26;
constexpr int kPadLeft = 14;
constexpr int kGap = 10;
constexpr int kPadRight = 7;
// Longer call signs shrink and wrap onto a second line, so one chip never outgrows the bar.
constexpr int kMaxTextWidth = 320;
constexpr int kTextPx = 16;
constexpr int kSmallestTextPx = 12;
} // namespace

DeployedUnitChip::DeployedUnitChip(const QString& callsign, FmsStatus status, QWidget* parent)
    : QWidget(parent), m_status(status) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setUnit(callsign, status);
}

void DeployedUnitChip::setUnit(const QString& callsign, FmsStatus status) {
    // The constructor has already set m_status, so with an empty call sign its own first call
    // would look unchanged. The check for an empty accessible name lets that call through to set
    // the texts.
    if (callsign == m_callsign && status == m_status && !accessibleName().isEmpty())
        return;
    const bool resized = callsign != m_callsign;
    m_callsign = callsign;
    m_status = status;
    updateTexts();
    if (resized)
        updateGeometry();
    update();
}

void DeployedUnitChip::setAge(const QString& age, OverdueRule::Level level, const QString& mark) {
    if (age == m_age && level == m_level && mark == m_mark)
        return;
    // Compares lengths, so a tick from "seit 4 min" to "seit 5 min" only repaints, while going
    // from "seit 9 min" to "seit 10 min" also asks for a new layout.
    const bool resized = age.size() != m_age.size();
    m_age = age;
    m_level = level;
    m_mark = mark;
    updateTexts();
    if (resized)
        updateGeometry();
    update();
}

void DeployedUnitChip::updateTexts() {
    QString text = m_callsign + QStringLiteral(": Status ") + QString::number(statusNumber(m_status)) +
                   QStringLiteral(", ") + label(m_status);
    if (!m_age.isEmpty())
        text += QStringLiteral(", ") + m_age;
    // The mark is not painted; here it puts into words what the ring shows by colour alone.
    if (!m_mark.isEmpty())
        text += QStringLiteral(", ") + m_mark;
    setAccessibleName(text);
    setToolTip(text);
}

QFont DeployedUnitChip::ageFont() const {
    QFont f = font();
    f.setPixelSize(13);
    return f;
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

TextFit::Result DeployedUnitChip::callsignFit() const {
    // Allows two lines between 16 and 12 pixels, at most 320 wide and 36 high, which leaves 4
    // pixels of the chip's height free.
    return TextFit::fit(m_callsign, callsignFont(), kTextPx, kSmallestTextPx, 2, kMaxTextWidth, kHeight - 4);
}

QSize DeployedUnitChip::sizeHint() const {
    // The exact advance rounded up: a box of the rounded-down width cuts the text.
    const int text = TextFit::wholeWidth(callsignFit().width);
    const int age = m_age.isEmpty() ? 0 : kGap + qCeil(QFontMetricsF(ageFont()).horizontalAdvance(m_age));
    // The fixed parts add up to 14 + 10 + 26 + 7 = 57, so a text 100 wide without an age gives a
    // chip of 157 by 40.
    return {kPadLeft + text + age + kGap + kBadge + kPadRight, kHeight};
}

void DeployedUnitChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color(m_status));
    p.drawRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);

    if (m_level != OverdueRule::Level::None) {
        const QColor ring =
            m_level == OverdueRule::Level::VeryLate ? Palette::overdueRed : Palette::overdueAmber;
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        // A pen 3 wide is centred on its path, so the inset of 1.5 keeps the whole stroke inside
        // the widget. The radius shrinks by the same amount, from 20 to 18.5, to stay parallel to
        // the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kHeight / 2.0 - 1.5,
                          kHeight / 2.0 - 1.5);
        // Otherwise the badge below would be outlined in the ring's colour.
        p.setPen(Qt::NoPen);
    }

    const QRectF badge(width() - kPadRight - kBadge, (kHeight - kBadge) / 2.0, kBadge, kBadge);
    p.setBrush(Palette::tacticBadge);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    p.setFont(badgeFont());
    p.drawText(badge, Qt::AlignCenter, QString::number(statusNumber(m_status)));

    const TextFit::Result fit = callsignFit();
    const QFont f = fit.font();
    p.setFont(f);
    const qreal spacing = QFontMetricsF(f).lineSpacing();
    qreal ageWidth = 0;
    if (!m_age.isEmpty()) {
        p.setFont(ageFont());
        ageWidth = QFontMetricsF(ageFont()).horizontalAdvance(m_age);
        // The extra pixel of width reaches into the gap before the badge and keeps rounding from
        // cutting the text.
        p.drawText(QRectF(badge.left() - kGap - ageWidth, 0, ageWidth + 1, kHeight),
                   Qt::AlignVCenter | Qt::AlignRight, m_age);
        // From here on the value includes the gap, so without an age neither takes room from the
        // call sign.
        ageWidth += kGap;
        p.setFont(f);
    }
    const qreal boxWidth = badge.left() - kGap - kPadLeft - ageWidth;
    // Centres the block of lines: two lines of 18 start at (40 - 36) / 2 = 2.
    qreal y = (kHeight - spacing * static_cast<qreal>(fit.lines.size())) / 2.0;
    for (const QString& line : fit.lines) {
        // The box is never narrower than the measured text, even if the chip is given less room
        // than it asked for.
        p.drawText(QRectF(kPadLeft, y, std::max(boxWidth, fit.width), spacing),
                   Qt::AlignVCenter | Qt::AlignLeft, line);
        y += spacing;
    }
}

} // namespace talvorn
