// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/clock.h"

#include <QTimer>

namespace talvorn {

// Hands out one-shot QTimers under rising integer handles; the hash holds each timer until it
// fires or is cancelled, and both paths take it out before its deletion.
SystemClock::SystemClock(QObject* parent) : QObject(parent) {}

SystemClock::~SystemClock() {
    qDeleteAll(m_timers);
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

int SystemClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback) {
    const int handle = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, handle, cb = std::move(callback)] {
        // The entry goes before the callback runs, so a callback that cancels its own handle finds
        // nothing to stop.
        if (QTimer* t = m_timers.take(handle))
            t->deleteLater();
        cb();
    });
    m_timers.insert(handle, timer);
    timer->start(delay);
    return handle;
}

void SystemClock::cancelTimer(int handle) {
    if (QTimer* t = m_timers.take(handle)) {
        t->stop();
        t->deleteLater();
    }
}

} // namespace talvorn
