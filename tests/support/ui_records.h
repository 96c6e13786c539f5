/*
 * Builds filled-in model records for screen tests, so that a test names just the fields it cares
 * about and the rest get fixed, plausible values. A new id is drawn on each call, so records are
 * linked by passing the id of one result into the next call, for example a made incident's id as a
 * unit's incidentId.
 */
#pragma once

#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QDateTime>
#include <QUuid>

namespace talvorn::test {

// Small records for screen tests; ids are fresh UUIDs unless given.
inline QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

inline Unit makeUnit(const QString& callsign, const QString& vehicleType = QStringLiteral("HLF"),
                     std::optional<QString> incidentId = std::nullopt,
                     FmsStatus status = FmsStatus::Status2ReadyStation) {
    Unit u;
    u.id = newId();
    u.callsign = callsign;
    u.vehicleType = vehicleType;
    u.currentStatus = status;
    // A fixed local time instead of the current one keeps the record the same on every run.
    u.statusTimestamp = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
    u.strength = UnitStrength{9, 0, 4};
    u.assignedIncidentId = std::move(incidentId);
    return u;
}

inline Incident makeIncident(const QString& number, const QString& keyword,
                             IncidentStatus status = IncidentStatus::Dispatched,
                             IncidentPriority priority = IncidentPriority::Medium) {
    Incident i;
    i.id = newId();
    i.incidentNumber = number;
    i.keyword = keyword;
    i.address = QStringLiteral("Hauptstraße 1, Musterstadt");
    i.reporter = QStringLiteral("Anrufer");
    i.remarks = QString();
    i.priority = priority;
    i.status = status;
    return i;
}

inline RadioChannel makeChannel(const QString& name, std::optional<QString> incidentId = std::nullopt) {
    // Filled by position: the values must stay in the order in which RadioChannel declares its
    // fields.
    return RadioChannel{newId(), name, std::move(incidentId)};
}

inline AlarmLoop makeLoop(const QString& name, const QStringList& unitIds, const QString& remarks = {}) {
    AlarmLoop l;
    l.id = newId();
    l.name = name;
    l.remarks = remarks;
    l.targetUnitIds = unitIds;
    return l;
}

} // namespace talvorn::test
