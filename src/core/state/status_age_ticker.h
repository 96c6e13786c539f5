// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/overdue_rule.h"
#include "core/model/unit.h"

#include <QList>
#include <functional>

namespace talvorn {

class Clock;

// A screen's beat for the status ages and the overdue marks: calls back on
// the window's clock exactly when the age text or the mark of one of the
// units it follows changes, and not in between.
class StatusAgeTicker {
public:
    StatusAgeTicker(Clock& clock, std::function<void()> onChange);
    ~StatusAgeTicker();
    StatusAgeTicker(const StatusAgeTicker&) = delete;
    StatusAgeTicker& operator=(const StatusAgeTicker&) = delete;

    // The units shown now, and the expected times from the settings.
    void follow(const QList<Unit>& units, const ExpectedTimes& times);
    const OverdueRule& rule() const { return m_rule; }

private:
    void arm();

    Clock& m_clock;
    std::function<void()> m_onChange;
    QList<Unit> m_units;
    OverdueRule m_rule;
    int m_timer = 0;
};

} // namespace talvorn
