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
// gives notice. It reads the wall clock every second, so a clock set forward
// or a computer that slept is seen at once. Times that passed while the
// program was closed, the plan was held, or the clock jumped over them are
// overdue: they are never launched by the plan.
class ExercisePlanRunner : public QObject {
    Q_OBJECT
public:
    using Report =
        std::function<void(const QString& incidentId, const QDateTime& plannedAt, const QString& reason)>;
    struct Actions {
        // Launches the incident as the overview's start button does.
        std::function<QCoro::Task<>(QString incidentId)> launch;
        // Whether an announcement is still being played; may be empty.
        std::function<bool()> announcementPlaying;
        // "One minute to go" for the incident.
        std::function<void(const QString& incidentId)> notice;
        // Launched later than planned, and why (German); may be empty.
        Report late;
        // Left overdue because the clock passed its time unseen, and why; may be empty.
        Report skipped;
    };

    static constexpr std::chrono::seconds kNoticeAhead{60};
    static constexpr std::chrono::milliseconds kTick{1000};
    // A planned time first seen this long after it passed was jumped over.
    static constexpr std::chrono::seconds kSkippedAfter{5};
    // Later than this after its minute a launch is reported as late.
    static constexpr std::chrono::seconds kLateAfter{2};
    // A launch waits this long at most for the announcement before it: the
    // longest announcement the speech output plays (three minutes), and some.
    static constexpr std::chrono::seconds kLongestAnnouncementWait{190};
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
    struct Due {
        QString incidentId;
        QDateTime plannedAt;
    };
    void schedule();
    void onTick();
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
    // The clock at the tick before: a long way back means a jump or a sleep.
    QDateTime m_lastTick;
    int m_timer = 0;
    QList<Due> m_queue;
    bool m_draining = false;
};

} // namespace talvorn
