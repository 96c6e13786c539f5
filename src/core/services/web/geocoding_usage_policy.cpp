/*
 * Spaces out address searches and remembers their outcomes. Callers can ask remembered() first,
 * use waitForTurn() before a request and store the outcome afterwards. Answers stay until clear(),
 * failures count only for the retry time, and one monotonic clock serves both slots and failure
 * ages.
 */
#include "core/services/web/geocoding_usage_policy.h"

#include "core/async/precise_sleep.h"

#include <algorithm>

namespace talvorn {

GeocodingUsagePolicy& GeocodingUsagePolicy::shared() {
    static GeocodingUsagePolicy policy;
    return policy;
}

GeocodingUsagePolicy::GeocodingUsagePolicy(Milliseconds spacing, Milliseconds failureRetry)
    : m_spacing(spacing), m_failureRetry(failureRetry) {
    m_clock.start();
}

QCoro::Task<> GeocodingUsagePolicy::waitForTurn() {
    // The slot is taken before the wait, so callers queue up in order.
    const qint64 now = m_clock.elapsed();
    // With a spacing of 1000 ms and no queue, three calls at 5000 get the slots 5000, 6000 and
    // 7000 and wait 0, 1000 and 2000 ms.
    const qint64 slot = std::max(now, m_nextSlotMs);
    m_nextSlotMs = slot + m_spacing.count();
    if (slot > now)
        co_await preciseSleep(Milliseconds(slot - now));
}

std::optional<GeocodingUsagePolicy::Outcome> GeocodingUsagePolicy::remembered(const QString& address) const {
    // An answer wins over a failure stored for the same address.
    if (const auto answer = m_answers.constFind(address); answer != m_answers.cend())
        return Outcome{*answer, {}};
    if (const auto failure = m_failures.constFind(address); failure != m_failures.cend()) {
        if (m_clock.elapsed() - failure->atMs < m_failureRetry.count())
            return failure->outcome;
    }
    return std::nullopt;
}

void GeocodingUsagePolicy::rememberAnswer(const QString& address, const GeocodingResponse& response) {
    m_failures.remove(address);
    m_answers.insert(address, response);
}

void GeocodingUsagePolicy::rememberFailure(const QString& address, Outcome outcome) {
    m_failures.insert(address, Failure{std::move(outcome), m_clock.elapsed()});
}

// The next slot is left alone, so clearing the memory does not let requests follow each other
// faster.
void GeocodingUsagePolicy::clear() {
    m_answers.clear();
    m_failures.clear();
}

} // namespace talvorn
