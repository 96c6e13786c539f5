// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/geocoding_usage_policy.h"

#include "core/async/precise_sleep.h"
#include "core/platform/clock.h"

#include <QScopeGuard>
#include <algorithm>

namespace talvorn {

// Spaces out address searches and remembers how they ended, under a key chosen by the caller. The
// caller asks remembered(), awaits waitForTurn(), and reports back through rememberAnswer() or
// rememberFailure(). Answers stay until clear(), while failures count only for the retry interval.
// The shared clock is created before the policy, which keeps a reference to it.
GeocodingUsagePolicy& GeocodingUsagePolicy::shared() {
    static SystemClock clock;
    static GeocodingUsagePolicy policy(clock);
    return policy;
}

GeocodingUsagePolicy::GeocodingUsagePolicy(Clock& clock, Milliseconds spacing, Milliseconds failureRetry)
    : m_clock(clock), m_spacing(spacing), m_failureRetry(failureRetry) {}

qint64 GeocodingUsagePolicy::nowMs() const {
    return m_clock.now().toMSecsSinceEpoch();
}

QCoro::Task<> GeocodingUsagePolicy::waitForTurn() {
    // The slot is taken before the wait, so callers queue up in order. A wall
    // clock set back must not hold the queue for as long as it jumped.
    const qint64 now = nowMs();
    // With 1000 ms spacing, three calls at 5000 get the slots 5000, 6000 and 7000. The upper bound
    // grows with the number of sleepers, so it does not cut a real queue short.
    const qint64 slot = std::clamp(m_nextSlotMs, now, now + (m_waiting + 1) * m_spacing.count());
    m_nextSlotMs = slot + m_spacing.count();
    if (slot <= now)
        co_return;
    ++m_waiting;
    // The guard lowers the count even when the sleep throws or the coroutine is destroyed while
    // waiting.
    const auto done = qScopeGuard([this] { --m_waiting; });
    co_await preciseSleep(m_clock, Milliseconds(slot - now));
}

std::optional<GeocodingUsagePolicy::Outcome> GeocodingUsagePolicy::remembered(const QString& search) const {
    if (const auto answer = m_answers.constFind(search); answer != m_answers.cend())
        return Outcome{*answer, {}};
    if (const auto failure = m_failures.constFind(search); failure != m_failures.cend()) {
        const qint64 age = nowMs() - failure->atMs;
        // A negative age means the clock was set back since; the failure is then ignored.
        if (age >= 0 && age < m_failureRetry.count())
            return failure->outcome;
    }
    return std::nullopt;
}

void GeocodingUsagePolicy::rememberAnswer(const QString& search, const GeocodingResponse& response) {
    m_failures.remove(search);
    m_answers.insert(search, response);
}

void GeocodingUsagePolicy::rememberFailure(const QString& search, Outcome outcome) {
    m_failures.insert(search, Failure{std::move(outcome), nowMs()});
}

void GeocodingUsagePolicy::clear() {
    m_answers.clear();
    m_failures.clear();
}

} // namespace talvorn
