// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"
#include "ui/widgets/overlay_dialog.h"

#include <QList>
#include <QStringList>

class QPushButton;

namespace talvorn {

class CheckRow;

// "Kräfte zuweisen": ticks free units for an incident. The ticked ids keep the
// order in which they were ticked.
class UnitAssignmentDialog : public OverlayDialog {
    Q_OBJECT
public:
    // `offered`: the units that may be bound, in list order.
    UnitAssignmentDialog(QWidget* anchor, const Incident& incident, const QList<Unit>& offered);

    // Units of the store that are bound to no incident, whatever their status.
    static QList<Unit> offeredUnits(const QList<Unit>& units);

    QStringList tickedIds() const { return m_ticked; }
    QList<CheckRow*> rows() const { return m_rows; }
    QPushButton* assignButton() const { return m_assign; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QStringList m_ticked;
    QList<CheckRow*> m_rows;
    QPushButton* m_assign = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace talvorn
