/*
 * Runs one print command as a child process inside a coroutine: refuse or configure, start, wait
 * for the end, then collect exit state and error output.
 */
#include "core/services/print/print_process.h"

#include <QProcess>
#include <QCoro/QCoroProcess>
#include <chrono>
#include <stdexcept>

namespace talvorn {

QCoro::Task<PrintProcessResult> runPrintCommand(PrintCommand command) {
    // A refused command throws before any process exists.
    if (!command.refusal.isEmpty())
        throw std::runtime_error(command.refusal.toStdString());
    QProcess process;
    process.setProgram(command.program);
    if (!command.nativeArguments.isEmpty()) {
#ifdef Q_OS_WIN
        process.setNativeArguments(command.nativeArguments);
#else
        throw std::runtime_error("Rohe Befehlszeilen gibt es nur unter Windows");
#endif
    } else {
        process.setArguments(command.arguments);
    }
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // With the null device as input, a child that reads from it gets end-of-file instead of
    // waiting for typing.
    process.setStandardInputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(process).start(QIODevice::ReadOnly, std::chrono::milliseconds(-1));
    if (!started)
        throw std::runtime_error((command.program + QStringLiteral(": ") + process.errorString()).toStdString());
    // -1 means no time limit: the task stays suspended as long as the child runs.
    co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    PrintProcessResult result;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    co_return result;
}

} // namespace talvorn
