// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"
#include "core/outputs/print/direct_printer.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <stdexcept>

namespace talvorn {

// A sheet written to a print file of its own, with the painter that draws it
// again for a printer that takes no PDF. The file is the caller's to remove.
struct PrintableSheet {
    QString file;
    DirectPrinter::PagePainter paint;
};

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
    // The sheet of a probe alarm, marked "PROBEALARM", not archived and not
    // printed. Throws std::runtime_error when it cannot be made.
    virtual QCoro::Task<PrintableSheet> probeSheet(QJsonObject /*settings*/) {
        throw std::runtime_error("keine Alarmdepesche verfügbar");
        co_return PrintableSheet{};
    }
};

} // namespace talvorn
