#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <chrono>
#include <functional>

class QTimer;

namespace talvorn {

// Wall time and one-shot timers for the alarm monitor, so that its 90-second
// card timers and "seit" durations can run on a clock other than the real one.
class AlarmClock {
public:
    virtual ~AlarmClock() = default;
    virtual QDateTime now() const = 0;
    // Runs `callback` once after `delay` unless cancelled first; returns a handle.
    virtual int startTimer(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Unknown or already fired handles are ignored.
    virtual void cancelTimer(int handle) = 0;
};

// The real clock: local time and QTimers on the current thread's event loop.
class SystemAlarmClock : public QObject, public AlarmClock {
    Q_OBJECT
public:
    explicit SystemAlarmClock(QObject* parent = nullptr);
    ~SystemAlarmClock() override;

    QDateTime now() const override;
    int startTimer(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancelTimer(int handle) override;

private:
    QHash<int, QTimer*> m_timers;
    int m_next = 1;
};

} // namespace talvorn
