/*
 * Backs each one-shot timer with a QTimer child, filed under a rising handle until it fires or is
 * cancelled.
 */
#include "ui/alarm_monitor/alarm_clock.h"

#include <QTimer>

namespace talvorn {

SystemAlarmClock::SystemAlarmClock(QObject* parent) : QObject(parent) {}

SystemAlarmClock::~SystemAlarmClock() {
    qDeleteAll(m_timers);
}

QDateTime SystemAlarmClock::now() const {
    return QDateTime::currentDateTime();
}

int SystemAlarmClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback) {
    const int handle = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, handle, cb = std::move(callback)] {
        // The entry goes before the callback runs, so cancelling this handle from inside it does
        // nothing; deleteLater because the timer is still emitting.
        if (QTimer* t = m_timers.take(handle))
            t->deleteLater();
        cb();
    });
    m_timers.insert(handle, timer);
    timer->start(delay);
    return handle;
}

void SystemAlarmClock::cancelTimer(int handle) {
    if (QTimer* t = m_timers.take(handle)) {
        t->stop();
        t->deleteLater();
    }
}

} // namespace talvorn
