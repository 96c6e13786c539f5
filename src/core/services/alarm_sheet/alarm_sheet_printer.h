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
};

} // namespace talvorn
