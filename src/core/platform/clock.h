// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <chrono>
#include <functional>

class QTimer;

namespace talvorn {

// Wall time and one-shot timers. One instance per window context; tests swap in
// a clock they advance themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Runs `callback` once after `delay` unless cancelled first; returns a handle.
    virtual int startTimer(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Unknown or already fired handles are ignored.
    virtual void cancelTimer(int handle) = 0;
};

// The real clock: local time and precise QTimers on the current thread's event loop.
class SystemClock : public QObject, public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;

    QDateTime now() const override;
    int startTimer(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancelTimer(int handle) override;

private:
    QHash<int, QTimer*> m_timers;
    int m_next = 1;
};

} // namespace talvorn
