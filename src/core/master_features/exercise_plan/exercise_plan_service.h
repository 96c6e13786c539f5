// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/exercise_plan/exercise_plan_runner.h"

#include <QObject>

namespace talvorn {

class AppLogger;
class Clock;
class DatabaseHelper;
class MasterHub;
class SpeechOutput;

// The master's exercise plan: follows the plan table and the hold switch in
// the database, and has the hub launch and announce what the runner says.
class ExercisePlanService : public QObject {
    Q_OBJECT
public:
    // speech may be null (no announcement is then waited for). A launch given
    // late or a time jumped over is logged with its reason.
    ExercisePlanService(Clock& clock, DatabaseHelper& database, MasterHub& hub, SpeechOutput* speech,
                        AppLogger& logger, QObject* parent = nullptr);

    // Reads the plan as stored: what is already past stays overdue.
    void start();
    const ExercisePlanRunner& runner() const { return m_runner; }

private:
    void refresh();

    DatabaseHelper& m_db;
    ExercisePlanRunner m_runner;
};

} // namespace talvorn
