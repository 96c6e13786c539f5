// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QDateTime>
#include <QUuid>

namespace talvorn::test {

// Records for tests with plausible values in every field. Ids are fresh UUIDs
// unless a test fixes one; set what a test depends on by name:
//   makeUnit(S("HLF 1"), {.id = "u1", .status = FmsStatus::Status3Assigned})
inline QString newId() {
    // toString would add braces by default; this gives the plain 36-character form.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The default initialisers run again for each options object that leaves a field out, so two units
// built without an id get different ones. Designated initialisers must follow the order of these
// fields, so moving a field breaks callers that name both it and a neighbour.
struct UnitOptions {
    QString id = newId();
    QString type = QStringLiteral("HLF");
    FmsStatus status = FmsStatus::Status2ReadyStation;
    // A fixed local time rather than the clock, so the timestamp is the same in every run.
    QDateTime since = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
    std::optional<QString> incidentId = std::nullopt;
    UnitStrength strength{9, 0, 4};
    std::optional<QDateTime> alarmedAt = std::nullopt;
};

// The options come by value so their strings and optionals can be moved into the unit. A field
// added to UnitOptions has no effect until a line here carries it over.
inline Unit makeUnit(const QString& callsign, UnitOptions o) {
    Unit u;
    u.id = std::move(o.id);
    u.callsign = callsign;
    u.vehicleType = std::move(o.type);
    u.currentStatus = o.status;
    u.statusTimestamp = std::move(o.since);
    u.strength = o.strength;
    u.assignedIncidentId = std::move(o.incidentId);
    u.alarmedAt = std::move(o.alarmedAt);
    return u;
}

// Short form for the common fields; id, time, strength and alarmedAt keep the defaults of
// UnitOptions. The status does not follow from the incident: with incident id "i1" and no status
// given, the unit is assigned to "i1" and still has Status2ReadyStation.
inline Unit makeUnit(const QString& callsign, const QString& vehicleType = QStringLiteral("HLF"),
                     std::optional<QString> incidentId = std::nullopt,
                     FmsStatus status = FmsStatus::Status2ReadyStation) {
    return makeUnit(callsign, {.type = vehicleType, .status = status, .incidentId = std::move(incidentId)});
}

// The address is optional so that a builder can tell "not set" from a chosen text: makeIncident
// and incidentWithId each fill in a different one, and an address set to an empty string stays
// empty.
struct IncidentOptions {
    QString id = newId();
    IncidentStatus status = IncidentStatus::Dispatched;
    IncidentPriority priority = IncidentPriority::Medium;
    std::optional<QString> address = std::nullopt; // else the form's own
    QString reporter = QStringLiteral("Anrufer");
    QString remarks = {};
    std::optional<QString> channel = std::nullopt;
    QList<Unit> units = {}; // they are bound to the incident
    QList<TimelineEntry> timeline = {};
};

inline Incident makeIncident(const QString& number, const QString& keyword, IncidentOptions o) {
    Incident i;
    i.id = std::move(o.id);
    i.incidentNumber = number;
    i.keyword = keyword;
    i.address = o.address.value_or(QStringLiteral("Hauptstraße 1, Musterstadt"));
    i.reporter = std::move(o.reporter);
    i.remarks = std::move(o.remarks);
    i.priority = o.priority;
    i.status = o.status;
    i.radioChannelId = std::move(o.channel);
    // Reads i.id because o.id has been moved from by now. An incident id that a unit already
    // carries is overwritten, while its status stays as given. The units in the options are
    // changed, so a copy the test keeps does not see the binding.
    for (Unit& u : o.units)
        u.assignedIncidentId = i.id;
    i.assignedUnits = std::move(o.units);
    i.timeline = std::move(o.timeline);
    return i;
}

inline Incident makeIncident(const QString& number, const QString& keyword,
                             IncidentStatus status = IncidentStatus::Dispatched,
                             IncidentPriority priority = IncidentPriority::Medium) {
    return makeIncident(number, keyword, {.status = status, .priority = priority});
}

// Store tests refer to records by id: the callsign and number follow from it,
// the address is short, and the crew and status time differ in every part.
inline Unit unitWithId(const QString& id, FmsStatus status = FmsStatus::Status2ReadyStation) {
    return makeUnit(QStringLiteral("Florian ") + id, {.id = id,
                                                      .status = status,
                                                      .since = QDateTime(QDate(2025, 3, 8), QTime(8, 0)),
                                                      .strength = {9, 2, 4}});
}

// The id argument replaces one set in the options. Id "7" gives the number "2025-7" and the
// keyword "B2". The short address has to be filled in before the call, or makeIncident would put
// in its longer one.
inline Incident incidentWithId(const QString& id, IncidentOptions o) {
    o.id = id;
    if (!o.address)
        o.address = QStringLiteral("Hauptstraße 1");
    return makeIncident(QStringLiteral("2025-") + id, QStringLiteral("B2"), std::move(o));
}

inline Incident incidentWithId(const QString& id, QList<Unit> units = {},
                               std::optional<QString> channel = std::nullopt) {
    return incidentWithId(id, {.channel = std::move(channel), .units = std::move(units)});
}

// The values go in by position: id, name, incident id. The incident's own side of the link is
// IncidentOptions::channel, so a test that needs both sides sets both.
inline RadioChannel makeChannel(const QString& name, std::optional<QString> incidentId = std::nullopt) {
    return RadioChannel{newId(), name, std::move(incidentId)};
}

// The id is always fresh, so a test reads it from the returned loop. The unit ids are stored as
// given, without a check that such units exist.
inline AlarmLoop makeLoop(const QString& name, const QStringList& unitIds, const QString& remarks = {}) {
    AlarmLoop l;
    l.id = newId();
    l.name = name;
    l.remarks = remarks;
    l.targetUnitIds = unitIds;
    return l;
}

} // namespace talvorn::test
