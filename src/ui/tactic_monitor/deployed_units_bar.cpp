// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/deployed_units_bar.h"

#include "core/model/status_age.h"
#include "core/platform/clock.h"
#include "ui/tactic_monitor/deployed_unit_chip.h"
#include "ui/widgets/flow_layout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows the deployed units as chips in a flow layout, or a short note when there are none.
// setUnits matches chips to units by position, hands the units and expected times to the ticker
// and refreshes the ages; the ticker's callback runs the same refresh. m_chips and m_units run in
// parallel, so the same index must mean the same unit in both.
const QString kHeading = QStringLiteral("EINGESETZTE KRÄFTE");
const QString kNoUnits = QStringLiteral("Keine Fahrzeuge zugewiesen");
} // namespace

// The callback reads m_chips, m_units and m_clock. m_ticker is declared after them, so it is built
// last and destroyed first.
DeployedUnitsBar::DeployedUnitsBar(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_ticker(clock, [this] { updateAges(); }) {
    setObjectName(QStringLiteral("deployedUnits"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(8);

    auto* heading = new QLabel(kHeading, this);
    heading->setObjectName(QStringLiteral("panelHeading"));
    column->addWidget(heading);

    m_empty = new QLabel(kNoUnits, this);
    m_empty->setObjectName(QStringLiteral("mutedText"));
    column->addWidget(m_empty);

    m_chipArea = new QWidget(this);
    m_chipArea->setAccessibleName(kHeading);
    m_flow = new FlowLayout(m_chipArea, 0, 8, 8);
    column->addWidget(m_chipArea);
    m_chipArea->hide();
}

void DeployedUnitsBar::updateAges() {
    // One reading of the clock serves all chips, so their ages and marks refer to the same moment.
    const QDateTime now = m_clock.now();
    const OverdueRule& rule = m_ticker.rule();
    for (qsizetype i = 0; i < m_chips.size() && i < m_units.size(); ++i) {
        const Unit& u = m_units.at(i);
        // Several watches can be overdue at once; the mark's text names the first in the list.
        const QList<OverdueRule::Watch> late = rule.overdue(u, now);
        m_chips.at(i)->setAge(StatusAge::text(u.statusTimestamp, now), rule.level(u, now),
                              late.isEmpty() ? QString() : OverdueRule::markText(late.first().kind));
    }
}

void DeployedUnitsBar::setUnits(const QList<Unit>& units, const ExpectedTimes& times) {
    const auto count = units.size();
    for (qsizetype i = 0; i < count; ++i) {
        const Unit& u = units.at(i);
        // With three chips and five units, three are relabelled and two created; going back to
        // three deletes the last two.
        if (i < m_chips.size()) {
            m_chips.at(i)->setUnit(u.callsign, u.currentStatus);
            continue;
        }
        auto* chip = new DeployedUnitChip(u.callsign, u.currentStatus, m_chipArea);
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
    while (m_chips.size() > count) {
        DeployedUnitChip* chip = m_chips.takeLast();
        m_flow->removeWidget(chip);
        delete chip;
    }
    m_empty->setVisible(count == 0);
    m_chipArea->setVisible(count > 0);
    // Stored before updateAges, which reads the units from this member and the rule from the
    // ticker.
    m_units = units;
    m_ticker.follow(m_units, times);
    updateAges();
}

} // namespace talvorn
