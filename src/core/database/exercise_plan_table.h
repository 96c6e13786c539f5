// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/planned_alarm.h"

#include <QList>
#include <QString>

namespace talvorn {

class SqliteConnection;

// The rows of the exercise plan: one planned alarm per incident. Deleting the
// incident deletes its row (foreign key).
namespace ExercisePlanTable {
// In time order; a row that cannot be read is skipped with a diagnostic.
QList<PlannedAlarm> readAll(SqliteConnection& connection);
// Sets or moves the incident's planned minute.
void save(SqliteConnection& connection, const PlannedAlarm& alarm);
void remove(SqliteConnection& connection, const QString& incidentId);
} // namespace ExercisePlanTable

} // namespace talvorn
