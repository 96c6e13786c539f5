// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/planned_alarm.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>

namespace talvorn {

class Clock;

// Runs the exercise plan in the master: at each planned minute it has the
// incident launched, one launch after the other, and one minute before it
// gives notice. Times that passed while the program was closed or the plan
// was held are overdue: they are never launched by the plan.
class ExercisePlanRunner : public QObject {
    Q_OBJECT
public:
    struct Actions {
        // Launches the incident as the overview's start button does.
        std::function<QCoro::Task<>(QString incidentId)> launch;
        // Whether an announcement is still being played; may be empty.
        std::function<bool()> announcementPlaying;
        // "One minute to go" for the incident.
        std::function<void(const QString& incidentId)> notice;
    };

    static constexpr std::chrono::seconds kNoticeAhead{60};
    // A launch waits at most this long for the announcement before it.
    static constexpr std::chrono::seconds kLongestAnnouncementWait{30};
    static constexpr std::chrono::milliseconds kAnnouncementPoll{250};

    ExercisePlanRunner(Clock& clock, Actions actions, QObject* parent = nullptr);
    ~ExercisePlanRunner() override;

    // From now on; what is planned before now stays overdue.
    void start(const QList<PlannedAlarm>& plan, bool paused);
    void setPlan(const QList<PlannedAlarm>& plan);
    // Resuming leaves the times passed meanwhile overdue.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

private:
    void schedule();
    void onTimer();
    QCoro::Task<> drainLaunches();
    QCoro::Task<> waitFor(std::chrono::milliseconds delay);

    Clock& m_clock;
    Actions m_actions;
    QList<PlannedAlarm> m_plan;
    bool m_started = false;
    bool m_paused = false;
    // Planned times up to these are done with: launched (or overdue), noticed.
    QDateTime m_launchedUntil;
    QDateTime m_noticedUntil;
    int m_timer = 0;
    QStringList m_queue;
    bool m_draining = false;
};

} // namespace talvorn
