// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/hall_display/hall_projection.h"

#include <QJsonArray>
#include <algorithm>

namespace talvorn::HallProjection {

namespace {

// The line the state store writes when an incident is alarmed.
const QString kActivatedLine = QStringLiteral("Einsatz übernommen / gestartet.");

// HexRgb leaves out the alpha part: 0xFF2ECC71 becomes "#2ecc71".
QString colorName(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// The stripe of a unit card: green when free, yellow while busy, red out of service.
QColor accentOf(FmsStatus s) {
    switch (s) {
    case FmsStatus::Status1ReadyRadio:
    case FmsStatus::Status2ReadyStation:
        return QColor(0xFF2ECC71);
    case FmsStatus::Status3Assigned:
    case FmsStatus::Status4OnScene:
    case FmsStatus::Status5RequestSpeak:
        return QColor(0xFFF1C40F);
    // Leaves the switch for the red below, which also serves a value outside the enumeration.
    case FmsStatus::Status6OutOfService:
        break;
    }
    return QColor(0xFFE74C3C);
}

// Milliseconds since 1970 stay exact in a double, which holds whole numbers up to 2^53. An invalid
// time becomes null.
QJsonValue msOrNull(const QDateTime& t) {
    return t.isValid() ? QJsonValue(static_cast<double>(t.toMSecsSinceEpoch())) : QJsonValue();
}

// Sorts its own copy, so the caller's order stays; units with equal callsigns keep their order.
QList<Unit> sortedByCallsign(QList<Unit> units) {
    std::stable_sort(units.begin(), units.end(),
                     [](const Unit& a, const Unit& b) { return a.callsign < b.callsign; });
    return units;
}

// The pointer leads into the caller's list and holds only as long as that list is unchanged. Null
// stands for an unknown id as well as for an incident that is not active.
const Incident* activeIncident(const QList<Incident>& incidents, const QString& id) {
    for (const Incident& i : incidents)
        if (i.id == id)
            return i.status == IncidentStatus::Active ? &i : nullptr;
    return nullptr;
}

// When the incident was alarmed: its latest alarm line, else its first line.
QDateTime alarmedAt(const Incident& incident) {
    // Walks from the end, so with alarm lines at 10:00 and then 10:20 the result is 10:20.
    for (auto it = incident.timeline.crbegin(); it != incident.timeline.crend(); ++it)
        if (it->message == kActivatedLine)
            return it->timestamp;
    // The earliest valid time is searched for, whatever the order of the entries. Without one the
    // result is invalid and msOrNull sends null.
    QDateTime first;
    for (const TimelineEntry& e : incident.timeline)
        if (e.timestamp.isValid() && (!first.isValid() || e.timestamp < first))
            first = e.timestamp;
    return first;
}

QJsonObject unitCard(const Unit& u, const QList<Incident>& incidents) {
    const FmsStatus s = u.currentStatus;
    // An assigned unit still in status 1 or 2 does not count as busy, so its card carries null for
    // since.
    const bool busy = u.assignedIncidentId.has_value() && s != FmsStatus::Status1ReadyRadio &&
                      s != FmsStatus::Status2ReadyStation;
    // A QJsonValue starts as null, so the key is still sent when the unit has no active incident.
    QJsonValue incidentBox;
    if (u.assignedIncidentId)
        if (const Incident* i = activeIncident(incidents, *u.assignedIncidentId))
            incidentBox = i->incidentNumber + QStringLiteral(" | ") + i->keyword;
    return QJsonObject{
        {QStringLiteral("callsign"), u.callsign},
        {QStringLiteral("vehicleType"), u.vehicleType},
        {QStringLiteral("status"), statusNumber(s)},
        {QStringLiteral("statusText"),
         QStringLiteral("STATUS %1 - %2").arg(statusNumber(s)).arg(label(s).toUpper())},
        {QStringLiteral("statusColor"), colorName(color(s))},
        {QStringLiteral("accent"), colorName(accentOf(s))},
        {QStringLiteral("since"), busy ? msOrNull(u.statusTimestamp) : QJsonValue()},
        {QStringLiteral("incident"), incidentBox},
        {QStringLiteral("speech"), s == FmsStatus::Status5RequestSpeak},
    };
}

} // namespace

// serverTime counts milliseconds in UTC, utcOffset seconds: 7200 for a zone two hours ahead. A
// receiver can thus work out the server's local time without knowing its zone.
void addTime(QJsonObject& message, const QDateTime& now) {
    message.insert(QStringLiteral("serverTime"), static_cast<double>(now.toMSecsSinceEpoch()));
    message.insert(QStringLiteral("utcOffset"), now.offsetFromUtc());
}

// Returns an empty object when the incident is not active, which state() takes as the sign to skip
// the card. Units are listed by their present assignment: one added since the alarm appears, one
// released since is missing.
QJsonObject alarmCard(const HallAlarm& alarm, const QList<Unit>& units, const QList<Incident>& incidents) {
    const Incident* incident = activeIncident(incidents, alarm.incidentId);
    if (!incident)
        return {};
    QJsonArray alerted;
    for (const Unit& u : sortedByCallsign(units))
        if (u.assignedIncidentId == alarm.incidentId)
            alerted.append(QJsonObject{{QStringLiteral("callsign"), u.callsign},
                                       {QStringLiteral("vehicleType"), u.vehicleType}});
    return QJsonObject{
        {QStringLiteral("serial"), static_cast<double>(alarm.serial)},
        {QStringLiteral("incidentId"), incident->id},
        {QStringLiteral("number"), incident->incidentNumber},
        {QStringLiteral("keyword"), incident->keyword},
        {QStringLiteral("address"), incident->address},
        {QStringLiteral("units"), alerted},
        {QStringLiteral("followUp"), alarm.followUp},
        {QStringLiteral("raisedAt"), msOrNull(alarm.raisedAt)},
        {QStringLiteral("sound"), alarm.sound ? QJsonValue(*alarm.sound) : QJsonValue()},
    };
}

// Builds the whole picture from the given lists and keeps nothing between calls. now only decides
// which alarms are recent; the message gets its server time from addTime.
QJsonObject state(const QList<Unit>& units, const QList<Incident>& incidents,
                  const QList<HallAlarm>& recentAlarms, const QDateTime& now) {
    QJsonArray unitCards;
    for (const Unit& u : sortedByCallsign(units))
        unitCards.append(unitCard(u, incidents));

    QJsonArray active;
    for (const Incident& i : incidents) {
        if (i.status != IncidentStatus::Active)
            continue;
        active.append(QJsonObject{{QStringLiteral("id"), i.id},
                                  {QStringLiteral("number"), i.incidentNumber},
                                  {QStringLiteral("keyword"), i.keyword},
                                  {QStringLiteral("address"), i.address},
                                  {QStringLiteral("since"), msOrNull(alarmedAt(i))}});
    }

    // One card per incident, from its latest alarm within the card time; the
    // newest four when more are recent.
    QJsonArray cards;
    // Incidents that already have a card. The walk starts at the back, so recentAlarms must be in
    // order from oldest to newest for the latest alarm of an incident to win.
    QStringList carded;
    for (auto it = recentAlarms.crbegin(); it != recentAlarms.crend() && cards.size() < kMostCards; ++it) {
        // An alarm exactly kCardSeconds old is already dropped.
        if (carded.contains(it->incidentId) || it->raisedAt.secsTo(now) >= kCardSeconds)
            continue;
        const QJsonObject card = alarmCard(*it, units, incidents);
        if (card.isEmpty())
            continue;
        // Noted only once a card exists, so a skipped alarm uses up none of the places.
        carded.append(it->incidentId);
        // Prepending undoes the backward walk: alarms A, B, C are met as C, B, A and sent as A, B,
        // C.
        cards.prepend(card);
    }

    return QJsonObject{{QStringLiteral("type"), QStringLiteral("state")},
                       {QStringLiteral("units"), unitCards},
                       {QStringLiteral("incidents"), active},
                       {QStringLiteral("alarms"), cards}};
}

} // namespace talvorn::HallProjection
