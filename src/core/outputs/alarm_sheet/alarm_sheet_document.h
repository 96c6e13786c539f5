// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"
#include "core/outputs/documents/document_fonts.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace talvorn {

// Everything printed on one alarm dispatch sheet, already cleaned and with
// the defaults applied.
struct AlarmSheetContent {
    struct UnitRow {
        QString callsign;
        QString vehicleType;
    };

    QString orgName; // upper-cased
    QString headerTitle;
    QString incidentNumber;
    QString keyword; // upper-cased
    QString address;
    QString signalLine;
    QString signalExplanation;
    QString reporter;
    QString radioChannel;
    QString remarks;
    QList<UnitRow> units;
    QString callback;
    QString versionText;
    QDateTime alarmTime;
    // A follow-up alarm's sheet: headed "NACHALARMIERUNG" instead of "ALARMDEPESCHE".
    bool followUp = false;

    static AlarmSheetContent from(const Incident& incident, const QList<Unit>& units,
                                  const QJsonObject& settings, const QList<RadioChannel>& channels,
                                  const QDateTime& alarmTime);
    // A sheet without an incident, marked as a test in its largest line: the
    // printers and the three texts from the settings can be checked before the day.
    static AlarmSheetContent testPage(const QJsonObject& settings, const QDateTime& printTime);
    // The sheet of "Alarmkette prüfen": a whole alarm's look, marked as a probe.
    static AlarmSheetContent probePage(const QJsonObject& settings, const QDateTime& printTime);
};

// The one-page A4 "ALARMDEPESCHE". Pure: safe to run on a worker thread once
// the fonts are loaded.
namespace AlarmSheetDocument {

// Smallest font the unit table shrinks to before rows are left out.
inline constexpr qreal kMinUnitFont = 7.0;

QString signalLine(IncidentPriority priority);
QString signalExplanation(IncidentPriority priority);

QByteArray render(const AlarmSheetContent& content, const DocumentFonts& fonts);
// The same page drawn onto a device set up for A4 without margins (a printer).
void paintOn(const AlarmSheetContent& content, const DocumentFonts& fonts, QPagedPaintDevice& device);

} // namespace AlarmSheetDocument
} // namespace talvorn
