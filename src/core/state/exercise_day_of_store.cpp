// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/exercise_day_of_store.h"

#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"

namespace talvorn::ExerciseDayOfStore {

// Turns a window's store into the two inputs of the training-day code: the lists, the plan and the
// stored texts packed into one exercise day, or the same lists beside the whole settings object
// for an import. Both only read from the store.
ExerciseDay collect(const IncidentProvider& store, const QString& name, const QDateTime& now) {
    QList<std::pair<QString, QDateTime>> planned;
    for (const PlannedAlarm& p : store.exercisePlan())
        planned.append({p.incidentId, p.plannedAt});
    const QJsonObject settings = store.getSettings();
    QMap<QString, QString> texts;
    // A key without a stored text is left out of the map, not entered as empty.
    for (const QString& key : ExerciseDay::settingKeys())
        if (const auto text = SettingsCatalogue::storedText(settings, QLatin1StringView(key.toLatin1())))
            texts.insert(key, *text);
    return collectExerciseDay(name, now, store.units(), store.radioChannels(), store.alarmLoops(),
                              store.incidents(), planned, texts);
}

ExerciseDayImport::Current current(const IncidentProvider& store) {
    return {store.units(), store.radioChannels(), store.alarmLoops(), store.incidents(), store.getSettings()};
}

} // namespace talvorn::ExerciseDayOfStore
