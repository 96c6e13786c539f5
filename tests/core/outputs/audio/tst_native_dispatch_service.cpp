// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log/app_logger.h"
#include "core/outputs/audio/native_dispatch_service.h"
#include "support/disk_audio.h"
#include "support/manual_clock.h"
#include "support/temp_documents.h"

#include <QFile>
#include <QTest>
#include <memory>

using namespace talvorn;
using talvorn::test::DiskAudio;
using talvorn::test::findSamples;

namespace {

// Distinct non-zero values, so a block can be found again in the device output.
QVector<qint16> block(int count, int seed) {
    QVector<qint16> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<qint16>(1 + (i * 7 + seed) % 20000);
    return out;
}

QString logText(const AppLogger& logger) {
    QFile file(logger.filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

enum Tail { Sound, Silence };

// Whether the device output written so far ends in sound or in silence (the
// blocks here hold no zero sample).
bool endsWith(const QVector<qint16>& out, Tail tail) {
    return !out.isEmpty() && (out.last() != 0) == (tail == Sound);
}

bool waitUntilDrained(NativeDispatchService& engine, int timeoutMs) {
    return QTest::qWaitFor([&] { return !engine.isAudioPlaying(); }, timeoutMs);
}

} // namespace

class TestNativeDispatchService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_logger.reset(); // it holds its file open, which Windows does not let go with the folder
        m_docs = std::make_unique<test::TempDocuments>();
        m_logger = std::make_unique<AppLogger>(m_docs->path(), m_clock);
        m_logger->init();
    }

    void pushedBlocksPlayInOrder() {
        DiskAudio disk;
        const QVector<qint16> first = block(4000, 1);
        const QVector<qint16> second = block(3000, 5000);
        {
            NativeDispatchService engine(*m_logger);
            QVERIFY(engine.initialize());
            QVERIFY(engine.initialize()); // second call: already ready
            QVERIFY(engine.loadedFrom().contains(QStringLiteral("harnex")));
            QVERIFY(logText(*m_logger).contains(
                QStringLiteral("[INFO] [NativeDispatch] harnex.dll erfolgreich initialisiert.")));

            QCOMPARE(engine.pushAudioSamples(first), quint64(first.size()));
            QCOMPARE(engine.pushAudioSamples(second), quint64(second.size()));
            QVERIFY(!engine.isAudioPlaying()); // queued, not yet started
            QVERIFY(engine.startAudioPlayback());
            QVERIFY(engine.isAudioPlaying());
            // Drained: the device took the last samples; closing it writes them out.
            QVERIFY(waitUntilDrained(engine, 5000));
        }
        QVector<qint16> both = first;
        both += second;
        const QVector<qint16> out = disk.samples();
        QVERIFY2(findSamples(out, both) >= 0, "the two blocks must follow each other directly");
    }

    void stopDiscardsEverythingQueued() {
#ifdef Q_OS_WIN
        // The stop is heard in the output as it is written; SDL opens the disk
        // driver's file without sharing on Windows, so nobody can read it before
        // the device is closed. The queue and its stop are the same code everywhere.
        QSKIP("SDL's disk driver keeps its file to itself on Windows until the device closes");
#endif
        DiskAudio disk;
        const QVector<qint16> longBlock = block(22050 * 4, 3);
        const QVector<qint16> after = block(2000, 9000);
        {
            NativeDispatchService engine(*m_logger);
            QVERIFY(engine.initialize());
            engine.pushAudioSamples(longBlock);
            QVERIFY(engine.startAudioPlayback());
            QTRY_VERIFY(endsWith(disk.samples(), Sound)); // part of the long block was heard
            engine.stopAudioPlayback();
            QVERIFY(!engine.isAudioPlaying());
            // A start after the stop has nothing left of the long block to play.
            QVERIFY(engine.startAudioPlayback());
            QVERIFY(!engine.isAudioPlaying());

            QTRY_VERIFY(endsWith(disk.samples(), Silence)); // and then nothing more of it
            engine.pushAudioSamples(after);
            QVERIFY(engine.startAudioPlayback());
            QVERIFY(waitUntilDrained(engine, 5000));
        }
        const QVector<qint16> out = disk.samples();
        const qsizetype afterAt = findSamples(out, after);
        QVERIFY(afterAt >= 0);
        // Before the new block: silence, a prefix of the long block, silence.
        qsizetype firstSound = 0;
        while (firstSound < afterAt && out[firstSound] == 0)
            ++firstSound;
        qsizetype lastSound = afterAt;
        while (lastSound > firstSound && out[lastSound - 1] == 0)
            --lastSound;
        const qsizetype played = lastSound - firstSound;
        QVERIFY(played > 0);
        QVERIFY2(played < longBlock.size() / 2, qPrintable(QStringLiteral("played %1 samples").arg(played)));
        QCOMPARE(out.mid(firstSound, played), longBlock.mid(0, played));
    }

    void withoutLibraryEverythingIsSilent() {
        NativeDispatchService engine(*m_logger, QStringLiteral("harnex_not_installed"));
        QVERIFY(!engine.initialize());
        QCOMPARE(engine.pushAudioSamples(block(100, 0)), quint64(0));
        QVERIFY(!engine.startAudioPlayback());
        engine.stopAudioPlayback();
        QVERIFY(!engine.isAudioPlaying());
        const QString log = logText(*m_logger);
        QVERIFY(log.contains(
            QStringLiteral("[ERROR] [NativeDispatch] Fehler beim Laden der harnex.dll | Fehler: ")));
    }

    void failedDeviceOpenIsReported() {
        qputenv("SDL_AUDIODRIVER", "no_such_driver");
        NativeDispatchService engine(*m_logger);
        QVERIFY(!engine.initialize());
        QCOMPARE(engine.pushAudioSamples(block(100, 0)), quint64(0));
        QVERIFY(logText(*m_logger).contains(
            QStringLiteral("[ERROR] [NativeDispatch] InitEngine in C++ fehlgeschlagen.")));
    }

private:
    std::unique_ptr<test::TempDocuments> m_docs;
    test::ManualClock m_clock;
    std::unique_ptr<AppLogger> m_logger;
};

QTEST_GUILESS_MAIN(TestNativeDispatchService)
#include "tst_native_dispatch_service.moc"
