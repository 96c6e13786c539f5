// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace talvorn {

// What one unit card on the alarm monitor shows, apart from the running
// duration, which only secondLine() adds for a given moment.
struct UnitCardContent {
    QString unitId;
    QString callsign;
    QString vehicleType;
    // UnitStatusRules::isBusy: the card counts "seit".
    bool busy = false;
    QDateTime statusSince;
    // "{incidentNumber} | {keyword}" while the unit's incident is active.
    std::optional<QString> incidentBox;
    QString statusLine; // "STATUS 3 - EINSATZ ÜBERNOMMEN"
    QColor statusColor;
    QColor accent;
    bool requestsSpeech = false; // status 5: the blinking telephone

    static UnitCardContent of(const Unit& unit, const QHash<QString, Incident>& incidentsById);

    QString secondLine(const QDateTime& now) const;

    bool operator==(const UnitCardContent&) const = default;
};

} // namespace talvorn
