// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/web/geocoding_result.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

namespace talvorn {

class Clock;

// The address-search service allows one request per second from a program and
// asks clients to cache. This holds the program's side of that bargain: the
// time of the next free request slot, the answers per search (server and
// address text; kept for the life of the program) and recent failures
// (repeated at most once per retry interval). One instance serves the whole process on purpose: the rule
// is about the program, not a window. GUI thread only.
class GeocodingUsagePolicy {
public:
    using Milliseconds = std::chrono::milliseconds;

    // The instance every window shares, on the wall clock.
    static GeocodingUsagePolicy& shared();

    // Slots and failure ages are measured on `clock`.
    explicit GeocodingUsagePolicy(Clock& clock, Milliseconds spacing = Milliseconds(1000),
                                  Milliseconds failureRetry = Milliseconds(60000));
    GeocodingUsagePolicy(const GeocodingUsagePolicy&) = delete;
    GeocodingUsagePolicy& operator=(const GeocodingUsagePolicy&) = delete;

    // Reserves the next request slot and waits for it; slots are at least
    // `spacing` apart, in the order they were asked for.
    QCoro::Task<> waitForTurn();

    // A remembered outcome for the search (its key names server and address): an answer (status 200), or a
    // failure younger than the retry interval (its error text, or a response
    // with another status).
    struct Outcome {
        GeocodingResponse response;
        QString error; // set for a failure without a response
    };
    std::optional<Outcome> remembered(const QString& search) const;
    void rememberAnswer(const QString& search, const GeocodingResponse& response);
    void rememberFailure(const QString& search, Outcome outcome);
    void clear();

private:
    struct Failure {
        Outcome outcome;
        qint64 atMs;
    };

    qint64 nowMs() const;

    Clock& m_clock;
    Milliseconds m_spacing;
    Milliseconds m_failureRetry;
    qint64 m_nextSlotMs = 0;
    int m_waiting = 0; // callers asleep until their slot
    QHash<QString, GeocodingResponse> m_answers;
    QHash<QString, Failure> m_failures;
};

} // namespace talvorn
