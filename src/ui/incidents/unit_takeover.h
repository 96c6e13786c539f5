// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QList>

class QWidget;

namespace talvorn::UnitTakeover {

enum class Answer {
    Move,   // take the units over into the new incident
    Leave,  // keep them where they are, bind the others
    Cancel, // back to the form, nothing saved
};

// The units of `wanted` that are bound to an open incident other than
// `incidentId`, in the order of `wanted`.
QList<Unit> boundElsewhere(const QList<Unit>& wanted, const QList<Incident>& incidents,
                           const QString& incidentId);

// Answers Move at once when no unit is taken from another open incident;
// otherwise asks, since a loop takes its units from wherever they are.
QCoro::Task<Answer> ask(QWidget* anchor, QList<Unit> wanted, QList<Incident> incidents, QString incidentId);

} // namespace talvorn::UnitTakeover
