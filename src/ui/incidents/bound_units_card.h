// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/unit.h"
#include "ui/incidents/detail_card.h"

#include <QList>

namespace talvorn {

// "Zugeordnete Einheiten ({n})": the units bound to the incident with their
// status, or a note that there are none.
class BoundUnitsCard : public DetailCard {
    Q_OBJECT
public:
    explicit BoundUnitsCard(QWidget* parent = nullptr);
    void setUnits(const QList<Unit>& units);

private:
    QWidget* m_rows;
};

} // namespace talvorn
