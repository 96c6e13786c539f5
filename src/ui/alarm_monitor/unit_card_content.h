// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/overdue_rule.h"
#include "core/model/unit.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace talvorn {

// What one unit card on the alarm monitor shows, apart from the running
// duration, which only secondLine() adds for a given moment.
struct UnitCardContent {
    QString unitId;
    QString callsign;
    QString vehicleType;
    // UnitStatusRules::isBusy: the card counts "seit".
    bool busy = false;
    FmsStatus status = FmsStatus::Status2ReadyStation;
    QDateTime statusSince;
    // The expected times that apply to the unit; the mark follows from them and the time.
    QList<OverdueRule::Watch> watches;
    // "{incidentNumber} | {keyword}" while the unit's incident is active.
    std::optional<QString> incidentBox;
    QString statusLine; // "STATUS 3 - EINSATZ ÜBERNOMMEN"
    QColor statusColor;
    QColor accent;
    bool requestsSpeech = false; // status 5: the blinking telephone

    static UnitCardContent of(const Unit& unit, const QHash<QString, Incident>& incidentsById,
                              const OverdueRule& rule = OverdueRule(ExpectedTimes{
                                  .status3AfterAlarm = std::nullopt, .status4AfterStatus3 = std::nullopt}));

    // A busy unit's running "seit 01:15", else its status age ("S2 seit 4 min");
    // then "überfällig" while it is past an expected time.
    QString secondLine(const QDateTime& now) const;
    OverdueRule::Level level(const QDateTime& now) const { return OverdueRule::levelOf(watches, now); }

    bool operator==(const UnitCardContent&) const = default;
};

} // namespace talvorn
