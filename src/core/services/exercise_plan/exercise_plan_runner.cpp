// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/exercise_plan/exercise_plan_runner.h"

#include "core/async/detached.h"
#include "core/platform/clock.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <algorithm>
#include <memory>

namespace talvorn {

// Launches planned alarms from a timer set for the next launch or notice. The plan is kept sorted;
// schedule picks the earliest time still open, and onTimer queues due launches, gives notices,
// moves two marks forward and schedules again. The marks m_launchedUntil and m_noticedUntil keep a
// time from being handled twice. The coroutine drainLaunches works through the queue one incident
// at a time.
ExercisePlanRunner::ExercisePlanRunner(Clock& clock, Actions actions, QObject* parent)
    : QObject(parent), m_clock(clock), m_actions(std::move(actions)) {}

ExercisePlanRunner::~ExercisePlanRunner() {
    // The callback of a running timer holds this, so it must not outlive the runner.
    if (m_timer)
        m_clock.cancelTimer(m_timer);
}

void ExercisePlanRunner::start(const QList<PlannedAlarm>& plan, bool paused) {
    // A time equal to now is still to come; everything before it is overdue.
    m_launchedUntil = m_clock.now().addMSecs(-1);
    m_noticedUntil = m_launchedUntil;
    m_paused = paused;
    m_started = true;
    setPlan(plan);
}

void ExercisePlanRunner::setPlan(const QList<PlannedAlarm>& plan) {
    m_plan = plan;
    std::stable_sort(m_plan.begin(), m_plan.end(),
                     [](const PlannedAlarm& a, const PlannedAlarm& b) { return a.plannedAt < b.plannedAt; });
    schedule();
}

void ExercisePlanRunner::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused && m_started) {
        // Held at 10:00 and resumed at 10:05, the mark moves to just before 10:05: an alarm for
        // 10:03 is passed over, one for 10:05 still launches. max keeps a mark from moving back.
        m_launchedUntil = std::max(m_launchedUntil, m_clock.now().addMSecs(-1));
        m_noticedUntil = std::max(m_noticedUntil, m_launchedUntil);
    }
    schedule();
}

void ExercisePlanRunner::schedule() {
    // 0 stands for no timer; SystemClock counts its handles from 1.
    if (m_timer) {
        m_clock.cancelTimer(m_timer);
        m_timer = 0;
    }
    if (!m_started || m_paused)
        return;
    std::optional<QDateTime> next;
    const auto consider = [&](const QDateTime& t) {
        if (!next || t < *next)
            next = t;
    };
    for (const PlannedAlarm& p : m_plan) {
        if (p.plannedAt <= m_launchedUntil)
            continue;
        consider(p.plannedAt);
        // A launch at 10:00 has its notice at 09:59. If the plan starts at 09:59:30, that lies
        // behind the mark and no notice is given.
        const QDateTime notice = p.plannedAt.addSecs(-kNoticeAhead.count());
        if (notice > m_noticedUntil)
            consider(notice);
    }
    if (!next)
        return;
    // A time that passed while the event loop was busy gives 0, not a negative delay.
    const qint64 delay = std::max<qint64>(0, m_clock.now().msecsTo(*next));
    m_timer = m_clock.startTimer(std::chrono::milliseconds(delay), [this] {
        m_timer = 0;
        onTimer();
    });
}

void ExercisePlanRunner::onTimer() {
    if (m_paused)
        return;
    const QDateTime now = m_clock.now();
    for (const PlannedAlarm& p : m_plan) {
        if (p.plannedAt <= m_launchedUntil)
            continue;
        const QDateTime notice = p.plannedAt.addSecs(-kNoticeAhead.count());
        // When both times have passed, only the launch counts and the notice is left out.
        if (p.plannedAt <= now)
            m_queue.append(p.incidentId);
        else if (notice > m_noticedUntil && notice <= now && m_actions.notice)
            m_actions.notice(p.incidentId);
    }
    m_noticedUntil = std::max(m_noticedUntil, now);
    m_launchedUntil = std::max(m_launchedUntil, now);
    // A running drain picks up new entries itself; a second one would launch alongside it.
    if (!m_queue.isEmpty() && !m_draining)
        startDetached(drainLaunches(), [](const QString& error) {
            qDebug().noquote() << QStringLiteral("[Übungsplan] Fehler beim Auslösen: %1").arg(error);
        });
    schedule();
}

QCoro::Task<> ExercisePlanRunner::waitFor(std::chrono::milliseconds delay) {
    // The promise lives in the timer's callback: a wait abandoned early leaves
    // nothing dangling.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    m_clock.startTimer(delay, [promise] { promise->finish(); });
    co_await done;
}

// One launch at a time, each after the announcement before it has ended.
QCoro::Task<> ExercisePlanRunner::drainLaunches() {
    // The runner may be destroyed during a wait, so self is tested after each one before a member
    // is used.
    QPointer<ExercisePlanRunner> self(this);
    m_draining = true;
    while (self && !m_queue.isEmpty()) {
        const QString incidentId = m_queue.takeFirst();
        // An announcement that does not end holds the launch back for 30 seconds, then it goes
        // ahead.
        const QDateTime waitEnd = m_clock.now().addSecs(kLongestAnnouncementWait.count());
        while (self && m_actions.announcementPlaying && m_actions.announcementPlaying() &&
               m_clock.now() < waitEnd)
            co_await waitFor(kAnnouncementPoll);
        if (!self)
            co_return;
        // Deleted or launched by hand meanwhile: no longer planned.
        const bool stillPlanned = std::any_of(m_plan.cbegin(), m_plan.cend(), [&](const PlannedAlarm& p) {
            return p.incidentId == incidentId;
        });
        if (!stillPlanned)
            continue;
        // An exception leaving the loop would keep m_draining set and block later launches, so a
        // failure is logged and the next incident follows.
        try {
            co_await m_actions.launch(incidentId);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("[Übungsplan] Einsatz %1 nicht ausgelöst: %2")
                                      .arg(incidentId, currentExceptionText());
        }
    }
    if (self)
        m_draining = false;
}

} // namespace talvorn
