// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/day_report/day_report_content.h"

#include "core/model/duration_text.h"
#include "core/model/overdue_rule.h"
#include "core/outputs/documents/document_text.h"
#include "core/settings/settings_catalogue.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace talvorn {

using DocumentText::cleanText;

namespace DayReportText {
// Works out the figures and texts of one day's report from incidents, units and status history.
// Each incident is first paired with its log lines and status changes of the day, held as pointers
// into the caller's lists. Those pairs become the printable rows with alarm times, durations and
// units, while the totals are summed on the way. A second walk over the same input builds the flat
// event list. Both lists are sorted last, because the input comes grouped by incident or by
// source.
QString optionalDuration(const std::optional<qint64>& seconds) {
    return seconds ? durationText(*seconds) : QStringLiteral("–");
}
} // namespace DayReportText

namespace {

// Borrows from the lists passed to from(), so it must not outlive that call or be kept in the
// result.
struct IncidentDay {
    const Incident* incident = nullptr;
    QList<const TimelineEntry*> lines;
    QList<const StatusChange*> changes;
};

// The first time at or after `from` that a unit of the incident reached `status`.
std::optional<qint64> secondsTo(FmsStatus status, const IncidentDay& day, const QDateTime& from) {
    // The first match in list order wins, so the changes must be oldest first. A change at exactly
    // `from` counts and gives 0; one at 10:04:30 after an alarm at 10:00:00 gives 270.
    for (const StatusChange* c : day.changes)
        if (c->fmsStatus() == status && c->changedAt >= from)
            return from.secsTo(c->changedAt);
    return std::nullopt;
}

} // namespace

DayReportContent DayReportContent::from(QDate day, const QList<Incident>& incidents, const QList<Unit>& units,
                                        const QList<StatusChange>& history, const QJsonObject& settings,
                                        const QDateTime& createdAt) {
    DayReportContent c;
    c.day = day;
    c.orgName = cleanText(SettingsCatalogue::orgNameForDocuments(settings).toUpper());
    c.headerTitle = cleanText(SettingsCatalogue::headerTitleForDocuments(settings));
    c.versionText = DocumentText::versionText();
    c.createdAt = createdAt;

    QHash<QString, QString> callsigns;
    for (const Unit& u : units)
        callsigns.insert(u.id, cleanText(u.callsign));
    // The history can name a unit that is not in `units`; an id of 7 then reads "Fahrzeug 7".
    const auto callsignOf = [&](const QString& id) {
        return callsigns.value(id, QStringLiteral("Fahrzeug %1").arg(id));
    };

    // The day's incidents: those with a log line or a status change on it.
    QHash<QString, qsizetype> position;
    // Every incident gets an entry here, even one with nothing on the day, so that history entries
    // can be matched by index. The empty ones are skipped further down.
    QList<IncidentDay> days;
    for (const Incident& incident : incidents) {
        IncidentDay d{&incident, {}, {}};
        for (const TimelineEntry& e : incident.timeline)
            if (e.timestamp.date() == day)
                d.lines.append(&e);
        // Taken before the append, when the size equals the index the new entry is about to get.
        position.insert(incident.id, days.size());
        days.append(std::move(d));
    }
    QHash<QString, QString> numbers;
    for (const Incident& incident : incidents)
        numbers.insert(incident.id, incident.incidentNumber);
    // Changes without an incident, or with one that is not in the list, count for no row here but
    // can still become events below.
    for (const StatusChange& change : history)
        if (change.incidentId && position.contains(*change.incidentId))
            days[position.value(*change.incidentId)].changes.append(&change);

    // A set, so a unit that served two incidents on the day counts once in unitCount.
    QSet<QString> involved;
    for (const IncidentDay& d : days) {
        if (d.lines.isEmpty() && d.changes.isEmpty())
            continue;
        IncidentRow row;
        row.number = cleanText(d.incident->incidentNumber);
        row.keyword = cleanText(d.incident->keyword);
        row.address = cleanText(d.incident->address);

        // Alarms are recorded with their units; activations recorded before
        // that stand in for the first alarm.
        int alarms = 0;
        int activations = 0;
        std::optional<QDateTime> firstAlarmAt;
        std::optional<QDateTime> activatedAt;
        for (const StatusChange* change : d.changes) {
            // Only entries without a unit count as alarms.
            if (!change->unitId && change->alarmKind()) {
                ++alarms;
                if (!firstAlarmAt && change->alarmKind() == StatusChange::AlarmKind::First)
                    firstAlarmAt = change->changedAt;
            }
            if (change->incidentStatus() == IncidentStatus::Active) {
                ++activations;
                if (!activatedAt)
                    activatedAt = change->changedAt;
            }
            // Overwritten by each later closing, so an incident closed, reopened and closed again
            // shows the last time in the history.
            if (change->incidentStatus() == IncidentStatus::Closed)
                row.closedAt = change->changedAt;
            if (const auto kind = OverdueRule::kindFromHistoryName(change->status); kind && change->unitId)
                row.overdue.append(
                    {change->changedAt, callsignOf(*change->unitId), OverdueRule::markText(*kind)});
        }
        // The activation time is used only when no first alarm is on record, even if follow-up
        // alarms are.
        row.alarmAt = firstAlarmAt ? firstAlarmAt : activatedAt;
        for (const TimelineEntry* e : d.lines)
            row.log.append({e->timestamp, cleanText(e->message)});
        // Never the sum of both: two alarms and one activation give 2, no alarm and one activation
        // give 1.
        row.alarms = alarms > 0 ? alarms : activations;
        c.alarmCount += row.alarms;
        c.logLineCount += static_cast<int>(d.lines.size());
        // A closing before the alarm would make the duration negative, for example closed at 09:00
        // and alarmed at 11:00, so the row shows no end.
        if (row.closedAt && row.alarmAt && *row.closedAt < *row.alarmAt)
            row.closedAt.reset();

        // Units from the history come first, in order of their first change. Units assigned to the
        // incident by their own record but without a change on the day follow after them.
        QStringList unitIds;
        for (const StatusChange* change : d.changes)
            if (change->unitId && !unitIds.contains(*change->unitId))
                unitIds.append(*change->unitId);
        for (const Unit& u : units)
            if (u.assignedIncidentId == d.incident->id && !unitIds.contains(u.id))
                unitIds.append(u.id);
        for (const QString& id : unitIds) {
            row.units.append(callsignOf(id));
            involved.insert(id);
        }
        // Without an alarm time there is nothing to measure from, so both durations stay empty.
        if (row.alarmAt) {
            row.secondsToStatus3 = secondsTo(FmsStatus::Status3Assigned, d, *row.alarmAt);
            row.secondsToStatus4 = secondsTo(FmsStatus::Status4OnScene, d, *row.alarmAt);
        }
        c.incidents.append(std::move(row));
    }
    c.unitCount = static_cast<int>(involved.size());
    // An incident without an alarm is placed by its first log line. The sort is stable, so equal
    // times keep the order of the incoming records.
    std::stable_sort(c.incidents.begin(), c.incidents.end(), [](const IncidentRow& a, const IncidentRow& b) {
        const QDateTime ta = a.alarmAt.value_or(a.log.isEmpty() ? QDateTime() : a.log.first().timestamp);
        const QDateTime tb = b.alarmAt.value_or(b.log.isEmpty() ? QDateTime() : b.log.first().timestamp);
        return ta < tb;
    });

    // Every log line and status change of the day, one row each.
    for (const Incident& incident : incidents)
        for (const TimelineEntry& e : incident.timeline)
            if (e.timestamp.date() == day)
                c.events.append({e.timestamp, numbers.value(incident.id), QString(),
                                 QStringLiteral("Protokoll"), e.message});
    for (const StatusChange& change : history) {
        // Stays empty for a change that belongs to no incident.
        const QString number = change.incidentId ? numbers.value(*change.incidentId) : QString();
        // The first branch that fits decides, so one change gives at most one event.
        if (const auto fms = change.fmsStatus())
            c.events.append({change.changedAt, number, callsignOf(*change.unitId), QStringLiteral("Status"),
                             QStringLiteral("Status %1 – %2").arg(statusNumber(*fms)).arg(label(*fms))});
        else if (const auto status = change.incidentStatus())
            c.events.append({change.changedAt, number, QString(), QStringLiteral("Einsatz"), label(*status)});
        else if (const auto kind = OverdueRule::kindFromHistoryName(change.status); kind && change.unitId)
            c.events.append({change.changedAt, number, callsignOf(*change.unitId),
                             QStringLiteral("Überfällig"), OverdueRule::markText(*kind)});
    }
    // Log lines were appended before status changes, and the stable sort keeps them first when the
    // times are equal.
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return c;
}

} // namespace talvorn
