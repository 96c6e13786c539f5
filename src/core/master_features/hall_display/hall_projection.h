// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_cards.h"
#include "core/model/incident.h"
#include "core/model/overdue_rule.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace talvorn {

// One alarm or follow-up alarm as the hall display remembers it.
struct HallAlarm {
    quint64 serial = 0;
    QString incidentId;
    bool followUp = false;
    QDateTime raisedAt;
    // Address of the announcement below the display's root, when one was synthesised.
    std::optional<QString> sound;
};

// What a hall display may see of the master's state: the unit board, the active
// incidents and the recent alarm cards. Reporters, phone numbers, remarks and
// settings never leave the master.
namespace HallProjection {

// Whether the alarm still has its card at `now` (AlarmCards::kLife).
bool showsCard(const HallAlarm& alarm, const QDateTime& now);

// `now` decides which alarms still have a card; the message itself carries no time.
// `lastAlarms`: per incident its latest first alarm (DatabaseHelper::latestFirstAlarms),
// the "since" of its line. `times`: the expected times, whose moments the page
// marks by its own clock. `channels`: where an active incident's radio channel gets its name.
QJsonObject state(const QList<Unit>& units, const QList<Incident>& incidents,
                  const QList<HallAlarm>& recentAlarms, const QHash<QString, QDateTime>& lastAlarms,
                  const QDateTime& now, const ExpectedTimes& times = {},
                  const QList<RadioChannel>& channels = {});
// The card of an alarm, or an empty object when its incident is no longer active.
QJsonObject alarmCard(const HallAlarm& alarm, const QList<Unit>& units, const QList<Incident>& incidents);
// Server time and its distance to UTC: the page shows the control desk's clock.
void addTime(QJsonObject& message, const QDateTime& now);

} // namespace HallProjection

} // namespace talvorn
