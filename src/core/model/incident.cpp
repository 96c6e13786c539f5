// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/incident.h"

#include "core/json/json_writer.h"
#include "core/model/map_reader.h"
#include "core/model/record_error.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>

namespace talvorn {

using maps::optionalNumber;
using maps::optionalText;
using maps::requireText;

// Copies, writes and reads incidents. A change set is laid over a full copy, so fields it leaves
// empty, and those it can't name, such as the id and the timeline, keep their old values. Output
// exists twice, as a JSON object and as a direct stream, and both must use the same keys and value
// forms because fromMap is their counterpart. Reading throws on missing or wrongly typed required
// fields, but repairs softer problems such as unknown enum names or an unusable position.
Incident Incident::copyWith(const Changes& c) const {
    Incident i = *this;
    if (c.keyword)
        i.keyword = *c.keyword;
    if (c.address)
        i.address = *c.address;
    if (c.priority)
        i.priority = *c.priority;
    if (c.reporter)
        i.reporter = *c.reporter;
    if (c.remarks)
        i.remarks = *c.remarks;
    if (c.status)
        i.status = *c.status;
    // An empty optional already means "unchanged", so removal needs its own flag. The flag wins
    // when a new channel is given as well.
    if (c.clearRadioChannel)
        i.radioChannelId.reset();
    else if (c.radioChannelId)
        i.radioChannelId = c.radioChannelId;
    if (c.assignedUnits)
        i.assignedUnits = *c.assignedUnits;
    // Both coordinates are set or removed together, which keeps the rule that there is never just
    // one. Values given here are not range-checked; dropInvalidPosition does that for read
    // records.
    if (c.clearPosition) {
        i.latitude.reset();
        i.longitude.reset();
    } else if (c.position) {
        i.latitude = c.position->first;
        i.longitude = c.position->second;
    }
    return i;
}

void Incident::dropInvalidPosition() {
    // hasPosition() comes first so that neither optional is read while empty. The comparisons are
    // negated on purpose: NaN fails "<= 90.0" and is dropped, whereas "> 90.0" would let it pass.
    // The limits themselves, 90 and 180, are valid.
    if (!hasPosition() || !(std::abs(*latitude) <= 90.0) || !(std::abs(*longitude) <= 180.0)) {
        latitude.reset();
        longitude.reset();
    }
}

// A default QJsonValue is JSON null, so an empty field keeps its key in the map; optionalText and
// optionalNumber read that null back as none.
static QJsonValue orNull(const std::optional<QString>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}
static QJsonValue orNull(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonObject Incident::toMap() const {
    QJsonArray tl;
    for (const auto& e : timeline)
        tl.append(e.toMap());
    QJsonArray us;
    for (const auto& u : assignedUnits)
        us.append(u.toMap());
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("incidentNumber"), incidentNumber},
        {QStringLiteral("keyword"), keyword},
        {QStringLiteral("address"), address},
        {QStringLiteral("priority"), name(priority)},
        {QStringLiteral("reporter"), reporter},
        {QStringLiteral("remarks"), remarks},
        {QStringLiteral("status"), name(status)},
        {QStringLiteral("radioChannelId"), orNull(radioChannelId)},
        {QStringLiteral("timeline"), tl},
        {QStringLiteral("assignedUnits"), us},
        {QStringLiteral("weatherTemp"), orNull(weatherTemp)},
        {QStringLiteral("weatherWindSpeed"), orNull(weatherWindSpeed)},
        {QStringLiteral("weatherWindDir"), orNull(weatherWindDir)},
        {QStringLiteral("weatherCondition"), orNull(weatherCondition)},
        {QStringLiteral("latitude"), orNull(latitude)},
        {QStringLiteral("longitude"), orNull(longitude)},
    };
}

// Streams the record without building a QJsonObject first. A field added here must be added to
// toMap and fromMap too, or the forms drift apart.
void Incident::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"id");
    w.value(id);
    w.key(u"incidentNumber");
    w.value(incidentNumber);
    w.key(u"keyword");
    w.value(keyword);
    w.key(u"address");
    w.value(address);
    w.key(u"priority");
    w.value(name(priority));
    w.key(u"reporter");
    w.value(reporter);
    w.key(u"remarks");
    w.value(remarks);
    w.key(u"status");
    w.value(name(status));
    w.key(u"radioChannelId");
    w.value(radioChannelId);
    w.key(u"timeline");
    w.beginArray();
    for (const auto& e : timeline)
        e.writeJson(w);
    w.endArray();
    w.key(u"assignedUnits");
    w.beginArray();
    for (const auto& u : assignedUnits)
        u.writeJson(w);
    w.endArray();
    w.key(u"weatherTemp");
    w.value(weatherTemp);
    w.key(u"weatherWindSpeed");
    w.value(weatherWindSpeed);
    w.key(u"weatherWindDir");
    w.value(weatherWindDir);
    w.key(u"weatherCondition");
    w.value(weatherCondition);
    w.key(u"latitude");
    w.value(latitude);
    w.key(u"longitude");
    w.value(longitude);
    w.endObject();
}

Incident Incident::fromMap(const QJsonObject& map, const QDateTime& readAt,
                           const QList<TimelineEntry>* loadedTimeline, const QList<Unit>* loadedUnits) {
    Incident i;
    i.id = requireText(map, QLatin1StringView("id"));
    i.incidentNumber = requireText(map, QLatin1StringView("incidentNumber"));
    i.keyword = requireText(map, QLatin1StringView("keyword"));
    i.address = requireText(map, QLatin1StringView("address"));
    i.reporter = requireText(map, QLatin1StringView("reporter"));
    i.remarks = requireText(map, QLatin1StringView("remarks"));
    // A missing or non-text priority throws, while a text that is no known name becomes Medium.
    // The status below works the same way, with Dispatched as its fallback.
    i.priority =
        priorityFromName(requireText(map, QLatin1StringView("priority"))).value_or(IncidentPriority::Medium);
    i.status = incidentStatusFromName(requireText(map, QLatin1StringView("status")))
                   .value_or(IncidentStatus::Dispatched);
    i.radioChannelId = optionalText(map, QLatin1StringView("radioChannelId"));
    i.weatherWindDir = optionalText(map, QLatin1StringView("weatherWindDir"));
    i.weatherCondition = optionalText(map, QLatin1StringView("weatherCondition"));
    i.weatherTemp = optionalNumber(map, QLatin1StringView("weatherTemp"));
    i.weatherWindSpeed = optionalNumber(map, QLatin1StringView("weatherWindSpeed"));
    i.latitude = optionalNumber(map, QLatin1StringView("latitude"));
    i.longitude = optionalNumber(map, QLatin1StringView("longitude"));
    // Must follow the reading of both coordinates: a record with only a latitude ends up with no
    // position rather than half of one.
    i.dropInvalidPosition();

    const QJsonValue tl = map.value(QLatin1StringView("timeline"));
    // An array in the map wins even when it is empty, leaving no entries. Only when the key is
    // missing, null or not an array does the loaded list step in, and without one the timeline
    // stays empty.
    if (tl.isArray()) {
        for (const QJsonValue& v : tl.toArray()) {
            if (!v.isObject())
                throw RecordFormatError("key \"timeline\" holds a value that is not a map");
            i.timeline.append(TimelineEntry::fromMap(v.toObject()));
        }
    } else if (loadedTimeline) {
        i.timeline = *loadedTimeline;
    }
    const QJsonValue us = map.value(QLatin1StringView("assignedUnits"));
    if (us.isArray()) {
        for (const QJsonValue& v : us.toArray()) {
            // One element that is not a map rejects the whole incident instead of being skipped,
            // so units don't vanish unnoticed.
            if (!v.isObject())
                throw RecordFormatError("key \"assignedUnits\" holds a value that is not a map");
            i.assignedUnits.append(Unit::fromMap(v.toObject(), readAt));
        }
    } else if (loadedUnits) {
        i.assignedUnits = *loadedUnits;
    }
    return i;
}

} // namespace talvorn
