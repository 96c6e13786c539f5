#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace talvorn {

// A prepared incident that the master alarms by itself at a set minute.
struct PlannedAlarm {
    QString incidentId;
    QDateTime plannedAt; // local time, whole minutes

    QJsonObject toMap() const;
    // Throws RecordFormatError for a missing id or a time that is no date-time.
    static PlannedAlarm fromMap(const QJsonObject& map);

    // The minute a time falls in: seconds and milliseconds dropped.
    static QDateTime wholeMinute(const QDateTime& time);

    bool operator==(const PlannedAlarm&) const = default;
};

} // namespace talvorn
