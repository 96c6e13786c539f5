// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/timeline_entry.h"

#include "core/json/json_writer.h"
#include "core/model/date_time.h"
#include "core/model/map_reader.h"
#include "core/model/record_error.h"

namespace talvorn {

// Converts a log entry to JSON and back, with the time as ISO text; the two writers give the same
// four keys, and the reader asks for each of them as required text.
QJsonObject TimelineEntry::toMap() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("incidentId"), incidentId},
                       {QStringLiteral("timestamp"), toIsoText(timestamp)},
                       {QStringLiteral("message"), message}};
}

void TimelineEntry::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"id");
    w.value(id);
    w.key(u"incidentId");
    w.value(incidentId);
    w.key(u"timestamp");
    w.value(toIsoText(timestamp));
    w.key(u"message");
    w.value(message);
    w.endObject();
}

TimelineEntry TimelineEntry::fromMap(const QJsonObject& map) {
    TimelineEntry e;
    e.id = maps::requireText(map, QLatin1StringView("id"));
    e.incidentId = maps::requireText(map, QLatin1StringView("incidentId"));
    // Kept in its own variable so that the error below can quote the text that failed to parse.
    const QString ts = maps::requireText(map, QLatin1StringView("timestamp"));
    const auto parsed = parseIsoDateTime(ts);
    // An unreadable time is refused here, not replaced by a substitute as Unit::fromMap does with
    // its status time.
    if (!parsed)
        throw RecordFormatError("key \"timestamp\" is not a date-time: " + ts.toStdString());
    e.timestamp = *parsed;
    e.message = maps::requireText(map, QLatin1StringView("message"));
    return e;
}

} // namespace talvorn
