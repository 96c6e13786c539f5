// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/unit_status_rules.h"

namespace talvorn::UnitStatusRules {

// Judges a unit by its status and its incident binding, and picks its colour. Busy and free are
// not opposites: a bound unit in status 1 or 2 is neither, and so is an unbound one in status 3.
// An empty incident id counts as unbound.
bool isReady(FmsStatus s) {
    return s == FmsStatus::Status1ReadyRadio || s == FmsStatus::Status2ReadyStation;
}

bool isBusy(const Unit& u) {
    return u.assignedIncidentId && !u.assignedIncidentId->isEmpty() && !isReady(u.currentStatus);
}

bool isFree(const Unit& u) {
    return (!u.assignedIncidentId || u.assignedIncidentId->isEmpty()) && isReady(u.currentStatus);
}

QList<Unit> holdingIncident(const QList<Unit>& units, const QString& incidentId) {
    QList<Unit> holding;
    for (const Unit& u : units)
        if (u.assignedIncidentId == incidentId && isBusy(u))
            holding.append(u);
    return holding;
}

QColor accent(FmsStatus s) {
    switch (s) {
    case FmsStatus::Status1ReadyRadio:
    case FmsStatus::Status2ReadyStation:
        return QColor(0xFF2ECC71);
    case FmsStatus::Status3Assigned:
    case FmsStatus::Status4OnScene:
    case FmsStatus::Status5RequestSpeak:
        return QColor(0xFFF1C40F);
    case FmsStatus::Status6OutOfService:
        break;
    }
    // Reached by status 6 and by a value outside the enum.
    return QColor(0xFFE74C3C);
}

} // namespace talvorn::UnitStatusRules
