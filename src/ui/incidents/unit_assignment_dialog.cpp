// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/unit_assignment_dialog.h"

#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/material_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Lets the user tick units for an incident and hands back their ids. offeredUnits() filters the
// units that are free, and the constructor turns the list it is given into one check row per unit.
// Each toggle updates m_ticked, which the caller reads through tickedIds() after the dialog was
// accepted. Nothing is written to an incident or a unit here.
const char* const kTitle = "Kräfte zuweisen: %1";
const char* const kNote =
    "Wähle die Einsatzkräfte für diesen Einsatz aus. Der Einsatz wird noch NICHT gestartet.";
const char* const kNoUnits = "Keine freien Einsatzkräfte verfügbar.";
const char* const kSubtitle = "%1 | Status %2";
const char* const kCancel = "Abbrechen";
const char* const kAssign = "FAHRZEUGE ZUWEISEN";
constexpr int kWidth = 450;

} // namespace

// A missing incident id and an empty one both count as free. The test for a missing id comes first
// because the optional may be dereferenced only when it holds a value. The input order is kept.
QList<Unit> UnitAssignmentDialog::offeredUnits(const QList<Unit>& units) {
    QList<Unit> free;
    for (const Unit& u : units)
        if (!u.assignedIncidentId || u.assignedIncidentId->isEmpty())
            free.append(u);
    return free;
}

UnitAssignmentDialog::UnitAssignmentDialog(QWidget* anchor, const Incident& incident,
                                           const QList<Unit>& offered)
    : OverlayDialog(anchor) {
    setTitle(S(kTitle).arg(incident.incidentNumber));
    setContentWidth(kWidth);

    auto* note = new QLabel(S(kNote), contentWidget());
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
    contentLayout()->addWidget(note);
    contentLayout()->addSpacing(8);

    // The text takes the place of the rows; both buttons are still added below, and tickedIds()
    // stays empty.
    if (offered.isEmpty()) {
        auto* empty = new QLabel(S(kNoUnits), contentWidget());
        empty->setObjectName(QStringLiteral("emptyText"));
        QFont f = empty->font();
        f.setBold(true);
        empty->setFont(f);
        contentLayout()->addWidget(empty);
    }
    for (const Unit& u : offered) {
        auto* row = new CheckRow(
            u.callsign, S(kSubtitle).arg(u.vehicleType).arg(statusNumber(u.currentStatus)), contentWidget());
        // The unit's id as object name makes a row findable by its unit.
        row->setObjectName(u.id);
        QFont f = row->font();
        f.setBold(true);
        row->setFont(f);
        // Copied for the lambda, which runs long after the loop and the constructor have ended,
        // when the offered list may be gone.
        const QString id = u.id;
        connect(row, &QCheckBox::toggled, this, [this, id](bool checked) {
            // Removing first keeps each id in the list at most once, and a unit ticked again moves
            // to the end: tick A, tick B, untick A, tick A gives B, A.
            m_ticked.removeAll(id);
            if (checked)
                m_ticked.append(id);
        });
        contentLayout()->addWidget(row);
        // Same order as the offered list, unlike m_ticked, which follows the clicks.
        m_rows.append(row);
    }

    m_cancel = addAction(S(kCancel), ActionStyle::Text, Palette::neutralGrey, Rejected);
    m_assign = addAction(S(kAssign), ActionStyle::Filled, Palette::assignYellow, Accepted);
    m_assign->setIcon(MaterialIcon::icon(QStringLiteral("check"), Qt::white, 18));
    m_assign->setIconSize(QSize(18, 18));
}

} // namespace talvorn
