// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/database/database_open_failure.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace talvorn {

// What the master's start asks the person at the screen, where it must. The
// desktop shows it in the master window; without one the start goes on alone.
class StartPrompt {
public:
    virtual ~StartPrompt() = default;
    // Shows why the database cannot be opened and waits for a choice. A
    // failure that retries by itself answers Retry after a short while, unless
    // the person chose first.
    virtual QCoro::Task<DatabaseOpenFailure::Choice> askAboutDatabase(DatabaseOpenFailure failure) = 0;
    // The database is open after all: what was shown goes.
    virtual void databaseOpened() = 0;
    // Another running program is the master of the data folder and could not
    // be brought to the front: says so, and returns once it was read.
    virtual QCoro::Task<> tellAlreadyRunning(QString dataFolder, qint64 processId) = 0;
};

} // namespace talvorn
