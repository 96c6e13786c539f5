// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace talvorn {

// One entry of the status history: a unit's FMS status, or an incident's own
// status, changed at a time.
struct StatusChange {
    QDateTime changedAt;
    std::optional<QString> incidentId;
    std::optional<QString> unitId; // none: the incident's status changed
    QString status;                // the FmsStatus or IncidentStatus value name

    static StatusChange ofUnit(const QDateTime& at, const QString& unitId, FmsStatus status,
                               const std::optional<QString>& incidentId);
    static StatusChange ofIncident(const QDateTime& at, const QString& incidentId, IncidentStatus status);

    std::optional<FmsStatus> fmsStatus() const;
    std::optional<IncidentStatus> incidentStatus() const;

    bool operator==(const StatusChange&) const = default;
};

} // namespace talvorn
