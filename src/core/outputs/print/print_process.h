// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/print_backend.h"

#include <QCoro/QCoroTask>
#include <QProcess>
#include <QString>
#include <chrono>

namespace talvorn {

struct PrintProcessResult {
    int exitCode = -1;
    bool crashed = false;
    bool timedOut = false;
    QString standardError; // trimmed; for a command past its time limit, says so

    bool succeeded() const { return !crashed && !timedOut && exitCode == 0; }
};

// Starts the process (program and arguments set) and waits until it runs or
// has failed to start, without blocking the event loop. False on failure.
QCoro::Task<bool> startChildProcess(QProcess& process);

// Runs the command as a child process and waits for its end without blocking
// the event loop. A command still running at the time limit is killed together
// with whatever it started (result: timedOut, exit code -1). Throws
// std::runtime_error when it cannot be started or is refused.
QCoro::Task<PrintProcessResult> runPrintCommand(PrintCommand command, std::chrono::milliseconds timeLimit);

} // namespace talvorn
