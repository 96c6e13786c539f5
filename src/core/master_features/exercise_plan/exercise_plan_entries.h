// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/planned_alarm.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace talvorn {

// One line of the plan as the windows show it.
struct ExercisePlanEntry {
    enum class State { Coming, Now, Overdue };
    PlannedAlarm alarm;
    QString incidentNumber;
    QString keyword;
    State state = State::Coming;
    QString when; // "in 12:30 min", "jetzt", "überfällig"
};

// The planned incidents still in preparation, in time order. The planned
// minute itself reads "jetzt"; after it the alarm is overdue.
QList<ExercisePlanEntry> exercisePlanEntries(const QList<PlannedAlarm>& plan,
                                             const QList<Incident>& incidents, const QDateTime& now);

} // namespace talvorn
