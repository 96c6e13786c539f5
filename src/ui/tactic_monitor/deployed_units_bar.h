// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/overdue_rule.h"
#include "core/model/unit.h"
#include "core/state/status_age_ticker.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace talvorn {

class Clock;
class DeployedUnitChip;
class FlowLayout;

// "EINGESETZTE KRÄFTE" and the units deployed to the incident as chips, in
// the order given; "Keine Fahrzeuge zugewiesen" while there are none.
class DeployedUnitsBar : public QWidget {
    Q_OBJECT
public:
    // The chips' ages tick on `clock`.
    explicit DeployedUnitsBar(Clock& clock, QWidget* parent = nullptr);

    // Chips are kept and relabelled, so a push that changes a status costs no new widgets.
    void setUnits(const QList<Unit>& units, const ExpectedTimes& times = {});
    QList<DeployedUnitChip*> chips() const { return m_chips; }
    QLabel* emptyText() const { return m_empty; }

private:
    QLabel* m_empty;
    QWidget* m_chipArea;
    FlowLayout* m_flow;
    QList<DeployedUnitChip*> m_chips;
    QList<Unit> m_units;
    Clock& m_clock;
    StatusAgeTicker m_ticker;

    void updateAges();
};

} // namespace talvorn
