// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/exercise_plan/exercise_plan_entries.h"

#include "core/model/duration_text.h"

#include <algorithm>

namespace talvorn {

// Joins the planned alarms with their incidents and labels each one relative to the given time.
// Alarms are matched by incident id, given a state and a German phrase, and finally sorted by
// planned time. Nothing is kept between calls, so a running countdown needs a new call with a new
// time.
QList<ExercisePlanEntry> exercisePlanEntries(const QList<PlannedAlarm>& plan,
                                             const QList<Incident>& incidents, const QDateTime& now) {
    QList<ExercisePlanEntry> entries;
    for (const PlannedAlarm& alarm : plan) {
        const auto incident = std::find_if(incidents.cbegin(), incidents.cend(),
                                           [&](const Incident& i) { return i.id == alarm.incidentId; });
        // A planned alarm gets no line if its incident is gone or has any other status.
        if (incident == incidents.cend() || incident->status != IncidentStatus::Dispatched)
            continue;
        ExercisePlanEntry e{alarm, incident->incidentNumber, incident->keyword, {}, {}};
        const qint64 seconds = now.secsTo(alarm.plannedAt);
        // Milliseconds choose the state because whole seconds are cut off: 400 ms ahead gives 0
        // seconds, which the countdown rounds up to 1, while exactly 3000 ms stays 3.
        const qint64 ms = now.msecsTo(alarm.plannedAt);
        if (ms > 0) {
            e.state = ExercisePlanEntry::State::Coming;
            // A countdown that never shows 0:00 before the alarm.
            e.when = QStringLiteral("in ") + durationText(seconds + (ms % 1000 ? 1 : 0));
        } else if (ms > -60 * 1000) {
            // Holds from the planned moment to 59.999 s after it; at 60 s the alarm is overdue.
            e.state = ExercisePlanEntry::State::Now;
            e.when = QStringLiteral("jetzt");
        } else {
            e.state = ExercisePlanEntry::State::Overdue;
            e.when = QStringLiteral("überfällig");
        }
        entries.append(std::move(e));
    }
    // Stable, so alarms with the same time keep their order from the plan.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ExercisePlanEntry& a, const ExercisePlanEntry& b) {
                         return a.alarm.plannedAt < b.alarm.plannedAt;
                     });
    return entries;
}

} // namespace talvorn
