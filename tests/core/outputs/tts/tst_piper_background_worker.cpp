// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/outputs/tts/piper_background_worker.h"
#include "support/speech_assets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace talvorn;
using talvorn::test::SpeechAssets;

namespace {

// The binary and the model go in as the relative constants of the orchestrator, so the worker has
// to resolve them against its data folder. Only text and output path differ between tests.
QVariantMap request(const QString& text, const QString& outputPath) {
    return {{QStringLiteral("text"), text},
            {QStringLiteral("outputPath"), outputPath},
            {QStringLiteral("piperBinary"), CyberneticTtsOrchestrator::kPiperBinary},
            {QStringLiteral("modelPath"), CyberneticTtsOrchestrator::kModelPath}};
}

// A file that cannot be opened reads the same as an empty one. The callers rely on this: a missing
// recording fails its comparison, and a missing pid file turns into the number 0.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_WIN
// Opening the process is not enough to call it running, since a process that has exited can still
// be opened while somebody holds a handle to it. The wait below settles it.
bool running(qint64 pid) {
    // SYNCHRONIZE is the access right the wait needs. No handle means there is no such process to
    // wait for, which counts as ended.
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return false;
    // A process handle is signalled once the process has exited. With a wait of 0 ms this is a
    // plain poll: a timeout means it is still alive.
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}
#else
// Gone, or a zombie waiting for its reaper: in neither case still running.
bool running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The folder under /proc disappears once the process has been reaped, so a failed open means
    // it is gone.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the search runs from the end. In "42 (sh) Z 1" the last one is at index 6
    // and the state letter at 6 + 2 = 8.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}
#endif

} // namespace

class TestPiperBackgroundWorker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With nothing installed all three parts are missing, yet only the synthesiser is expected in
    // the message: the first missing part decides the reply.
    void missingPartsAreReportedInOrder_data() {
        QTest::addColumn<bool>("synthesiser");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<bool>("espeakData");
        QTest::addColumn<QString>("expected");
        // {synth}, {model}, {data} stand for the absolute paths of the private data folder.
        QTest::newRow("nothing installed") << false << false << false
                                           << "Piper EXE nicht gefunden!\nGesucht unter: {synth} (relativ: " +
                                                  CyberneticTtsOrchestrator::kPiperBinary + ")";
        QTest::newRow("voice missing") << true << false << true
                                       << "ONNX Modell nicht gefunden!\nGesucht unter: {model} (relativ: " +
                                              CyberneticTtsOrchestrator::kModelPath + ")";
        QTest::newRow("espeak data missing")
            << true << true << false
            << QStringLiteral("espeak-ng-data Ordner nicht gefunden!\nGesucht unter: {data}");
    }

    // The folder is created anew for each row, so its absolute paths are known only at run time.
    // That is why the table holds placeholders, which are filled in here before the comparison.
    void missingPartsAreReportedInOrder() {
        QFETCH(bool, synthesiser);
        QFETCH(bool, voice);
        QFETCH(bool, espeakData);
        QFETCH(QString, expected);
        SpeechAssets assets;
        if (synthesiser)
            QVERIFY(assets.installSynthesiser());
        if (voice)
            QVERIFY(assets.installVoice());
        if (espeakData)
            QVERIFY(assets.installEspeakData());
        // Declared before the worker, so it is destroyed after it: the folder with the output path
        // outlives the worker that may write there.
        QTemporaryDir out;
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(20));
        const QVariantMap reply = worker.synthesise(request(QStringLiteral("Test"), out.filePath("a.wav")));
        // The message names paths the way the system writes them.
        expected
            .replace(QStringLiteral("{synth}"),
                     QDir::toNativeSeparators(QFileInfo(assets.synthesiserPath()).absoluteFilePath()))
            .replace(QStringLiteral("{model}"),
                     QDir::toNativeSeparators(QFileInfo(assets.modelPath()).absoluteFilePath()))
            .replace(QStringLiteral("{data}"), QDir::toNativeSeparators(assets.espeakDataPath()));
        QCOMPARE(reply.value("status").toString(), QStringLiteral("error"));
        QCOMPARE(reply.value("error").toString(), expected);
    }

    // The child-process contract: arguments, working folder, text on standard input.
    void synthesiserGetsPiperCommandLine() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QVERIFY(assets.installStandIn(QStringLiteral("record")));
        QTemporaryDir out;
        const QString output = out.filePath("slot.wav");
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(20));
        // Umlauts and ß show that the text is passed on as UTF-8, and the full stop in the middle
        // that it is not cut into sentences.
        const QString text = QStringLiteral("Stichwort B2. Einsatzort Großer Weg 3, Fürth");
        const QVariantMap reply = worker.synthesise(request(text, output));
        QCOMPARE(reply.value("status").toString(), QStringLiteral("success"));
        QCOMPARE(reply.value("path").toString(), output);
        // The worker ends the text with a line feed of its own.
        QCOMPARE(QString::fromUtf8(readAll(output)), text + "\n");
        const QString synthDir = QFileInfo(assets.synthesiserPath()).absolutePath();
        // The arguments were recorded one per line. Skipping empty parts drops the piece after the
        // last line feed, which would otherwise count as an extra argument.
        const QStringList args = QString::fromUtf8(readAll(output + ".args")).split('\n', Qt::SkipEmptyParts);
        // Paths the synthesiser has to find are written the way the system writes them.
        QCOMPARE(args,
                 QStringList({"--model",
                              QDir::toNativeSeparators(QFileInfo(assets.modelPath()).absoluteFilePath()),
                              "--output_file", output, "--espeak_data",
                              QDir::toNativeSeparators(synthDir + "/espeak-ng-data")}));
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link, and the child may then report another spelling of the same folder.
        QCOMPARE(QFileInfo(QString::fromUtf8(readAll(output + ".cwd")).trimmed()).canonicalFilePath(),
                 QFileInfo(synthDir).canonicalFilePath());
    }

    void failingSynthesiserRepliesWithItsOutput() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QVERIFY(assets.installStandIn(QStringLiteral("fail")));
        QTemporaryDir out;
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(20));
        const QVariantMap reply = worker.synthesise(request(QStringLiteral("Test"), out.filePath("a.wav")));
        QCOMPARE(reply.value("error").toString(),
                 QStringLiteral("Piper-Prozess fehlgeschlagen (Exit-Code 3).\nStdErr: kaputt\nStdOut: halb"));
    }

    // A file left from the announcement five slots ago must not pass for new speech.
    void staleOutputIsRemovedBeforeSynthesis() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QVERIFY(assets.installStandIn(QStringLiteral("swallow")));
        QTemporaryDir out;
        const QString output = out.filePath("slot.wav");
        QFile old(output);
        // If the old file were never written, the last check would hold without the worker having
        // removed anything.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("RIFF old announcement") > 0);
        // Closing flushes the content, and it releases the file: Windows can refuse to remove one
        // that is still open.
        old.close();
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(20));
        QCOMPARE(worker.synthesise(request(QStringLiteral("Test"), output)).value("status").toString(),
                 QStringLiteral("success"));
        // Success here follows from how the process ended; it does not promise that a file exists.
        QVERIFY(!QFileInfo::exists(output));
    }

    void hangingSynthesiserIsKilledAtTheTimeLimit() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QVERIFY(assets.installStandIn(QStringLiteral("hang")));
        QTemporaryDir out;
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(1));
        QElapsedTimer clock;
        clock.start();
        const QVariantMap reply = worker.synthesise(request(QStringLiteral("Test"), out.filePath("a.wav")));
        // The limit is 1 s; the other 4 s leave room for starting and killing the process on a
        // slow machine.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(reply.value("error").toString(), QStringLiteral("Piper-Prozess Zeitüberschreitung (1 s)."));
    }

    // A synthesiser that started helpers of its own: the whole group goes at the limit.
    void hangingSynthesiserTakesItsChildrenAlong() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QTemporaryDir out;
        const QString pidFile = out.filePath(QStringLiteral("child.pid"));
        // The mode takes its argument after a space: the file in which the pid of the helper
        // process is left.
        QVERIFY(assets.installStandIn(QStringLiteral("hang-with-child ") + pidFile));
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(1));
        const QVariantMap reply = worker.synthesise(request(QStringLiteral("Test"), out.filePath("a.wav")));
        QCOMPARE(reply.value("status").toString(), QStringLiteral("error"));
        // A missing or empty pid file gives 0. Without the check that follows, the test would pass
        // even if no helper had ever been started, because pid 0 does not count as running.
        const qint64 child = readAll(pidFile).trimmed().toLongLong();
        QVERIFY(child > 0);
        // The end of a killed process shows up a little later than the reply, so this polls
        // instead of looking once.
        QTRY_VERIFY_WITH_TIMEOUT(!running(child), 3000);
    }

    // The master is killed while it speaks: the synthesiser goes with it.
    void synthesiserEndsWithAKilledMaster() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QTemporaryDir out;
        const QString pidFile = out.filePath(QStringLiteral("synth.pid"));
        QVERIFY(assets.installStandIn(QStringLiteral("hang-with-pid ") + pidFile));
        // The master has to be a process of its own, since the test cannot kill itself and then
        // look at what is left.
        QProcess master;
        // TALVORN_BUILD_DIR has to be set to the build folder. Without it the path begins at
        // "/tests", the start fails and the next check prints the reason.
        master.start(qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/tests/speech_master"),
                     {assets.dataDir(), out.filePath(QStringLiteral("a.wav"))});
        QVERIFY2(master.waitForStarted(), qPrintable(master.errorString()));
        // The pid appears some time after the master has started. Until then the file is missing
        // or empty and reads as 0, so the test waits for a real number.
        QTRY_VERIFY(readAll(pidFile).trimmed().toLongLong() > 0);
        const qint64 synthesiser = readAll(pidFile).trimmed().toLongLong();
        // A synthesiser that had already ended by itself would also satisfy the last check, so it
        // must be seen alive before the kill.
        QVERIFY(running(synthesiser));

        // kill() ends the master at once, with none of its destructors or handlers run. The
        // synthesiser's end therefore cannot depend on the master tidying up.
        master.kill();
        QVERIFY(master.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!running(synthesiser), 3000);
    }

    // Control characters never reach the synthesiser, and the text arrives on one line.
    void textArrivesCleanOnOneLine() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData());
        QTemporaryDir out;
        const QString heard = out.filePath(QStringLiteral("heard.txt"));
        QVERIFY(assets.installStandIn(QStringLiteral("stdin-to ") + heard));
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(10));
        // NUL, line feed and bell each become one space between words, while the carriage return
        // at the end disappears. The line feed in the expected bytes is the one the worker adds.
        const QString text =
            QStringLiteral("Achtung") + QChar(0) + QStringLiteral("Einsatz\nZeile\x07zwei\r");
        worker.synthesise(request(text, out.filePath("a.wav")));
        QCOMPARE(readAll(heard), QByteArray("Achtung Einsatz Zeile zwei\n"));
    }

    void realSynthesiserWritesGermanSpeech() {
        SpeechAssets assets;
        QVERIFY(assets.installAll());
        QTemporaryDir out;
        const QString output = out.filePath("speech.wav");
        PiperBackgroundWorker worker(assets.dataDir(), std::chrono::seconds(20));
        const QVariantMap reply =
            worker.synthesise(request(QStringLiteral("Einsatzort Hauptstraße zwölf."), output));
        QCOMPARE(reply.value("status").toString(), QStringLiteral("success"));
        const QByteArray wav = readAll(output);
        // A WAVE file begins with "RIFF", four bytes of size, then "WAVE" at offset 8. The channel
        // count is read at offset 22 and the sample rate at 24, both little-endian.
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE");
        // 16-bit mono at 22,050 Hz, about a second or more of speech.
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(22050));
        // One second is 22,050 samples of 2 bytes each, so 44,100 bytes.
        QVERIFY(wav.size() > 22050 * 2);
    }

    // handleRequest takes a bare QVariant, so the kind of value is known only at run time. A text
    // and an invalid value are tried.
    void requestsThatAreNotMapsAreIgnored() {
        PiperBackgroundWorker worker(QDir::tempPath(), std::chrono::seconds(1));
        worker.handleRequest(QStringLiteral("kein Auftrag")); // must neither crash nor reply
        worker.handleRequest(QVariant());
    }
};

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPiperBackgroundWorker)
#include "tst_piper_background_worker.moc"
