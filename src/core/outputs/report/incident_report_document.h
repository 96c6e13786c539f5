// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"
#include "core/outputs/documents/document_fonts.h"
#include "core/outputs/report/incident_report_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace talvorn {

// Everything printed in one incident report, already cleaned and with the
// defaults applied.
struct IncidentReportContent {
    struct UnitRow {
        QString callsign;
        QString vehicleType;
    };
    struct LogRow {
        QDateTime timestamp;
        QString message;
    };

    QString orgName; // upper-cased
    QString headerTitle;
    QString incidentNumber;
    QString keyword;
    QString address;
    QString reporter;
    QString radioChannel;
    QString remarks; // empty: no remarks line
    QList<UnitRow> units;
    QList<LogRow> log;
    QString versionText;
    QDateTime createdAt;

    static IncidentReportContent from(const Incident& incident, const QList<ProtocolEntry>& protocol,
                                      const QJsonObject& settings, const QList<Unit>& units,
                                      const QList<RadioChannel>& channels, const QDateTime& createdAt);
};

// The multi-page "OFFIZIELLER EINSATZBERICHT". Pure: safe to run on a worker
// thread once the fonts are loaded.
namespace IncidentReportDocument {
QByteArray render(const IncidentReportContent& content, const DocumentFonts& fonts);
} // namespace IncidentReportDocument

} // namespace talvorn
