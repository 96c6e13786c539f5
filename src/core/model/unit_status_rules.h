// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "core/model/unit.h"

#include <QColor>
#include <QList>
#include <QString>

namespace talvorn::UnitStatusRules {

// Status 1 and 2: the crew can take an alarm.
bool isReady(FmsStatus s);
// Bound to an incident in status 3 to 6: the unit is on it, its card counts
// the time, and the incident cannot be closed.
bool isBusy(const Unit& u);
// Bound to nothing and ready: an alarm may call it.
bool isFree(const Unit& u);
// The busy units of `units` bound to the incident, in the order given.
QList<Unit> holdingIncident(const QList<Unit>& units, const QString& incidentId);
// The stripe of a unit card: green while ready, yellow on an incident, red out of service.
QColor accent(FmsStatus s);

} // namespace talvorn::UnitStatusRules
