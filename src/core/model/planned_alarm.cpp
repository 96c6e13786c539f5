// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/planned_alarm.h"

#include "core/json/json_writer.h"
#include "core/model/date_time.h"
#include "core/model/map_reader.h"
#include "core/model/record_error.h"

namespace talvorn {

// Writes a planned alarm as an incident id and an ISO text, either as a JSON object or streamed,
// and reads it back. Both outputs must keep the same keys. Reading throws when a field is missing
// or the time can't be parsed, and cuts the time to the minute.
QJsonObject PlannedAlarm::toMap() const {
    return QJsonObject{{QStringLiteral("incidentId"), incidentId},
                       {QStringLiteral("plannedAt"), toIsoText(plannedAt)}};
}

void PlannedAlarm::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"incidentId");
    w.value(incidentId);
    w.key(u"plannedAt");
    w.value(toIsoText(plannedAt));
    w.endObject();
}

PlannedAlarm PlannedAlarm::fromMap(const QJsonObject& map) {
    PlannedAlarm p;
    p.incidentId = maps::requireText(map, QLatin1StringView("incidentId"));
    const QString at = maps::requireText(map, QLatin1StringView("plannedAt"));
    const auto parsed = parseIsoDateTime(at);
    if (!parsed)
        throw RecordFormatError("key \"plannedAt\" is not a date-time: " + at.toStdString());
    // Seconds are cut off, not rounded: 14:35:42 becomes 14:35:00.
    p.plannedAt = wholeMinute(*parsed);
    return p;
}

QDateTime PlannedAlarm::wholeMinute(const QDateTime& time) {
    const QTime t = time.time();
    return QDateTime(time.date(), QTime(t.hour(), t.minute()), time.timeSpec());
}

} // namespace talvorn
