// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/exercise_plan_table.h"

#include "core/database/sqlite_connection.h"
#include "core/model/date_time.h"

#include <QDebug>

namespace talvorn::ExercisePlanTable {

QList<PlannedAlarm> readAll(SqliteConnection& c) {
    QList<PlannedAlarm> plan;
    auto st = c.prepare("SELECT incidentId, plannedAt FROM exercise_plan");
    while (st.step()) {
        const auto at = parseIsoDateTime(st.text(1));
        if (!at) {
            qDebug().noquote() << QStringLiteral("[Database-Fehler] Unlesbare Planzeit für Einsatz-ID %1: %2")
                                      .arg(st.text(0), st.text(1));
            continue;
        }
        // Saving passes the time through wholeMinute() as well, so both directions keep to the
        // same form.
        plan.append({st.text(0), PlannedAlarm::wholeMinute(*at)});
    }
    // Sorted by the parsed time, not by the stored text. Alarms in the same minute keep the order
    // in which the query gave them.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const PlannedAlarm& a, const PlannedAlarm& b) { return a.plannedAt < b.plannedAt; });
    return plan;
}

void save(SqliteConnection& c, const PlannedAlarm& alarm) {
    // incidentId is the primary key, so a second save for an incident moves its row instead of
    // adding one. With foreign keys on, the incident must already be stored.
    c.prepare("INSERT INTO exercise_plan (incidentId, plannedAt) VALUES (?1, ?2) "
              "ON CONFLICT(incidentId) DO UPDATE SET plannedAt = excluded.plannedAt")
        .bind(1, alarm.incidentId)
        .bind(2, toIsoText(PlannedAlarm::wholeMinute(alarm.plannedAt)))
        .run();
}

void remove(SqliteConnection& c, const QString& incidentId) {
    // An incident without a plan matches no row, which is not an error.
    c.prepare("DELETE FROM exercise_plan WHERE incidentId = ?1").bind(1, incidentId).run();
}

} // namespace talvorn::ExercisePlanTable
