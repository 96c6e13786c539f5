// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace talvorn {
class AppLogger;
class DirectPrinter;

// One child process that prints a file. Arguments travel one by one and are
// never joined into a shell command.
struct PrintCommand {
    QString program;
    QStringList arguments;
    // Windows only: the raw command-line tail, for programs that parse their
    // command line themselves (cmd). Replaces the arguments when set.
    QString nativeArguments;
    // Not empty: the command must not run; says why.
    QString refusal;
};

// The platform's way of handing a PDF to a printer: a silent print program,
// tried first, and a fallback command. The order, waits and log lines of a
// print run are the caller's.
class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    // The silent print program as log lines name it.
    virtual QString silentProgramName() const = 0;
    // Its path, or none (after logging why) when it cannot be provided.
    virtual std::optional<QString> silentProgram(AppLogger& log) = 0;
    virtual PrintCommand silentPrintCommand(const QString& program, const QString& printer,
                                            const QString& file) const = 0;
    virtual PrintCommand fallbackCommand(const QString& printer, const QString& file) const = 0;
    // Draws the document itself onto the printer when both commands failed; none
    // where the fallback command is enough.
    virtual DirectPrinter* directPrinter() { return nullptr; }
};

} // namespace talvorn
