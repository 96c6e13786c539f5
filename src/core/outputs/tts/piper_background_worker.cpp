// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/piper_background_worker.h"

#include "core/async/detached.h"
#include "core/outputs/tts/speech_reply_port.h"
#include "core/outputs/tts/speech_text.h"
#include "core/platform/child_process_group.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <stdexcept>

namespace talvorn {

namespace {
// Short slices so that a shutdown does not wait out a whole time limit.
constexpr int kWaitSliceMs = 100;
} // namespace

// Only stores its settings; the process is created per request in synthesise(). The object is
// built on the creator's thread and moved to its own afterwards.
PiperBackgroundWorker::PiperBackgroundWorker(QString dataDir, std::chrono::seconds timeout)
    : m_dataDir(std::move(dataDir)), m_timeout(timeout) {}

// Has to run on the worker's thread, since the answer also shows that its event loop is turning.
// The receiver compares the posted pointer with the worker it created.
void PiperBackgroundWorker::start(SpeechReplyPort* orchestratorPort) {
    orchestratorPort->post(QVariant::fromValue<QObject*>(this));
}

// The queued call copies the message and runs on the worker's thread. Because handleRequest()
// blocks that thread until its synthesis ends, later requests wait in the event queue and are
// served one after another.
void PiperBackgroundWorker::send(const QVariant& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { handleRequest(message); }, Qt::QueuedConnection);
}

QString PiperBackgroundWorker::resolvePath(const QString& relative, const QString& dataDir) {
    // Only the program's own asset folder: a synthesiser picked up from whatever
    // folder the program was started in would run foreign code.
    return QDir::toNativeSeparators(QFileInfo(QDir(dataDir).filePath(relative)).absoluteFilePath());
}

QVariantMap PiperBackgroundWorker::errorReply(const QString& message) {
    return {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), message}};
}

// The sender waits without a time limit, so each map that names a port must be answered.
// synthesise() makes that possible by turning exceptions into an error reply as well.
void PiperBackgroundWorker::handleRequest(const QVariant& message) {
    if (message.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap request = message.toMap();
    auto* port = qobject_cast<SpeechReplyPort*>(request.value(QStringLiteral("replyPort")).value<QObject*>());
    const QVariantMap reply = synthesise(request);
    if (port)
        port->post(reply);
}

// Blocks the calling thread until the process has ended or was killed. The reply has "status" set
// to "success" with a "path", or to "error" with an "error" text.
QVariantMap PiperBackgroundWorker::synthesise(const QVariantMap& request) {
    try {
        // Prepared here as well, since a request can reach this public method without passing
        // through the orchestrator.
        const QString text = SpeechText::prepare(request.value(QStringLiteral("text")).toString()).text;
        const QString outputPath = request.value(QStringLiteral("outputPath")).toString();
        const QString piperGiven = request.value(QStringLiteral("piperBinary")).toString();
        const QString modelGiven = request.value(QStringLiteral("modelPath")).toString();

        const QString piperPath = resolvePath(piperGiven, m_dataDir);
        const QString modelPath = resolvePath(modelGiven, m_dataDir);
        // The program's folder serves twice: as the working directory of the process and as the
        // place of its espeak-ng-data folder.
        const QString piperDir = QDir::toNativeSeparators(QFileInfo(piperPath).absolutePath());
        const QString espeakData = piperDir + QDir::separator() + QStringLiteral("espeak-ng-data");

        // The three installation checks come before the old file is removed and before a process
        // starts, so a missing part is reported with the path that was searched instead of as a
        // vague start failure.
        if (!QFileInfo(piperPath).isFile())
            return errorReply(QStringLiteral("Piper EXE nicht gefunden!\nGesucht unter: %1 (relativ: %2)")
                                  .arg(piperPath, piperGiven));
        if (!QFileInfo(modelPath).isFile())
            return errorReply(QStringLiteral("ONNX Modell nicht gefunden!\nGesucht unter: %1 (relativ: %2)")
                                  .arg(modelPath, modelGiven));
        if (!QFileInfo(espeakData).isDir())
            return errorReply(
                QStringLiteral("espeak-ng-data Ordner nicht gefunden!\nGesucht unter: %1").arg(espeakData));

        // A synthesiser that exits cleanly without writing must not leave the file of
        // the announcement five slots ago to be played instead.
        if (QFileInfo::exists(outputPath) && !QFile::remove(outputPath))
            throw std::runtime_error(
                QStringLiteral("Alte Sprachdatei nicht löschbar: %1").arg(outputPath).toStdString());

        QProcess process;
        process.setWorkingDirectory(piperDir);
        process.setProgram(piperPath);
        // Passed as a list and not through a shell, so blanks in the paths need no quoting.
        process.setArguments({QStringLiteral("--model"), modelPath, QStringLiteral("--output_file"),
                              outputPath, QStringLiteral("--espeak_data"), espeakData});
        // A killed master must not leave the synthesiser speaking on under init.
        ChildProcessGroup::startAsGroupLeader(process, ChildProcessGroup::Lifetime::EndsWithProgram);
        process.start();
        if (!process.waitForStarted())
            throw std::runtime_error(process.errorString().toStdString());
        // The text goes in as UTF-8 on standard input, ended by a line break. Closing the channel
        // signals the end of input; without it a synthesiser that reads on would sit there until
        // the time limit.
        process.write(text.toUtf8() + '\n');
        process.closeWriteChannel();

        const qint64 limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_timeout).count();
        QElapsedTimer clock;
        // The clock starts once the process is running, so the time for launching it does not
        // count against the limit.
        clock.start();
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(kWaitSliceMs)) {
            // waitForFinished() also returns false when the process has already ended, so the
            // state is checked again before the time limit is judged.
            if (process.state() == QProcess::NotRunning)
                break;
            // Looked at after each slice of 100 ms: a limit of 20 s means about 200 rounds, while
            // an abort is noticed within one. m_abort is never reset, so requests still queued at
            // shutdown end just as quickly.
            if (m_abort || clock.elapsed() >= limitMs) {
                ChildProcessGroup::kill(process);
                // Waits for the killed process to be gone before the QProcess object is destroyed
                // at the return.
                process.waitForFinished();
                return errorReply(
                    QStringLiteral("Piper-Prozess Zeitüberschreitung (%1 s).").arg(m_timeout.count()));
            }
        }

        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Both conditions are needed, because the exit code means something only after a normal
        // exit. The file itself is not looked at here; queueSpeech() does that.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return {{QStringLiteral("status"), QStringLiteral("success")},
                    {QStringLiteral("path"), outputPath}};
        // A crash is a failure even where the platform reports exit code 0 for it.
        const int code =
            process.exitStatus() == QProcess::CrashExit && process.exitCode() == 0 ? -1 : process.exitCode();
        // A crash with exit code 0 appears as -1, so the message never shows the code of a
        // success.
        return errorReply(
            QStringLiteral("Piper-Prozess fehlgeschlagen (Exit-Code %1).\nStdErr: %2\nStdOut: %3")
                .arg(QString::number(code), err, out));
    } catch (...) {
        return errorReply(
            QStringLiteral("Ausnahmefehler im Piper-Worker: %1\n%2").arg(currentExceptionText(), QString()));
    }
}

} // namespace talvorn
