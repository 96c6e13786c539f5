// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/status_change.h"

namespace talvorn {

// Builds rows of the status history and reads their status text back. Unit statuses, incident
// statuses and alarm kinds share one string field, so the readers look at unitId to tell a unit's
// status from an incident's. Alarm kinds are recognised by name alone, with or without a unit.
StatusChange StatusChange::ofUnit(const QDateTime& at, const QString& unitId, FmsStatus status,
                                  const std::optional<QString>& incidentId) {
    return {at, incidentId, unitId, name(status)};
}

StatusChange StatusChange::ofIncident(const QDateTime& at, const QString& incidentId, IncidentStatus status) {
    return {at, incidentId, std::nullopt, name(status)};
}

QList<StatusChange> StatusChange::ofAlarm(const QDateTime& at, const QString& incidentId, AlarmKind kind,
                                          const QStringList& unitIds) {
    // With no units this row stands alone; two units give three rows.
    QList<StatusChange> rows{{at, incidentId, std::nullopt, nameOf(kind)}};
    for (const QString& unitId : unitIds)
        rows.append({at, incidentId, unitId, nameOf(kind)});
    return rows;
}

QString StatusChange::nameOf(AlarmKind kind) {
    return kind == AlarmKind::First ? QStringLiteral("alarm") : QStringLiteral("followUpAlarm");
}

std::optional<StatusChange::AlarmKind> StatusChange::alarmKind() const {
    for (const AlarmKind kind : {AlarmKind::First, AlarmKind::FollowUp})
        if (status == nameOf(kind))
            return kind;
    return std::nullopt;
}

std::optional<FmsStatus> StatusChange::fmsStatus() const {
    return unitId ? fmsStatusFromName(status) : std::nullopt;
}

std::optional<IncidentStatus> StatusChange::incidentStatus() const {
    // A row with a unit gives no incident status, whatever its text says.
    return unitId ? std::nullopt : incidentStatusFromName(status);
}

} // namespace talvorn
