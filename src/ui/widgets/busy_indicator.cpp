// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/busy_indicator.h"

#include "ui/theme/app_themes.h"

#include <QPainter>

namespace talvorn {

// Draws a 270 degree arc that a timer turns by 6 degrees every 16 ms or so, a full turn in 60
// ticks; showing the widget starts the timer and hiding it stops it.
BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("busyIndicator"));
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Lädt"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent*) {
    m_timer.start();
}
void BusyIndicator::hideEvent(QHideEvent*) {
    m_timer.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppThemes::of(this).primary, 4, Qt::SolidLine, Qt::RoundCap));
    const QRectF arc = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Qt counts angles counter-clockwise in sixteenths of a degree, so the negated start turns the
    // arc clockwise.
    p.drawArc(arc, -m_angle * 16, 270 * 16);
}

} // namespace talvorn
