// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/exercise_plan/exercise_plan_runner.h"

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

// Watches the clock and launches planned alarms when their time comes. A timer calls onTick about
// once a second; it compares the sorted plan with two marks, one for launches and one for notices,
// and puts what is due into a queue. The coroutine drainLaunches empties that queue one launch at
// a time, while ticks may go on adding to it. Nothing ticks before start has set the marks, and
// replacing the plan leaves them alone.
ExercisePlanRunner::ExercisePlanRunner(Clock& clock, Actions actions, QObject* parent)
    : QObject(parent), m_clock(clock), m_actions(std::move(actions)) {}

ExercisePlanRunner::~ExercisePlanRunner() {
    // The timer's callback holds a bare pointer to this object, so it must not fire after
    // destruction.
    if (m_timer)
        m_clock.cancelTimer(m_timer);
}

void ExercisePlanRunner::start(const QList<PlannedAlarm>& plan, bool paused) {
    // A time equal to now is still to come; everything before it is overdue.
    m_launchedUntil = m_clock.now().addMSecs(-1);
    // Notices use the same mark. Started at 12:00:00, an alarm for 12:00:30 had its notice time at
    // 11:59:30, so it gets no notice but is still launched.
    m_noticedUntil = m_launchedUntil;
    m_paused = paused;
    // Set before setPlan, because schedule starts no timer until then.
    m_started = true;
    setPlan(plan);
}

void ExercisePlanRunner::setPlan(const QList<PlannedAlarm>& plan) {
    m_plan = plan;
    // Time order here becomes launch order, since onTick fills the queue in the order of the plan.
    std::stable_sort(m_plan.begin(), m_plan.end(),
                     [](const PlannedAlarm& a, const PlannedAlarm& b) { return a.plannedAt < b.plannedAt; });
    schedule();
}

void ExercisePlanRunner::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused && m_started) {
        // The marks only move forward, so a clock set back during the hold does not bring handled
        // times up again. The last tick is reset as well, or the hold itself would look like a
        // jump of the clock.
        m_launchedUntil = std::max(m_launchedUntil, m_clock.now().addMSecs(-1));
        m_noticedUntil = std::max(m_noticedUntil, m_launchedUntil);
        m_lastTick = m_clock.now();
    }
    schedule();
}

void ExercisePlanRunner::schedule() {
    // Replaces a pending timer, so repeated calls from setPlan or setPaused never leave two
    // running.
    if (m_timer) {
        m_clock.cancelTimer(m_timer);
        m_timer = 0;
    }
    if (!m_started || m_paused)
        return;
    // Ticks also with nothing planned ahead: what is planned later finds the
    // clock's last reading current.
    const QDateTime now = m_clock.now();
    // After the clock was set back, the last reading would lie in the future; the next span is
    // then measured from now.
    if (!m_lastTick.isValid() || m_lastTick > now)
        m_lastTick = now;
    // On the whole second: a planned minute is seen within the tick it begins.
    const qint64 toNextSecond = kTick.count() - now.time().msec() % kTick.count();
    // At 12:00:07.300 the delay is 700 ms, on the exact second a full 1000 ms, so it is never
    // zero.
    m_timer = m_clock.startTimer(std::chrono::milliseconds(toNextSecond), [this] {
        // This timer has fired; cleared first, so that schedule does not cancel a spent id.
        m_timer = 0;
        onTick();
    });
}

void ExercisePlanRunner::onTick() {
    if (m_paused)
        return;
    const QDateTime now = m_clock.now();
    const qint64 sinceLastTick = m_lastTick.isValid() ? m_lastTick.msecsTo(now) : 0;
    m_lastTick = now;
    for (const PlannedAlarm& p : m_plan) {
        if (p.plannedAt <= m_launchedUntil)
            continue;
        // The notice is given when this moment lies after the notice mark and not after now, so
        // successive ticks do not repeat it.
        const QDateTime notice = p.plannedAt.addSecs(-kNoticeAhead.count());
        if (p.plannedAt <= now) {
            // Up to and including 5000 ms behind, the alarm is queued. If the clock goes from
            // 11:59:50 to 12:10:00, an alarm for 12:00 is 600 s behind and is skipped, with the
            // jump of 610 s as the reason.
            const qint64 behind = p.plannedAt.msecsTo(now);
            if (behind <= std::chrono::milliseconds(kSkippedAfter).count()) {
                m_queue.append({p.incidentId, p.plannedAt});
            } else if (m_actions.skipped) {
                // Not fired in a burst: overdue, as for a program that was closed.
                const QString reason =
                    sinceLastTick > std::chrono::milliseconds(kSkippedAfter).count()
                        ? QStringLiteral("die Uhr sprang um %1 s vor (Uhr verstellt oder Ruhezustand)")
                              .arg(sinceLastTick / 1000)
                        : QStringLiteral("erst %1 s nach der Zeit bemerkt").arg(behind / 1000);
                m_actions.skipped(p.incidentId, p.plannedAt, reason);
            }
        } else if (notice > m_noticedUntil && notice <= now && m_actions.notice) {
            m_actions.notice(p.incidentId);
        }
    }
    m_noticedUntil = std::max(m_noticedUntil, now);
    // Moved only after the loop, so alarms sharing one planned time are all handled in the same
    // tick.
    m_launchedUntil = std::max(m_launchedUntil, now);
    // One drain at a time: if one is running, its loop also takes what was just added.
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
    // The runner may be destroyed while this coroutine is suspended. After each wait the pointer
    // has to be checked before a member is touched.
    QPointer<ExercisePlanRunner> self(this);
    m_draining = true;
    bool afterAnother = false;
    while (self && !m_queue.isEmpty()) {
        const Due due = m_queue.takeFirst();
        const QString incidentId = due.incidentId;
        const QDateTime waitEnd = m_clock.now().addSecs(kLongestAnnouncementWait.count());
        bool waited = false;
        while (self && m_actions.announcementPlaying && m_actions.announcementPlaying() &&
               m_clock.now() < waitEnd) {
            waited = true;
            co_await waitFor(kAnnouncementPoll);
        }
        if (!self)
            co_return;
        // Deleted or launched by hand meanwhile: no longer planned.
        const bool stillPlanned = std::any_of(m_plan.cbegin(), m_plan.cend(), [&](const PlannedAlarm& p) {
            return p.incidentId == incidentId;
        });
        if (!stillPlanned)
            continue;
        // Measured again here, since waiting adds to the delay. At 2000 ms nothing is reported, at
        // 2001 ms it is; a wait for an announcement takes precedence over an earlier launch as the
        // reason.
        const qint64 behind = due.plannedAt.msecsTo(m_clock.now());
        if (behind > std::chrono::milliseconds(kLateAfter).count() && m_actions.late) {
            QString reason = QStringLiteral("%1 s nach der Zeit bemerkt").arg(behind / 1000);
            if (waited)
                reason = QStringLiteral("hinter der laufenden Durchsage, %1 s später").arg(behind / 1000);
            else if (afterAnother)
                reason = QStringLiteral("nach der Alarmierung davor, %1 s später").arg(behind / 1000);
            m_actions.late(incidentId, due.plannedAt, reason);
        }
        afterAnother = true;
        try {
            // A launch that throws is logged, and the loop goes on with the next in the queue.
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
