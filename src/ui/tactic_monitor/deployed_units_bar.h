// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/unit.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace talvorn {

class DeployedUnitChip;
class FlowLayout;

// "EINGESETZTE KRÄFTE" and the units deployed to the incident as chips, in
// the order given; "Keine Fahrzeuge zugewiesen" while there are none.
class DeployedUnitsBar : public QWidget {
    Q_OBJECT
public:
    explicit DeployedUnitsBar(QWidget* parent = nullptr);

    // Chips are kept and relabelled, so a push that changes a status costs no new widgets.
    void setUnits(const QList<Unit>& units);
    QList<DeployedUnitChip*> chips() const { return m_chips; }
    QLabel* emptyText() const { return m_empty; }

private:
    QLabel* m_empty;
    QWidget* m_chipArea;
    FlowLayout* m_flow;
    QList<DeployedUnitChip*> m_chips;
};

} // namespace talvorn
