// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_projection.h"
#include "core/geo/incident_place.h"

#include "core/model/unit_status_rules.h"

#include <QJsonArray>
#include <algorithm>

namespace talvorn::HallProjection {

namespace {

// Turns units, incidents and recent alarms into the JSON the page draws, copying only chosen
// fields into each object. state() builds the whole message from unitCard() for each unit, one
// object per active incident and the cards of alarmCard(), which can also be called alone for a
// single alarm. Moments travel as milliseconds since the epoch and missing values as JSON null.
// Nothing is kept between calls: the caller passes in `now`, and addTime() adds the clock
// separately, so an unchanged state gives equal JSON and can be compared with the last one.
QString colorName(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// A default QJsonValue is JSON null, so an invalid time is not mistaken for the epoch. JSON
// numbers are doubles, which hold millisecond times exactly up to 2^53.
QJsonValue msOrNull(const QDateTime& t) {
    return t.isValid() ? QJsonValue(static_cast<double>(t.toMSecsSinceEpoch())) : QJsonValue();
}

// Works on its own copy, so the caller's list keeps its order. The stable sort leaves units with
// equal callsigns in their given order, so the same input gives the same message.
QList<Unit> sortedByCallsign(QList<Unit> units) {
    std::stable_sort(units.begin(), units.end(),
                     [](const Unit& a, const Unit& b) { return a.callsign < b.callsign; });
    return units;
}

// The pointer leads into the caller's list and holds only while that list is alive and unchanged.
// The first incident with the id decides: null when it is not active, as for an unknown id.
const Incident* activeIncident(const QList<Incident>& incidents, const QString& id) {
    for (const Incident& i : incidents)
        if (i.id == id)
            return i.status == IncidentStatus::Active ? &i : nullptr;
    return nullptr;
}

// When the incident was alarmed: its latest recorded first alarm, else (alarmed
// before alarms were recorded) its first log line.
QDateTime alarmedAt(const Incident& incident, const QHash<QString, QDateTime>& lastAlarms) {
    if (const auto it = lastAlarms.constFind(incident.id); it != lastAlarms.constEnd())
        return *it;
    // The log is not assumed to be in time order, so every entry is compared. Without a valid
    // timestamp the result stays invalid and "since" becomes null.
    QDateTime first;
    for (const TimelineEntry& e : incident.timeline)
        if (e.timestamp.isValid() && (!first.isValid() || e.timestamp < first))
            first = e.timestamp;
    return first;
}

// The name of the incident's radio channel; null without one or when it was deleted.
QJsonValue channelName(const Incident& incident, const QList<RadioChannel>& channels) {
    if (incident.radioChannelId)
        for (const RadioChannel& c : channels)
            if (c.id == *incident.radioChannelId)
                return c.name;
    return QJsonValue();
}

// The unit's expected times as moments: late from "lateAt", very late from "redAt".
QJsonArray overdueMoments(const Unit& u, const OverdueRule& rule) {
    // Moments are sent instead of a "late" flag, so the message does not change merely because
    // time passes. "redAt" is `since` plus minutes * 120 seconds, twice the watched minutes: a
    // watch of 10 minutes gives 1200 seconds, 20 minutes after `since`.
    QJsonArray moments;
    for (const OverdueRule::Watch& w : rule.watches(u))
        moments.append(
            QJsonObject{{QStringLiteral("text"), OverdueRule::markText(w.kind)},
                        {QStringLiteral("lateAt"), msOrNull(w.due())},
                        {QStringLiteral("redAt"), msOrNull(w.since.addSecs(qint64(w.minutes) * 120))}});
    return moments;
}

QJsonObject unitCard(const Unit& u, const QList<Incident>& incidents, const OverdueRule& rule) {
    const FmsStatus s = u.currentStatus;
    const bool busy = UnitStatusRules::isBusy(u);
    // Stays null when the unit has no incident or its incident is unknown or no longer active, so
    // a unit still assigned to a closed incident shows no box.
    QJsonValue incidentBox;
    if (u.assignedIncidentId)
        if (const Incident* i = activeIncident(incidents, *u.assignedIncidentId))
            incidentBox = i->incidentNumber + QStringLiteral(" | ") + i->keyword;
    // "since" is filled only for a busy unit, while "statusSince" carries the same timestamp
    // whatever the status.
    return QJsonObject{
        {QStringLiteral("callsign"), u.callsign},
        {QStringLiteral("vehicleType"), u.vehicleType},
        {QStringLiteral("status"), statusNumber(s)},
        {QStringLiteral("statusText"),
         QStringLiteral("STATUS %1 - %2").arg(statusNumber(s)).arg(label(s).toUpper())},
        {QStringLiteral("statusColor"), colorName(color(s))},
        {QStringLiteral("accent"), colorName(UnitStatusRules::accent(s))},
        {QStringLiteral("since"), busy ? msOrNull(u.statusTimestamp) : QJsonValue()},
        {QStringLiteral("statusSince"), msOrNull(u.statusTimestamp)},
        {QStringLiteral("overdue"), overdueMoments(u, rule)},
        {QStringLiteral("incident"), incidentBox},
        {QStringLiteral("speech"), s == FmsStatus::Status5RequestSpeak},
    };
}

} // namespace

// The comparison is strict: at exactly kLife the card is gone. An alarm raised after `now` gives a
// negative age and has its card.
bool showsCard(const HallAlarm& alarm, const QDateTime& now) {
    return alarm.raisedAt.msecsTo(now) < AlarmCards::kLife.count();
}

// The offset is in seconds, 7200 for two hours ahead of UTC, and follows the time zone `now`
// carries. Values already stored under these two names are replaced.
void addTime(QJsonObject& message, const QDateTime& now) {
    message.insert(QStringLiteral("serverTime"), static_cast<double>(now.toMSecsSinceEpoch()));
    message.insert(QStringLiteral("utcOffset"), now.offsetFromUtc());
}

QJsonObject alarmCard(const HallAlarm& alarm, const QList<Unit>& units, const QList<Incident>& incidents) {
    const Incident* incident = activeIncident(incidents, alarm.incidentId);
    if (!incident)
        return {};
    // Lists the units assigned at the time of the call, not those alerted when the alarm was
    // raised, so a card built again later can name other units. A unit without an incident never
    // equals the id.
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
        {QStringLiteral("address"), IncidentPlace::printed(*incident)},
        {QStringLiteral("units"), alerted},
        {QStringLiteral("followUp"), alarm.followUp},
        {QStringLiteral("raisedAt"), msOrNull(alarm.raisedAt)},
        {QStringLiteral("sound"), alarm.sound ? QJsonValue(*alarm.sound) : QJsonValue()},
    };
}

QJsonObject state(const QList<Unit>& units, const QList<Incident>& incidents,
                  const QList<HallAlarm>& recentAlarms, const QHash<QString, QDateTime>& lastAlarms,
                  const QDateTime& now, const ExpectedTimes& times, const QList<RadioChannel>& channels) {
    const OverdueRule rule(times);
    QJsonArray unitCards;
    for (const Unit& u : sortedByCallsign(units))
        unitCards.append(unitCard(u, incidents, rule));

    // Incidents keep the order the caller gave them, unlike the units.
    QJsonArray active;
    for (const Incident& i : incidents) {
        if (i.status != IncidentStatus::Active)
            continue;
        active.append(QJsonObject{{QStringLiteral("id"), i.id},
                                  {QStringLiteral("number"), i.incidentNumber},
                                  {QStringLiteral("keyword"), i.keyword},
                                  {QStringLiteral("address"), IncidentPlace::printed(i)},
                                  {QStringLiteral("channel"), channelName(i, channels)},
                                  {QStringLiteral("since"), msOrNull(alarmedAt(i, lastAlarms))}});
    }

    // One card per incident, from its latest alarm within the card time; the
    // newest four when more are recent.
    QJsonArray cards;
    // Incidents that already have a card; their older alarms are passed over.
    QStringList carded;
    // Walks from the back, so `recentAlarms` must be ordered oldest first. With alarms A1, B1, A2
    // of incidents A and B, A2 and B1 get cards and A1 is skipped because A is already carded.
    for (auto it = recentAlarms.crbegin(); it != recentAlarms.crend() && cards.size() < AlarmCards::kMost;
         ++it) {
        if (carded.contains(it->incidentId) || !showsCard(*it, now))
            continue;
        const QJsonObject card = alarmCard(*it, units, incidents);
        // An alarm whose incident is no longer active uses up none of the kMost places.
        if (card.isEmpty())
            continue;
        carded.append(it->incidentId);
        // Found newest first, put in front each time: the page receives the cards oldest first, B1
        // before A2 in the example above.
        cards.prepend(card);
    }

    return QJsonObject{{QStringLiteral("type"), QStringLiteral("state")},
                       {QStringLiteral("units"), unitCards},
                       {QStringLiteral("incidents"), active},
                       {QStringLiteral("alarms"), cards},
                       {QStringLiteral("cardMs"), static_cast<double>(AlarmCards::kLife.count())},
                       {QStringLiteral("mostCards"), AlarmCards::kMost}};
}

} // namespace talvorn::HallProjection
