// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/local_record_source.h"

#include "core/database/database_helper.h"
#include "core/state/incident_provider.h"

namespace talvorn {

namespace {
// Gathers what the database holds into one StoredRecords and hands it to the store in a single
// applyStored call. The settings are turned into JSON again just when the database returns a map
// other than the one kept from the last reload. A direct settings() query goes past that cache,
// and rehydrate() ends at once.
QJsonObject toJsonObject(const QMap<QString, QString>& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}
} // namespace

void LocalRecordSource::reload(IncidentProvider& store) {
    StoredRecords read;
    read.incidents = m_db.getAllIncidents();
    read.units = m_db.getAllUnits();
    read.alarmLoops = m_db.getAllAlarmLoops();
    read.radioChannels = m_db.getAllRadioChannels();
    // Most writes leave the settings alone: the cache then hands out the same map.
    if (QMap<QString, QString> stored = m_db.getSettings(); !stored.isSharedWith(m_storedSettings)) {
        m_settings = toJsonObject(stored);
        // Holding this copy keeps its data shared, so a later change to the database's map has to
        // detach from it and isSharedWith then reports false.
        m_storedSettings = std::move(stored);
    }
    read.settings = m_settings;
    read.exercisePlan = m_db.readExercisePlan();
    const DatabaseHelper::TouchedRecords& touched = m_db.lastTouched();
    read.touchedEverything = touched.everything;
    read.touchedIncidents = touched.incidents;
    read.touchedUnits = touched.units;
    store.applyStored(std::move(read));
}

QJsonObject LocalRecordSource::settings(const QJsonObject&) const {
    return toJsonObject(m_db.getSettings());
}

QCoro::Task<> LocalRecordSource::rehydrate(IncidentProvider&) {
    co_return;
}

} // namespace talvorn
