// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/status_change.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

namespace talvorn {

class SqliteConnection;

// The status history: appended to, never changed.
namespace StatusHistoryTable {
void append(SqliteConnection& connection, const StatusChange& change);
// The changes of one local calendar day, in the order they were recorded.
QList<StatusChange> readDay(SqliteConnection& connection, QDate day);
// Whether exactly this row was recorded before (same time, incident, unit and status).
bool contains(SqliteConnection& connection, const StatusChange& change);
// Per incident, the time of its latest first alarm.
QHash<QString, QDateTime> latestFirstAlarms(SqliteConnection& connection);
} // namespace StatusHistoryTable

} // namespace talvorn
