// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/radio_channel.h"

#include "core/json/json_writer.h"
#include "core/model/map_reader.h"

#include <QJsonValue>

namespace talvorn {

// Turns a radio channel into JSON and back with the same three keys in each direction, keeping the
// difference between a channel bound to an incident and a free one.
QJsonObject RadioChannel::toMap() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("assignedIncidentId"),
                        assignedIncidentId ? QJsonValue(*assignedIncidentId) : QJsonValue()}};
}

void RadioChannel::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"id");
    w.value(id);
    w.key(u"name");
    w.value(name);
    w.key(u"assignedIncidentId");
    // The optional is handed over as it is, so the key is written for a free channel too.
    w.value(assignedIncidentId);
    w.endObject();
}

RadioChannel RadioChannel::fromMap(const QJsonObject& map) {
    RadioChannel c;
    c.id = maps::requireText(map, QLatin1StringView("id"));
    c.name = maps::requireText(map, QLatin1StringView("name"));
    // The one field that may be absent; the channel then reads as free.
    c.assignedIncidentId = maps::optionalText(map, QLatin1StringView("assignedIncidentId"));
    return c;
}

} // namespace talvorn
