// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace talvorn {
class JsonWriter;

// One line of an incident's operations log.
struct TimelineEntry {
    QString id; // creation time in ms since the epoch, decimal text
    QString incidentId;
    QDateTime timestamp;
    QString message;

    QJsonObject toMap() const;
    void writeJson(JsonWriter& w) const;
    static TimelineEntry fromMap(const QJsonObject& map);

    bool operator==(const TimelineEntry&) const = default;
};

} // namespace talvorn
