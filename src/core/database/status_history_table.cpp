// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/status_history_table.h"

#include "core/database/sqlite_connection.h"
#include "core/model/date_time.h"

#include <QDebug>

namespace talvorn::StatusHistoryTable {

namespace {
// Text alone comes back as a value. NULL, but also a number, becomes nullopt, so a change recorded
// without an incident or unit is told apart from one with an empty string.
std::optional<QString> optionalText(const SqliteStatement& st, int col) {
    const SqlValue v = st.value(col);
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return std::nullopt;
}
} // namespace

void append(SqliteConnection& c, const StatusChange& change) {
    c.prepare("INSERT INTO status_history (changedAt, incidentId, unitId, status) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, toIsoText(change.changedAt))
        .bind(2, change.incidentId)
        .bind(3, change.unitId)
        .bind(4, change.status)
        .run();
}

QList<StatusChange> readDay(SqliteConnection& c, QDate day) {
    // The stored text starts with the local date, so the day is a range of the
    // index; times of the autumn hour carry an offset after the same date.
    auto st = c.prepare("SELECT changedAt, incidentId, unitId, status FROM status_history "
                        "WHERE changedAt >= ?1 AND changedAt < ?2 ORDER BY id");
    // The range is half open and compared as text. For 27 October 2024 the bounds are "2024-10-27"
    // and "2024-10-28": a longer text starting with the first sorts after it and before the
    // second. addDays carries over month and year ends.
    st.bind(1, day.toString(Qt::ISODate)).bind(2, day.addDays(1).toString(Qt::ISODate));
    QList<StatusChange> changes;
    while (st.step()) {
        const auto at = parseIsoDateTime(st.text(0));
        // A row with an unreadable time is logged and left out, so that one damaged row does not
        // cost the rest of the day.
        if (!at) {
            qDebug().noquote() << QStringLiteral("[Database-Fehler] Unlesbare Zeit in der Statushistorie: %1")
                                      .arg(st.text(0));
            continue;
        }
        changes.append({*at, optionalText(st, 1), optionalText(st, 2), st.text(3)});
    }
    return changes;
}

bool contains(SqliteConnection& c, const StatusChange& change) {
    // IS treats NULL as equal to NULL, where = would match nothing, so changes without an incident
    // or unit are found too. The time passes through toIsoText as in append, so both sides have
    // the same written form.
    auto st =
        c.prepare("SELECT 1 FROM status_history WHERE changedAt = ?1 AND incidentId IS ?2 AND unitId IS ?3 "
                  "AND status = ?4 LIMIT 1");
    st.bind(1, toIsoText(change.changedAt))
        .bind(2, change.incidentId)
        .bind(3, change.unitId)
        .bind(4, change.status);
    return st.step();
}

QHash<QString, QDateTime> latestFirstAlarms(SqliteConnection& c) {
    auto st = c.prepare("SELECT incidentId, changedAt FROM status_history "
                        "WHERE status = ?1 AND unitId IS NULL AND incidentId IS NOT NULL ORDER BY id");
    st.bind(1, StatusChange::nameOf(StatusChange::AlarmKind::First));
    QHash<QString, QDateTime> latest;
    // Rows arrive in id order and insert replaces the value of an existing key, so the row
    // recorded last wins for each incident. An unreadable time is skipped and leaves the earlier
    // one standing.
    while (st.step())
        if (const auto at = parseIsoDateTime(st.text(1)))
            latest.insert(st.text(0), *at);
    return latest;
}

} // namespace talvorn::StatusHistoryTable
