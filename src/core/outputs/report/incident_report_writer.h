// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace talvorn {

// One line of the report's log table.
struct ProtocolEntry {
    QDateTime timestamp;
    QString sender;
    QString message;
};

// Writes the PDF incident report when an incident is closed.
class IncidentReportWriter {
public:
    virtual ~IncidentReportWriter() = default;
    // The written file, or none on failure. Never raises.
    virtual QCoro::Task<std::optional<QString>> generateAndSaveReport(Incident incident,
                                                                      QList<ProtocolEntry> protocol,
                                                                      QJsonObject settings,
                                                                      QList<Unit> units) = 0;
};

} // namespace talvorn
