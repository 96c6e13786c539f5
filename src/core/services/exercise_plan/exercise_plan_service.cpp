// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/exercise_plan/exercise_plan_service.h"

#include "core/database/database_helper.h"
#include "core/ipc/master_hub.h"
#include "core/services/tts/speech_output.h"
#include "core/settings/settings_catalogue.h"

namespace talvorn {

namespace {
// Ties the exercise plan runner to the database, the hub and the speech output. start hands over
// the stored plan and pause state, and each change signal from the database has both read again;
// launches and notices go out through the hub.
bool pausedIn(const DatabaseHelper& db) {
    return db.getSettings().value(SettingsCatalogue::kExercisePlanPaused) == QLatin1String("true");
}

ExercisePlanRunner::Actions actionsOf(MasterHub& hub, SpeechOutput* speech) {
    // The lambdas hold hub and speech by reference or pointer, so both must outlive the runner.
    ExercisePlanRunner::Actions actions;
    actions.launch = [&hub](QString incidentId) { return hub.launchPlanned(std::move(incidentId)); };
    // Without speech output this action stays empty and launches do not wait.
    if (speech)
        actions.announcementPlaying = [speech] { return speech->isPlaying(); };
    actions.notice = [&hub](const QString& incidentId) { hub.announcePlanned(incidentId); };
    return actions;
}
} // namespace

ExercisePlanService::ExercisePlanService(Clock& clock, DatabaseHelper& database, MasterHub& hub,
                                         SpeechOutput* speech, QObject* parent)
    : QObject(parent), m_db(database), m_runner(clock, actionsOf(hub, speech)) {}

void ExercisePlanService::start() {
    m_runner.start(m_db.readExercisePlan(), pausedIn(m_db));
    // Connected after the runner has started, so refresh finds its marks set.
    connect(&m_db, &DatabaseHelper::changes, this, &ExercisePlanService::refresh);
}

void ExercisePlanService::refresh() {
    m_runner.setPaused(pausedIn(m_db));
    m_runner.setPlan(m_db.readExercisePlan());
}

} // namespace talvorn
