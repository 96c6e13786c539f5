// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/planned_alarm.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

namespace talvorn {

// The parts of a state snapshot that a sub-window mirrors, read and not yet applied.
struct StateSnapshot {
    std::optional<QString> focusedIncidentId;
    QList<Incident> incidents;
    QList<Unit> units;
    QList<RadioChannel> radioChannels; // in the snapshot's order
    QList<AlarmLoop> alarmLoops;
    std::optional<QJsonObject> settings;
    std::optional<QList<PlannedAlarm>> exercisePlan;
    // The master's revision of this state; none when the text did not name one.
    std::optional<quint64> revision;
};

// One list of a change form, read and not yet applied: the new list when the
// ids changed, otherwise the changed records with the places they take, so
// the held list is changed where it stands.
template <typename Record> struct ListChange {
    std::optional<QList<Record>> whole;
    QList<std::pair<qsizetype, Record>> replaced;

    void applyTo(QList<Record>& list) && {
        if (whole) {
            list = std::move(*whole);
            return;
        }
        for (auto& [at, record] : replaced)
            list[at] = std::move(record);
    }
};

// A change form, read and not yet applied.
struct StateChange {
    quint64 revision = 0;
    std::optional<QString> focusedIncidentId;
    ListChange<Incident> incidents;
    ListChange<Unit> units;
    ListChange<RadioChannel> radioChannels; // places in the held list
    ListChange<AlarmLoop> alarmLoops;
    QJsonObject settings;
    QList<PlannedAlarm> exercisePlan;
};

// What a window holds, for a change to be applied to.
struct HeldState {
    quint64 revision = 0;
    const QList<Incident>& incidents;
    const QList<Unit>& units;
    const QList<RadioChannel>& radioChannels;
    const QList<AlarmLoop>& alarmLoops;
};

// Reads snapshot text in exactly the form the master writes (key order, no
// white space) straight into records, without a JSON document in between: a
// push of a large archive is megabytes of text for every window.
//
// Texts and times equal to those of the `previous` records at the same place
// are shared with them rather than built again, so an unchanged record costs
// neither allocations nor a local-time conversion.
//
// Any other form, or a value the record readers would refuse, gives nullopt:
// the caller then reads the text the general way, which applies every rule and
// reports the error.
//
// With `end`, the snapshot may be followed by more text: `end` is then set to
// where it ended.
std::optional<StateSnapshot> readCanonicalSnapshot(QStringView text, const QList<Incident>& previousIncidents,
                                                   const QList<Unit>& previousUnits,
                                                   qsizetype* end = nullptr);

// Applies a change form ("sync_db_changes", in exactly the master's form) to
// the held records: what to change in them, or nullopt when the held revision is
// not one of those the change leads through (from its base to its revision) or
// the text departs from the master's form. Held records that did not change
// are taken as they are, without reading them.
std::optional<StateChange> readSnapshotChange(QStringView text, const HeldState& held);

} // namespace talvorn
