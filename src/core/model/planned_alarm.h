// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace talvorn {
class JsonWriter;

// A prepared incident that the master alarms by itself at a set minute.
struct PlannedAlarm {
    QString incidentId;
    QDateTime plannedAt; // local time, whole minutes

    QJsonObject toMap() const;
    // The same keys in the same order as toMap.
    void writeJson(JsonWriter& w) const;
    // Throws RecordFormatError for a missing id or a time that is no date-time.
    static PlannedAlarm fromMap(const QJsonObject& map);

    // The minute a time falls in: seconds and milliseconds dropped.
    static QDateTime wholeMinute(const QDateTime& time);

    bool operator==(const PlannedAlarm&) const = default;
};

} // namespace talvorn
