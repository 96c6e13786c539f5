// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvorn {

// One entry of the status history: a unit's FMS status, or an incident's own
// status, changed at a time; or an alarm, as one row for the incident and one
// per unit it called.
struct StatusChange {
    QDateTime changedAt;
    std::optional<QString> incidentId;
    std::optional<QString> unitId; // none: the incident's status changed
    QString status;                // the FmsStatus or IncidentStatus value name, or an alarm kind

    enum class AlarmKind { First, FollowUp };

    static StatusChange ofUnit(const QDateTime& at, const QString& unitId, FmsStatus status,
                               const std::optional<QString>& incidentId);
    static StatusChange ofIncident(const QDateTime& at, const QString& incidentId, IncidentStatus status);
    // The incident's row first, then one row per unit, in the order given.
    static QList<StatusChange> ofAlarm(const QDateTime& at, const QString& incidentId, AlarmKind kind,
                                       const QStringList& unitIds);
    static QString nameOf(AlarmKind kind);

    std::optional<FmsStatus> fmsStatus() const;
    std::optional<IncidentStatus> incidentStatus() const;
    // Set on the rows of an alarm, the incident's and its units'.
    std::optional<AlarmKind> alarmKind() const;

    bool operator==(const StatusChange&) const = default;
};

} // namespace talvorn
