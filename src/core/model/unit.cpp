// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/unit.h"

#include "core/json/json_writer.h"
#include "core/model/date_time.h"
#include "core/model/map_reader.h"

#include <QJsonValue>
#include <stdexcept>

namespace talvorn {

using maps::optionalNumber;
using maps::optionalText;
using maps::optionalWholeNumber;

// Copies a unit with changes applied and converts units to and from JSON. The copy keeps status
// and status time in step and leaves the original untouched. Both writers produce the same eleven
// keys, with null where an optional value is absent. The reader fills gaps with defaults, so a
// sparse map still yields a usable unit.
Unit Unit::copyWith(const Changes& c) const {
    Unit u = *this;
    // Giving the current status again keeps the old time, so the age goes on counting; statusTime
    // is then not looked at, valid or not.
    if (c.currentStatus && *c.currentStatus != currentStatus) {
        if (!c.statusTime.isValid())
            throw std::invalid_argument("a status change needs the time it happened");
        u.currentStatus = *c.currentStatus;
        u.statusTimestamp = c.statusTime;
    }
    // Clearing wins over an incident id given in the same change, and takes the alarm time with it
    // because that belongs to the binding.
    if (c.clearAssignment) {
        u.assignedIncidentId.reset();
        u.alarmedAt.reset();
    } else if (c.assignedIncidentId)
        u.assignedIncidentId = c.assignedIncidentId;
    // Comes after the clearing, so an alarm time given in the same change is the one that stands.
    if (c.alarmedAt)
        u.alarmedAt = c.alarmedAt;
    return u;
}

// Gives an explicit JSON null for an absent value, so toMap always holds the key. The overloads
// below do the same for numbers and times.
static QJsonValue orNull(const std::optional<QString>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}
static QJsonValue orNull(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}
static QJsonValue orNull(const std::optional<QDateTime>& v) {
    return v ? QJsonValue(toIsoText(*v)) : QJsonValue();
}

QJsonObject Unit::toMap() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("callsign"), callsign},
        {QStringLiteral("vehicleType"), vehicleType},
        {QStringLiteral("currentStatus"), name(currentStatus)},
        {QStringLiteral("statusTimestamp"), toIsoText(statusTimestamp)},
        {QStringLiteral("strength"), strength.toMap()},
        {QStringLiteral("assignedIncidentId"), orNull(assignedIncidentId)},
        {QStringLiteral("latitude"), orNull(latitude)},
        {QStringLiteral("longitude"), orNull(longitude)},
        {QStringLiteral("pagerLoop"), orNull(pagerLoop)},
        {QStringLiteral("alarmedAt"), orNull(alarmedAt)},
    };
}

void Unit::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"id");
    w.value(id);
    w.key(u"callsign");
    w.value(callsign);
    w.key(u"vehicleType");
    w.value(vehicleType);
    w.key(u"currentStatus");
    w.value(name(currentStatus));
    w.key(u"statusTimestamp");
    w.value(toIsoText(statusTimestamp));
    w.key(u"strength");
    strength.writeJson(w);
    w.key(u"assignedIncidentId");
    w.value(assignedIncidentId);
    w.key(u"latitude");
    w.value(latitude);
    w.key(u"longitude");
    w.value(longitude);
    w.key(u"pagerLoop");
    w.value(pagerLoop);
    w.key(u"alarmedAt");
    // The time has to become text first, so the absent case passes an empty optional text, the
    // same type as the other optional texts.
    if (alarmedAt)
        w.value(toIsoText(*alarmedAt));
    else
        w.value(std::optional<QString>());
    w.endObject();
}

Unit Unit::fromMap(const QJsonObject& map, const QDateTime& readAt) {
    Unit u;
    u.id = optionalText(map, QLatin1StringView("id")).value_or(QString());
    u.callsign = optionalText(map, QLatin1StringView("callsign")).value_or(QStringLiteral("Unbekannt"));
    u.vehicleType = optionalText(map, QLatin1StringView("vehicleType")).value_or(QStringLiteral("KFZ"));
    const QJsonValue status = map.value(QLatin1StringView("currentStatus"));
    // A missing status, one that is not text and an unknown name all end as status 2.
    u.currentStatus = status.isString()
                          ? fmsStatusFromName(status.toString()).value_or(FmsStatus::Status2ReadyStation)
                          : FmsStatus::Status2ReadyStation;
    const QJsonValue ts = map.value(QLatin1StringView("statusTimestamp"));
    std::optional<QDateTime> parsed = ts.isString() ? parseIsoDateTime(ts.toString()) : std::nullopt;
    // Without a readable time the status counts as begun at readAt.
    u.statusTimestamp = parsed ? *parsed : readAt;
    const QJsonValue strength = map.value(QLatin1StringView("strength"));
    // A nested object takes precedence; the flat strength columns are read just when there is
    // none, each falling back to 0.
    if (strength.isObject()) {
        u.strength = UnitStrength::fromMap(strength.toObject());
    } else {
        u.strength.total = optionalWholeNumber(map, QLatin1StringView("strength_total")).value_or(0);
        u.strength.agt = optionalWholeNumber(map, QLatin1StringView("strength_agt")).value_or(0);
        u.strength.youth = optionalWholeNumber(map, QLatin1StringView("strength_youth")).value_or(0);
    }
    u.assignedIncidentId = optionalText(map, QLatin1StringView("assignedIncidentId"));
    u.latitude = optionalNumber(map, QLatin1StringView("latitude"));
    u.longitude = optionalNumber(map, QLatin1StringView("longitude"));
    u.pagerLoop = optionalText(map, QLatin1StringView("pagerLoop"));
    const QJsonValue alarmed = map.value(QLatin1StringView("alarmedAt"));
    // No substitute here, unlike the status time: an unreadable alarm time leaves the unit without
    // one.
    u.alarmedAt = alarmed.isString() ? parseIsoDateTime(alarmed.toString()) : std::nullopt;
    return u;
}

} // namespace talvorn
