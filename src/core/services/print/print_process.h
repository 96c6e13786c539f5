#pragma once

#include "core/services/print/print_backend.h"

#include <QString>
#include <QCoro/QCoroTask>

namespace talvorn {

struct PrintProcessResult {
    int exitCode = -1;
    bool crashed = false;
    QString standardError; // trimmed

    bool succeeded() const { return !crashed && exitCode == 0; }
};

// Runs the command as a child process and waits for its end without blocking
// the event loop. Throws std::runtime_error when it cannot be started or is refused.
QCoro::Task<PrintProcessResult> runPrintCommand(PrintCommand command);

} // namespace talvorn
