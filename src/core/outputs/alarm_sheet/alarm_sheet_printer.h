// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

namespace talvorn {

// Builds, archives and prints the alarm dispatch sheet. Never raises: every
// failure is logged by the implementation.
class AlarmSheetPrinter {
public:
    virtual ~AlarmSheetPrinter() = default;
    virtual QCoro::Task<> printAlarmFax(Incident incident, QList<Unit> units, QJsonObject settings) = 0;
    // The sheet of a follow-up alarm, marked as one; by default the same as the first.
    virtual QCoro::Task<> printFollowUpFax(Incident incident, QList<Unit> units, QJsonObject settings) {
        return printAlarmFax(std::move(incident), std::move(units), std::move(settings));
    }
    // One test sheet, not archived, to the printers chosen in the settings
    // whether or not sheets are switched on. Answers how many printers took the job.
    virtual QCoro::Task<int> printTestSheet(QJsonObject settings) = 0;
};

} // namespace talvorn
