// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/status_change.h"

namespace talvorn {

StatusChange StatusChange::ofUnit(const QDateTime& at, const QString& unitId, FmsStatus status,
                                  const std::optional<QString>& incidentId) {
    return {at, incidentId, unitId, name(status)};
}

StatusChange StatusChange::ofIncident(const QDateTime& at, const QString& incidentId, IncidentStatus status) {
    return {at, incidentId, std::nullopt, name(status)};
}

std::optional<FmsStatus> StatusChange::fmsStatus() const {
    return unitId ? fmsStatusFromName(status) : std::nullopt;
}

std::optional<IncidentStatus> StatusChange::incidentStatus() const {
    return unitId ? std::nullopt : incidentStatusFromName(status);
}

} // namespace talvorn
