// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/status_age_ticker.h"

#include "core/model/status_age.h"
#include "core/platform/clock.h"

#include <algorithm>

namespace talvorn {

// Keeps a single one-shot timer set to the earliest moment a followed unit's age text or overdue
// mark changes, calls back when it fires, and arms the next from the stored units.
StatusAgeTicker::StatusAgeTicker(Clock& clock, std::function<void()> onChange)
    : m_clock(clock), m_onChange(std::move(onChange)) {}

StatusAgeTicker::~StatusAgeTicker() {
    m_clock.cancelTimer(m_timer);
}

void StatusAgeTicker::follow(const QList<Unit>& units, const ExpectedTimes& times) {
    m_units = units;
    m_rule = OverdueRule(times);
    arm();
}

void StatusAgeTicker::arm() {
    m_clock.cancelTimer(m_timer);
    m_timer = 0;
    const QDateTime now = m_clock.now();
    std::optional<QDateTime> next;
    const auto take = [&](const QDateTime& at) {
        if (!next || at < *next)
            next = at;
    };
    for (const Unit& u : std::as_const(m_units)) {
        take(StatusAge::nextChange(u.statusTimestamp, now));
        if (const auto mark = m_rule.nextChange(u, now))
            take(*mark);
    }
    if (!next)
        return;
    // An instant already passed counts as a zero delay rather than a negative one.
    m_timer = m_clock.startTimer(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(*next))), [this] {
        // This handle has fired, so it is cleared before the callback, which may itself call
        // follow().
        m_timer = 0;
        m_onChange();
        arm();
    });
}

} // namespace talvorn
