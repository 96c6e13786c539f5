// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/exercise_plan/exercise_plan_service.h"

#include "core/database/database_helper.h"
#include "core/hub/master_hub.h"
#include "core/log/app_logger.h"
#include "core/outputs/tts/speech_output.h"
#include "core/settings/settings_catalogue.h"

namespace talvorn {

namespace {
// Connects the plan runner to the database, the hub and the speech output. The runner gets its
// effects as callbacks: launches and notices go to the hub, late and skipped alarms to the log.
// After start, each change signal from the database has the hold switch and the plan read again
// and passed to the runner, which alone decides what is due.
bool pausedIn(const DatabaseHelper& db) {
    // Only the exact text "true" holds the plan; any other value lets it run.
    return db.getSettings().value(SettingsCatalogue::kExercisePlanPaused) == QLatin1String("true");
}

const char* const kLate = "[Übungsplan] Einsatz %1 (geplant %2 Uhr) verspätet ausgelöst: %3";
const char* const kSkipped = "[Übungsplan] Einsatz %1 (geplant %2 Uhr) nicht ausgelöst, überfällig: %3";

// The incident's number where the log reader looks for it; the id if it has none.
ExercisePlanRunner::Report logged(DatabaseHelper& db, AppLogger& logger, const char* line) {
    // The callback keeps references to the database and the logger, so both must outlive the
    // runner.
    return
        [&db, &logger, line](const QString& incidentId, const QDateTime& plannedAt, const QString& reason) {
            QString number = incidentId;
            for (const Incident& i : db.getAllIncidents())
                if (i.id == incidentId && !i.incidentNumber.isEmpty())
                    number = i.incidentNumber;
            // All three values are filled in by one call, so a percent sign within one of them is
            // not taken for a placeholder.
            logger.warning(
                QString::fromUtf8(line).arg(number, plannedAt.toString(QStringLiteral("HH:mm")), reason));
        };
}

ExercisePlanRunner::Actions actionsOf(MasterHub& hub, SpeechOutput* speech, DatabaseHelper& db,
                                      AppLogger& logger) {
    ExercisePlanRunner::Actions actions;
    actions.launch = [&hub](QString incidentId) { return hub.launchPlanned(std::move(incidentId)); };
    // Without speech output the callback stays empty, and the runner launches without waiting.
    if (speech)
        actions.announcementPlaying = [speech] { return speech->isPlaying(); };
    actions.notice = [&hub](const QString& incidentId) { hub.announcePlanned(incidentId); };
    actions.late = logged(db, logger, kLate);
    actions.skipped = logged(db, logger, kSkipped);
    return actions;
}
} // namespace

ExercisePlanService::ExercisePlanService(Clock& clock, DatabaseHelper& database, MasterHub& hub,
                                         SpeechOutput* speech, AppLogger& logger, QObject* parent)
    : QObject(parent), m_db(database), m_runner(clock, actionsOf(hub, speech, database, logger)) {}

void ExercisePlanService::start() {
    m_runner.start(m_db.readExercisePlan(), pausedIn(m_db));
    // Connected after the runner has started, so a refresh always finds its marks set.
    connect(&m_db, &DatabaseHelper::changes, this, &ExercisePlanService::refresh);
}

void ExercisePlanService::refresh() {
    // Does nothing if the hold is unchanged, so it can run on every database change. Setting the
    // plan again does not repeat launches, because the runner keeps its marks.
    m_runner.setPaused(pausedIn(m_db));
    m_runner.setPlan(m_db.readExercisePlan());
}

} // namespace talvorn
