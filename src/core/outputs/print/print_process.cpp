// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/print_process.h"

#include "core/platform/child_process_group.h"

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroSignal>
#include <QProcess>
#include <chrono>
#include <stdexcept>

namespace talvorn {

namespace {
// Settles once the process runs or has failed to start. (Waiting for
// "started" alone would wait forever for a program that cannot be started.)
class StartWatch : public QObject {
    Q_OBJECT
public:
    // Joins both outcomes of a start into one signal to await. Other process errors, such as a
    // later crash, are ignored because they say nothing about the start.
    explicit StartWatch(QProcess& process) {
        connect(&process, &QProcess::started, this, &StartWatch::settled);
        connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Q_EMIT settled();
        });
    }
Q_SIGNALS:
    void settled();
};
} // namespace

QCoro::Task<bool> startChildProcess(QProcess& process) {
    // Connected before the start, so that neither outcome can be missed.
    StartWatch watch(process);
    process.start(QIODevice::ReadOnly);
    // The start may already have succeeded or failed inside start(). The signal is then in the
    // past, and awaiting it would never return.
    if (process.state() == QProcess::Starting)
        co_await qCoro(&watch, &StartWatch::settled);
    co_return process.error() != QProcess::FailedToStart;
}

QCoro::Task<PrintProcessResult> runPrintCommand(PrintCommand command, std::chrono::milliseconds timeLimit) {
    // Checked first, so a refused command never starts a process. Refusals and failed starts
    // throw, whereas timeouts and crashes are reported in the result.
    if (!command.refusal.isEmpty())
        throw std::runtime_error(command.refusal.toStdString());
    QProcess process;
    process.setProgram(command.program);
    // The raw tail takes the place of the argument list; the two are never combined.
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
    process.setStandardInputFile(QProcess::nullDevice());
    ChildProcessGroup::startAsGroupLeader(process);
    const bool started = co_await startChildProcess(process);
    if (!started)
        throw std::runtime_error(
            (command.program + QStringLiteral(": ") + process.errorString()).toStdString());
    PrintProcessResult result;
    if (!co_await qCoro(process).waitForFinished(timeLimit)) {
        ChildProcessGroup::kill(process);
        // After the kill, the wait is limited to five seconds, so a process that does not go away
        // cannot hold up the caller for good.
        co_await qCoro(process).waitForFinished(std::chrono::seconds(5));
        result.timedOut = true;
        // Whole seconds, rounded down: a limit of 1500 ms reads "nach 1 s".
        result.standardError = QStringLiteral("Zeitüberschreitung: nach %1 s abgebrochen")
                                   .arg(std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count());
        co_return result;
    }
    // Test this before exitCode, which QProcess defines only for a normal exit.
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    co_return result;
}

} // namespace talvorn

#include "print_process.moc"
