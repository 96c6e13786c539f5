// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/record_state.h"

#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"

#include <QJsonArray>

namespace talvorn {

namespace {
// Builds one JSON object from the store, turning each record into its map and each record list
// into an array. All five keys are present even for an empty store: the lists are then empty
// arrays, and a missing focus is written as null.
template <typename Record> QJsonArray maps(const QList<Record>& records) {
    QJsonArray list;
    for (const auto& r : records)
        list.append(r.toMap());
    return list;
}
} // namespace

QJsonObject recordState(const IncidentProvider& store) {
    const auto& focused = store.focusedIncidentId();
    QJsonObject state;
    state.insert(SnapshotKey::kFocusedIncidentId, focused ? QJsonValue(*focused) : QJsonValue());
    state.insert(SnapshotKey::kIncidents, maps(store.incidents()));
    state.insert(SnapshotKey::kUnits, maps(store.units()));
    state.insert(SnapshotKey::kRadioChannels, maps(store.radioChannels()));
    state.insert(SnapshotKey::kAlarmLoops, maps(store.alarmLoops()));
    return state;
}

} // namespace talvorn
