// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/unit_takeover.h"

#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/wrap_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn::UnitTakeover {

namespace {
// Finds wanted units that already belong to another open incident and asks whether to move them.
// boundElsewhere() does the filtering, and ask() builds one line of text per unit found. If there
// is none, ask() answers without a dialog; otherwise it suspends until the dialog closes and maps
// the result to an Answer. Moving the units is left to the caller.
const char* const kTitle = "Fahrzeuge umsetzen?";
const char* const kBoundLine = "%1 ist Einsatz %2 zugeordnet.";
const char* const kQuestion = "Umsetzen?";
const char* const kCancel = "ABBRECHEN";
const char* const kLeave = "NICHT UMSETZEN";
const char* const kMove = "UMSETZEN";

// Must differ from OverlayDialog's Accepted and Rejected, since the three buttons are told apart
// by this number alone.
constexpr int kLeaveResult = 2;

// Null when the id is unknown or the incident is closed. The pointer leads into the given list, so
// it is valid only as long as that list lives unchanged.
const Incident* openIncident(const QList<Incident>& incidents, const QString& id) {
    for (const Incident& incident : incidents)
        if (incident.id == id && incident.status != IncidentStatus::Closed)
            return &incident;
    return nullptr;
}
} // namespace

QList<Unit> boundElsewhere(const QList<Unit>& wanted, const QList<Incident>& incidents,
                           const QString& incidentId) {
    QList<Unit> bound;
    for (const Unit& unit : wanted) {
        // Skips units without an incident and those already bound to the incident in question,
        // which need no move.
        if (!unit.assignedIncidentId || unit.assignedIncidentId->isEmpty() ||
            *unit.assignedIncidentId == incidentId)
            continue;
        // A unit that still names a closed or unknown incident counts as free.
        if (openIncident(incidents, *unit.assignedIncidentId))
            bound.append(unit);
    }
    return bound;
}

// The lists and the id are taken by value, so the coroutine frame owns them and they survive a
// suspension.
QCoro::Task<Answer> ask(QWidget* anchor, QList<Unit> wanted, QList<Incident> incidents, QString incidentId) {
    QStringList lines;
    // The lookup cannot give null here: boundElsewhere() kept just the units whose incident it
    // found open in this same list. Passing both texts in one arg() call keeps a percent sign in a
    // callsign from being taken as a placeholder.
    for (const Unit& unit : boundElsewhere(wanted, incidents, incidentId))
        lines.append(
            S(kBoundLine)
                .arg(unit.callsign, openIncident(incidents, *unit.assignedIncidentId)->incidentNumber));
    if (lines.isEmpty())
        co_return Answer::Move;
    auto* dialog = new OverlayDialog(anchor);
    dialog->setObjectName(QStringLiteral("unitTakeover"));
    dialog->setTitle(S(kTitle), QStringLiteral("swap_horiz"), Palette::alarmRed);
    auto* message = new QLabel(dialog->contentWidget());
    message->setObjectName(QStringLiteral("takeoverMessage"));
    WrapText::set(message, lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + S(kQuestion));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->contentLayout()->addWidget(message);
    dialog->setContentWidth(440);
    QPushButton* cancel = dialog->addAction(S(kCancel), OverlayDialog::ActionStyle::Text,
                                            Palette::neutralGrey, OverlayDialog::Rejected);
    // Between the two: the new incident without the units that are bound elsewhere.
    dialog->addAction(S(kLeave), OverlayDialog::ActionStyle::Text, Palette::neutralGrey, kLeaveResult);
    dialog->addAction(S(kMove), OverlayDialog::ActionStyle::Filled, Palette::alarmRed,
                      OverlayDialog::Accepted);
    // Focus starts on the button that changes nothing.
    dialog->setInitialFocus(cancel);
    const int result = co_await dialog->exec();
    if (result == OverlayDialog::Accepted)
        co_return Answer::Move;
    // Any result other than the two named ones, not just the cancel button's, counts as Cancel.
    co_return result == kLeaveResult ? Answer::Leave : Answer::Cancel;
}

} // namespace talvorn::UnitTakeover
