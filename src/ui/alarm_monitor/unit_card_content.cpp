// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/unit_card_content.h"

#include "core/model/status_age.h"
#include "core/model/unit_status_rules.h"
#include "ui/alarm_monitor/alarm_monitor_format.h"

namespace talvorn {

// Turns a unit into the lasting content of its card, then words the one line that depends on the
// time. of() reads the unit, its incident and the overdue rule once; secondLine() needs just those
// stored values and a moment, so the running text can change while the content stays equal. An
// assigned incident that is absent from the hash or not active leaves incidentBox unset.
UnitCardContent UnitCardContent::of(const Unit& unit, const QHash<QString, Incident>& incidentsById,
                                    const OverdueRule& rule) {
    UnitCardContent c;
    c.unitId = unit.id;
    c.callsign = unit.callsign;
    c.vehicleType = unit.vehicleType;
    const FmsStatus s = unit.currentStatus;
    c.busy = UnitStatusRules::isBusy(unit);
    c.status = s;
    c.statusSince = unit.statusTimestamp;
    c.watches = rule.watches(unit);
    if (unit.assignedIncidentId) {
        const auto it = incidentsById.constFind(*unit.assignedIncidentId);
        if (it != incidentsById.constEnd() && it->status == IncidentStatus::Active)
            c.incidentBox = it->incidentNumber + QStringLiteral(" | ") + it->keyword;
    }
    c.statusLine = QStringLiteral("STATUS ") + QString::number(statusNumber(s)) + QStringLiteral(" - ") +
                   label(s).toUpper();
    c.statusColor = color(s);
    c.accent = UnitStatusRules::accent(s);
    c.requestsSpeech = s == FmsStatus::Status5RequestSpeak;
    return c;
}

QString UnitCardContent::secondLine(const QDateTime& now) const {
    // secsTo() gives whole seconds: 75 for a status set at 12:00:00 and read at 12:01:15, negative
    // if statusSince lies after now.
    QString line =
        vehicleType + QString::fromUtf8("  •  ") +
        (busy ? QStringLiteral("seit ") + AlarmMonitorFormat::formatDuration(statusSince.secsTo(now))
              : StatusAge::label(status, statusSince, now));
    // Short, so it fits the card; the board's description names the expected time.
    if (OverdueRule::levelOf(watches, now) != OverdueRule::Level::None)
        line += QString::fromUtf8("  •  überfällig");
    return line;
}

} // namespace talvorn
