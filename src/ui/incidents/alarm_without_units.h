// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QList>

class QWidget;

namespace talvorn::AlarmWithoutUnits {

// True at once when units are bound to `incident`; otherwise asks first,
// since a full alarm with nobody to send is rarely meant.
QCoro::Task<bool> confirm(QWidget* anchor, Incident incident, QList<Unit> units);

} // namespace talvorn::AlarmWithoutUnits
