// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/clock.h"

#include <QDateTime>
#include <QMap>
#include <functional>

namespace talvorn::test {

// A clock that moves only when the test says so; due timers
// fire in order of their due time.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 5, 6), QTime(14, 0, 0)))
        : m_now(std::move(start)) {}

    QDateTime now() const override { return m_now; }
    int startTimer(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancelTimer(int handle) override;

    void advance(std::chrono::milliseconds by);
    // The clock is set forward: the time moves at once, and every timer whose
    // time was passed fires now, each seeing the new time.
    void jump(std::chrono::milliseconds by);
    // The computer sleeps: the time moves, the timers do not count it (as a
    // steady clock's timers do not) and fire that much later.
    void sleep(std::chrono::milliseconds by);
    int pendingTimers() const { return static_cast<int>(m_timers.size()); }

private:
    struct Timer {
        QDateTime due;
        std::function<void()> callback;
    };
    QDateTime m_now;
    QMap<int, Timer> m_timers;
    int m_next = 1;
};

} // namespace talvorn::test
