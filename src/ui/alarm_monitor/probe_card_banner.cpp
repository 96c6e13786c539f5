// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/probe_card_banner.h"

#include "core/text/utf8_text.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace talvorn {

namespace {
// Shows a probe message as a banner and reports whether it was painted: showCard() waits, up to a
// time limit, for the painted() signal that paintEvent() emits. A single-shot timer hides the
// banner again, independently of that answer.
const char* const kAccessibleName = "Probealarm";
}

ProbeCardBanner::ProbeCardBanner(QWidget* parent) : QFrame(parent) {
    // The style sheet below selects the frame by this name.
    setObjectName(QStringLiteral("probeCard"));
    setAccessibleName(S(kAccessibleName));
    // A probe is never mistaken for an alarm: amber, not the alarm red.
    setStyleSheet(QStringLiteral("#probeCard { background: #3a2c00; border: 3px solid #FFB300; }"
                                 "QLabel { color: #FFE082; background: transparent; border: none; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(24);
    m_title = new QLabel(this);
    QFont tf = m_title->font();
    tf.setPixelSize(32);
    tf.setBold(true);
    m_title->setFont(tf);
    m_text = new QLabel(this);
    QFont xf = m_text->font();
    xf.setPixelSize(22);
    m_text->setFont(xf);
    m_text->setWordWrap(true);
    row->addWidget(m_title);
    row->addWidget(m_text, 1);
    hide();
    m_hide.setSingleShot(true);
    m_hide.setInterval(kShownMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
}

QCoro::Task<bool> ProbeCardBanner::showCard(QJsonObject card, int limitMs) {
    QPointer<ProbeCardBanner> self(this);
    m_title->setText(card.value(QStringLiteral("title")).toString());
    m_text->setText(card.value(QStringLiteral("text")).toString());
    // The wait is set up before the repaint is requested, so the signal can't be missed.
    auto painting = qCoro(this, &ProbeCardBanner::painted, std::chrono::milliseconds(limitMs));
    show();
    raise();
    // Needed when the banner is already up, where show() alone paints nothing.
    update();
    m_hide.start();
    const auto shown = co_await std::move(painting);
    // The banner may have been destroyed during the wait; self is then null, the answer is false,
    // and no member is touched.
    co_return self&& shown.has_value();
}

void ProbeCardBanner::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    Q_EMIT painted();
}

} // namespace talvorn
