// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/status_change.h"
#include "core/model/unit.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvorn {

// What the day report of one date shows, worked out from the records, their
// logs and the status history (which holds the alarms with their units, so
// no log text is read for a figure). Texts are cleaned for print.
struct DayReportContent {
    struct LogRow {
        QDateTime timestamp;
        QString message;
    };
    // A unit past an expected time ("Status 3 überfällig"), from the status history.
    struct OverdueRow {
        QDateTime at;
        QString unit;
        QString text;
    };
    struct IncidentRow {
        QString number;
        QString keyword;
        QString address;
        std::optional<QDateTime> alarmAt;
        std::optional<QDateTime> closedAt;
        // First alarm and follow-ups; an activation recorded before alarms were counts as one.
        int alarms = 0;
        QStringList units; // call signs, in the order they joined
        // From the alarm to the first unit of the incident in status 3 / 4.
        std::optional<qint64> secondsToStatus3;
        std::optional<qint64> secondsToStatus4;
        QList<LogRow> log;         // the day's lines, oldest first
        QList<OverdueRow> overdue; // oldest first
    };
    // One line of the spreadsheet file: a log line or a status change.
    struct Event {
        QDateTime time;
        QString incidentNumber;
        QString unit;
        QString kind;
        QString text;
    };

    QDate day;
    QString orgName; // upper-cased
    QString headerTitle;
    int alarmCount = 0;
    int unitCount = 0;
    int logLineCount = 0;
    QList<IncidentRow> incidents; // in alarm order
    QList<Event> events;          // in time order
    QString versionText;
    QDateTime createdAt;

    // `history`: the status changes recorded on `day`.
    static DayReportContent from(QDate day, const QList<Incident>& incidents, const QList<Unit>& units,
                                 const QList<StatusChange>& history, const QJsonObject& settings,
                                 const QDateTime& createdAt);
};

// The texts both files use.
namespace DayReportText {
// durationText, or "–" for none.
QString optionalDuration(const std::optional<qint64>& seconds);
} // namespace DayReportText

} // namespace talvorn
