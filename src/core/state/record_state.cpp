#include "core/state/record_state.h"

#include "core/state/incident_provider.h"

#include <QJsonArray>

namespace talvorn {

namespace {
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
    state.insert(QStringLiteral("focused_incident_id"), focused ? QJsonValue(*focused) : QJsonValue());
    state.insert(QStringLiteral("incidents"), maps(store.incidents()));
    state.insert(QStringLiteral("units"), maps(store.units()));
    state.insert(QStringLiteral("radio_channels"), maps(store.radioChannels()));
    state.insert(QStringLiteral("alarm_loops"), maps(store.alarmLoops()));
    return state;
}

} // namespace talvorn
