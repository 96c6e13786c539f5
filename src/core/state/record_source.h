// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/planned_alarm.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace talvorn {

class IncidentProvider;

// The records as the database holds them, read whole.
struct StoredRecords {
    QList<Incident> incidents;
    QList<Unit> units;
    QList<AlarmLoop> alarmLoops;
    QList<RadioChannel> radioChannels;
    QJsonObject settings;
    QList<PlannedAlarm> exercisePlan;
    // What the write that led to this read touched (everything: compare every record).
    bool touchedEverything = true;
    QSet<QString> touchedIncidents;
    QSet<QString> touchedUnits;
};

// Where a window's store takes its records from, given to it when it is made:
// the master reads its database anew after every write (LocalRecordSource); a
// sub-window is sent every change by the master and asks it for the whole
// state when a screen opens (RemoteRecordSource). So the store needs no test of
// its window's mode.
class RecordSource {
public:
    virtual ~RecordSource() = default;

    // Reads the records anew into `store`; a source that is sent its records
    // leaves the store as it is.
    virtual void reload(IncidentProvider& store) = 0;
    // The settings in force; `held`: those of the state the store was given last.
    virtual QJsonObject settings(const QJsonObject& held) const = 0;
    // Asks for the whole state and gives it to `store` (which may close
    // meanwhile); a failure is logged, not thrown.
    virtual QCoro::Task<> rehydrate(IncidentProvider& store) = 0;
};

} // namespace talvorn
