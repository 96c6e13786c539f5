// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/alarm_without_units.h"

#include "ui/theme/palette.h"
#include "ui/widgets/confirm_dialog.h"

#include <algorithm>

namespace talvorn::AlarmWithoutUnits {

namespace {
const char* const kTitle = "Ohne Einsatzkräfte alarmieren?";
// %1 takes the incident number in confirm.
const char* const kMessage = "Dem Einsatz %1 ist keine Einsatzkraft zugeordnet. Trotzdem den vollen Alarm "
                             "mit Depesche und Durchsage auslösen?";
const char* const kCancel = "ABBRECHEN";
const char* const kConfirm = "ALARMIEREN";
} // namespace

// Incident and units come in by value, so the coroutine keeps its own copies while the dialog is
// open. The units are judged as they were passed in: a unit bound while the question stands does
// not change the outcome.
QCoro::Task<bool> confirm(QWidget* anchor, Incident incident, QList<Unit> units) {
    // An empty list gives false here and so leads to the question too. A unit without an
    // assignment does not match, nor does one bound to another incident.
    const bool anyBound = std::any_of(units.cbegin(), units.cend(),
                                      [&](const Unit& u) { return u.assignedIncidentId == incident.id; });
    if (anyBound)
        co_return true;
    ConfirmDialog::Options options;
    options.title = QString::fromUtf8(kTitle);
    options.iconName = QStringLiteral("warning");
    options.iconColor = Palette::alarmRed;
    options.message = QString::fromUtf8(kMessage).arg(incident.incidentNumber);
    options.cancelText = QString::fromUtf8(kCancel);
    options.confirmText = QString::fromUtf8(kConfirm);
    options.confirmColor = Palette::alarmRed;
    co_return co_await ConfirmDialog::ask(anchor, options);
}

} // namespace talvorn::AlarmWithoutUnits
