// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log/app_logger.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "support/disk_audio.h"
#include "support/manual_clock.h"
#include "support/speech_assets.h"
#include "support/temp_documents.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace talvorn;
using talvorn::test::DiskAudio;
using talvorn::test::findSamples;
using talvorn::test::SpeechAssets;

namespace {

// It ends with the same sentence that the long-text test appends over and over, so a cut at any
// later sentence end leaves "Musterstadt." last.
const QString kFirstAlarm = QStringLiteral(
    "Achtung . . . . Einsatz . . . . Es rücken aus . . Florian Jugend 1/44-1, Florian Jugend 1/10-1, "
    "Florian Jugend 1/19-1. Stichwort B2 Brand Wohnung. Einsatzort Hauptstraße 12, Musterstadt.");

// A RIFF/WAVE file built from chunks given as (id, payload); size fields are
// computed unless a chunk's size is forced.
struct Chunk {
    QByteArray id;
    QByteArray payload;
    // A value of 0 or more is written to the header as it is, even if it contradicts the payload,
    // and no pad byte is added. With -1 the payload's real size is used.
    qint64 forcedSize = -1;
};

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    // Writes the low byte first whatever the host's byte order: 22050 is 0x5622 and becomes 22 56.
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray fmtPayload(quint16 channels, quint32 rate) {
    // The 16 bytes of a PCM format chunk: format 1, channels, rate, bytes per second, bytes per
    // frame, bits per sample. For 44,100 Hz stereo that is 176,400 bytes per second and 4 bytes
    // per frame. The product is unsigned and wraps for the 4 GHz row, while the rate field itself
    // still fits.
    return le16(1) + le16(channels) + le32(rate) + le32(rate * channels * 2) + le16(channels * 2) + le16(16);
}

QByteArray samplesPayload(const QVector<qint16>& samples) {
    QByteArray b;
    // The cast keeps the bit pattern, so -1 is stored as FF FF.
    for (qint16 s : samples)
        b += le16(static_cast<quint16>(s));
    return b;
}

QByteArray wave(const QList<Chunk>& chunks) {
    QByteArray body("WAVE");
    for (const Chunk& c : chunks) {
        body += c.id + le32(static_cast<quint32>(c.forcedSize >= 0 ? c.forcedSize : c.payload.size())) +
                c.payload;
        // RIFF chunks start at even offsets. The pad byte is left out of the chunk's own size but
        // counts towards the size of the whole: "abc" is written with size 3 and takes up 4 bytes.
        if (c.forcedSize < 0 && c.payload.size() % 2)
            body += '\0';
    }
    // The outer size counts from "WAVE" onwards. A format chunk and four samples give 4 + 24 + 16
    // = 44, in a file of 52 bytes.
    return "RIFF" + le32(static_cast<quint32>(body.size())) + body;
}

// Values 100, 200, 300 and so on: each differs from the others, so an expected result shows
// exactly which input sample was taken. Up to 327 samples fit into 16 bits.
QVector<qint16> ramp(int n) {
    QVector<qint16> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<qint16>(100 * (i + 1));
    return v;
}

QString readText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty text, so a check for an expected log line then
    // fails.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// How many samples the device output holds after the whole of `block`; -1 without it.
// (Not needed on Windows, where the output cannot be read while the device is open.)
[[maybe_unused]] qsizetype samplesAfter(const QVector<qint16>& out, const QVector<qint16>& block) {
    const qsizetype at = findSamples(out, block);
    // With 1000 samples in total and a block of 300 found at 100, 600 follow. Zero means that the
    // block ends the output, which is why "not found" needs the separate value -1.
    return at < 0 ? -1 : out.size() - at - block.size();
}

double rms(const QVector<qint16>& v, qsizetype from, qsizetype count) {
    double sum = 0;
    // The count is cut to what is left after `from`. If `from` lies at or past the end, it becomes
    // zero or negative, the loop does not run and the result is 0 without a division.
    count = std::min(count, v.size() - from);
    for (qsizetype i = from; i < from + count; ++i)
        sum += double(v[i]) * v[i];
    return count > 0 ? std::sqrt(sum / count) : 0;
}

// sox's reading of a WAV file: (duration of the sound between leading and trailing
// silence in seconds, RMS amplitude of its first 1.4 s, RMS amplitude after 2 s).
struct SoxReading {
    double soundSeconds = 0;
    double headRms = 0;
    double tailRms = 0;
};

QString runSox(const QStringList& args) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), args);
    // Blocks for up to 60 s. If sox cannot be started, both outputs are empty and soxStat()
    // answers -1.
    sox.waitForFinished(60000);
    // Both channels are read because sox prints the report of its "stat" effect on standard error.
    return QString::fromUtf8(sox.readAllStandardError()) + QString::fromUtf8(sox.readAllStandardOutput());
}

double soxStat(const QString& statText, const QString& key) {
    // The key is escaped because "Length (seconds)" contains brackets, which would otherwise form
    // a group and never match the printed ones. From "Length (seconds):  7.25" the capture is
    // 7.25.
    const QRegularExpression re(QRegularExpression::escape(key) + QStringLiteral(":\\s+([-0-9.e]+)"));
    const auto m = re.match(statText);
    // -1 marks a missing figure. It lies below the lower limits the gong test sets for duration
    // and loudness, so a failed sox run cannot pass there.
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

SoxReading listen(const QString& wavPath, const QString& workDir) {
    // As called here, the silence effect cuts only at the start. The sound is therefore reversed,
    // cut a second time and reversed back, and the three measurements below all read this trimmed
    // file, so it must be written first.
    const QString trimmed = QDir(workDir).filePath(QStringLiteral("trimmed.wav"));
    // Cut leading and trailing silence (below 0.3 % of full scale).
    runSox({wavPath, trimmed, "silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%",
            "reverse"});
    SoxReading r;
    r.soundSeconds = soxStat(runSox({trimmed, "-n", "stat"}), QStringLiteral("Length (seconds)"));
    // The run of spaces in the key is the one sox prints; with a single space nothing would match
    // and the reading would be -1.
    r.headRms =
        soxStat(runSox({trimmed, "-n", "trim", "0", "1.4", "stat"}), QStringLiteral("RMS     amplitude"));
    r.tailRms = soxStat(runSox({trimmed, "-n", "trim", "2", "stat"}), QStringLiteral("RMS     amplitude"));
    return r;
}

} // namespace

// Most tests install the speech files they need, build an orchestrator on them, call initialize()
// and then speak() or audition(), and judge the result by the log, the slot files and the samples
// the disk driver wrote. Log texts are compared literally, so rewording a message in the
// orchestrator means changing it here too. Where the written samples matter, the orchestrator
// lives in an inner block: leaving it closes the device and so completes the output that is read
// afterwards.
class TestCyberneticTtsOrchestrator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_logger.reset(); // it holds its file open, which Windows does not let go with the folder
        m_docs = std::make_unique<test::TempDocuments>();
        // A new folder and a new log for each test and each data row, so a line logged by an
        // earlier one cannot satisfy a later check.
        m_logger = std::make_unique<AppLogger>(m_docs->path(), m_clock);
        m_logger->init();
        m_temp = std::make_unique<QTemporaryDir>();
        // SDL's dummy driver needs no sound hardware. It is set before an orchestrator is built;
        // tests that compare the output create their DiskAudio after this point.
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    // Each row gives the file's bytes, the samples expected at 22,050 Hz mono and a piece of the
    // log line. An empty list stands for rejected input, and the log line tells which check
    // rejected it.
    void extraction_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVector<qint16>>("expected");
        QTest::addColumn<QString>("logLine");

        const QVector<qint16> four = ramp(4);
        // One byte short of the 12-byte RIFF header. The length is passed explicitly because the
        // literal contains zero bytes, at which the constructor would otherwise stop.
        QTest::newRow("11 bytes") << QByteArray("RIFF\0\0\0\0WAV", 11) << QVector<qint16>{}
                                  << "[ERROR] [TTS] _extractRawPcm16 (Test): Datei zu klein.";
        // Long enough to pass the size check, so it is the one wrong letter in "RIFX" that
        // decides.
        QTest::newRow("not RIFF/WAVE")
            << QByteArray("RIFX\0\0\0\0WAVEfmt ", 16) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein gültiges RIFF/WAVE Format.";
        // The stereo header comes too late to count. If it were applied, the four values would be
        // two frames at 44,100 Hz and leave a single sample instead of four.
        QTest::newRow("fmt after data: 22,050 Hz mono assumed")
            << wave({{"data", samplesPayload(four)}, {"fmt ", fmtPayload(2, 44100)}}) << four
            << "[INFO] [TTS] _extractRawPcm16 (Test): 4 Samples (22.05kHz Mono) angepasst & extrahiert.";
        // The three bytes are followed by a pad byte. A reader that steps on by 3 instead of 4
        // would look for "data" one byte too early and miss it.
        QTest::newRow("odd chunk and its pad byte skipped")
            << wave({{"fmt ", fmtPayload(1, 22050)},
                     {"LIST", QByteArray("abc")},
                     {"data", samplesPayload(four)}})
            << four << "[INFO] [TTS] _extractRawPcm16 (Test): 4 Samples";
        // The header claims 10 bytes where 8 follow; the chunk is refused as a whole and not
        // shortened to the four samples present.
        QTest::newRow("data size past the end")
            << wave({{"fmt ", fmtPayload(1, 22050)}, {"data", samplesPayload(four), 10}}) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): \"data\"-Chunk beschädigt.";
        QTest::newRow("no data chunk")
            << wave({{"fmt ", fmtPayload(1, 22050)}}) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein \"data\"-Chunk gefunden.";
        // A frame without channels has no length, so no number of frames could be worked out from
        // the data size.
        QTest::newRow("zero channels")
            << wave({{"fmt ", fmtPayload(0, 22050)}, {"data", samplesPayload(four)}}) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein gültiges RIFF/WAVE Format.";

        // Headers no announcement has: the output would grow without bound.
        QTest::newRow("rate 1 Hz")
            << wave({{"fmt ", fmtPayload(1, 1)}, {"data", samplesPayload(four)}}) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein gültiges RIFF/WAVE Format.";
        // Together with the 8000 Hz row below, which gets past the format check, this places the
        // lowest accepted rate above 4000 and at or below 8000 Hz.
        QTest::newRow("rate 4000 Hz")
            << wave({{"fmt ", fmtPayload(1, 4000)}, {"data", samplesPayload(four)}}) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein gültiges RIFF/WAVE Format.";
        QTest::newRow("rate 4 GHz")
            << wave({{"fmt ", fmtPayload(1, 4000000000u)}, {"data", samplesPayload(four)}})
            << QVector<qint16>{} << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein gültiges RIFF/WAVE Format.";
        QTest::newRow("300 channels")
            << wave({{"fmt ", fmtPayload(300, 22050)}, {"data", samplesPayload(four)}}) << QVector<qint16>{}
            << "[ERROR] [TTS] _extractRawPcm16 (Test): Kein gültiges RIFF/WAVE Format.";
        // 4,800,000 bytes are 2,400,000 samples or five minutes at 8000 Hz, and would grow to
        // 6,615,000 samples at 22,050 Hz. The format is valid, so the length has a message of its
        // own.
        QTest::newRow("longer than any announcement")
            << wave({{"fmt ", fmtPayload(1, 8000)}, {"data", QByteArray(8000 * 2 * 60 * 5, '\0')}})
            << QVector<qint16>{} << "[ERROR] [TTS] _extractRawPcm16 (Test): Audio zu lang";

        // Sixteen values are eight stereo frames. Every second frame is 0, 2, 4 and 6, whose first
        // channel sits at indices 0, 4, 8 and 12.
        const QVector<qint16> sixteen = ramp(16);
        QTest::newRow("44,100 Hz stereo: every second frame, first channel")
            << wave({{"fmt ", fmtPayload(2, 44100)}, {"data", samplesPayload(sixteen)}})
            << QVector<qint16>{sixteen[0], sixteen[4], sixteen[8], sixteen[12]}
            << "[INFO] [TTS] _extractRawPcm16 (Test): 4 Samples";
        // 8 / 0.7256 is 11.02, hence 11 outputs. For i = 3 and i = 4 the positions 2.18 and 2.90
        // both give index 2, so that sample appears twice; the last one, i = 10, lands on 7.26 and
        // so on index 7.
        const QVector<qint16> eight = ramp(8);
        // step 16000/22050 = 0.7256: 11 outputs from indices floor(i * step)
        QTest::newRow("16,000 Hz mono: samples repeat")
            << wave({{"fmt ", fmtPayload(1, 16000)}, {"data", samplesPayload(eight)}})
            << QVector<qint16>{eight[0], eight[0], eight[1], eight[2], eight[2], eight[3],
                               eight[4], eight[5], eight[5], eight[6], eight[7]}
            << "[INFO] [TTS] _extractRawPcm16 (Test): 11 Samples";
        // Both ends of the 16-bit range and the values around zero show that the sign survives.
        // The extra byte makes 11 bytes of data, of which the half sample at the end is dropped.
        const QVector<qint16> signedValues{-32768, -1, 0, 1, 32767};
        QTest::newRow("22,050 Hz mono: unchanged, signed")
            << wave({{"fmt ", fmtPayload(1, 22050)},
                     {"data", samplesPayload(signedValues) + QByteArray(1, '\x7f')}})
            << signedValues << "[INFO] [TTS] _extractRawPcm16 (Test): 5 Samples";
    }

    void extraction() {
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<qint16>, expected);
        QFETCH(QString, logLine);
        // Extraction needs neither initialize() nor installed speech files. The name passed in is
        // the one that appears in brackets in the log line.
        CyberneticTtsOrchestrator tts(*m_logger, options());
        QCOMPARE(tts.extractRawPcm16(bytes, QStringLiteral("Test")), expected);
        QVERIFY2(readText(m_logger->filePath()).contains(logLine), qPrintable(logLine));
    }

    // The whole road on the disk driver: gong, then the synthesised announcement,
    // as one continuous stream; checked sample by sample and by ear (sox).
    void firstAlarmPlaysGongThenSpeech() {
        SpeechAssets assets;
        QVERIFY(assets.installAll());
        // Created before the orchestrator and outside its block, so that it is still there to be
        // read once the device has been closed.
        DiskAudio disk(10); // about 4.6 times real time
        QVector<qint16> gong;
        QVector<qint16> speech;
        {
            CyberneticTtsOrchestrator tts(*m_logger, options(assets.dataDir()));
            QCoro::waitFor(tts.initialize());
            QVERIFY(tts.isInitialized());
            QCoro::waitFor(tts.speak(kFirstAlarm));
            // speak() returns once playback has started, not when it has ended; that is why the
            // drain is waited for separately below.
            QVERIFY(tts.engine().isAudioPlaying());

            QFile gongFile(assets.gongPath());
            QVERIFY(gongFile.open(QIODevice::ReadOnly));
            // The expected samples come from the same extraction that playback uses. The label
            // "Erwartung" keeps these log lines apart from those checked below for "Gong Asset"
            // and "Piper Sprachdatei".
            gong = tts.extractRawPcm16(gongFile.readAll(), QStringLiteral("Erwartung"));
            // The first announcement is written to slot 1, not slot 0.
            QFile speechFile(tts.outputPath(1));
            QVERIFY(speechFile.open(QIODevice::ReadOnly));
            speech = tts.extractRawPcm16(speechFile.readAll(), QStringLiteral("Erwartung"));
            // Drained: the device took the last samples; closing it writes them out.
            QVERIFY(QTest::qWaitFor([&] { return !tts.engine().isAudioPlaying(); }, 60000));
        }
        QVERIFY(gong.size() > 22050);
        QVERIFY2(speech.size() > 22050 * 5, "the announcement should last several seconds");
        // An RMS above 500, out of at most 32,768, rules out a file that is long enough but almost
        // silent.
        QVERIFY(rms(speech, 0, speech.size()) > 500);

        const QVector<qint16> out = disk.samples();
        const qsizetype gongAt = findSamples(out, gong);
        QVERIFY2(gongAt >= 0, "the gong must be played whole");
        // The speech must begin at the very next sample. Even one sample of silence between the
        // two would shift the comparison and fail it.
        QCOMPARE(out.mid(gongAt + gong.size(), speech.size()), speech);

        const QString log = readText(m_logger->filePath());
        const QStringList order{
            "[INFO] [TTS] Orchestrator: Initialisiere Native Dispatch Engine...",
            "[INFO] [NativeDispatch] harnex.dll erfolgreich initialisiert.",
            "[INFO] [TTS] Orchestrator: Isolate und Native WASAPI Engine erfolgreich initialisiert.",
            "[INFO] [TTS] Starte Sprach-Synthese...",
            "[INFO] [TTS] Sprachdatei erfolgreich generiert: " +
                QDir::toNativeSeparators(m_temp->filePath("piper_alarm_1.wav")),
            QString("[INFO] [TTS] _extractRawPcm16 (Gong Asset): %1 Samples (22.05kHz Mono) angepasst & "
                    "extrahiert.")
                .arg(gong.size()),
            QString("[INFO] [TTS] Gong PCM geladen (%1 Samples an WASAPI übergeben).").arg(gong.size()),
            QString("[INFO] [TTS] _extractRawPcm16 (Piper Sprachdatei): %1 Samples").arg(speech.size()),
            QString("[INFO] [TTS] Sprach PCM geladen (%1 Samples an WASAPI übergeben).").arg(speech.size()),
            "[INFO] [TTS] Starte native WASAPI Wiedergabe..."};
        // Each search starts behind the previous hit, so a line that exists only earlier in the
        // log counts as missing. Other lines may stand in between.
        qsizetype at = 0;
        for (const QString& line : order) {
            const qsizetype found = log.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable("missing or out of order: " + line));
            at = found + line.size();
        }

        // As a person would hear it.
#ifdef Q_OS_WIN
        QSKIP("the reading by ear needs sox, a Linux program; the sample-exact checks above passed");
#endif
        const QString wav = m_temp->filePath(QStringLiteral("heard.wav"));
        QVERIFY(DiskAudio::writeWave(wav, out));
        const SoxReading heard = listen(wav, m_temp->path());
        qInfo("sox: sound %.2f s, gong RMS %.3f, speech RMS %.3f", heard.soundSeconds, heard.headRms,
              heard.tailRms);
        // With 44,100 gong samples and 154,350 speech samples this is 9.0 s, and a reading between
        // 8.0 and 9.5 s is accepted. There is more room below because trimming also takes quiet
        // beginnings and endings of the sound itself.
        const double expectedSeconds = (gong.size() + speech.size()) / 22050.0;
        QVERIFY2(heard.soundSeconds > expectedSeconds - 1.0 && heard.soundSeconds < expectedSeconds + 0.5,
                 qPrintable(QString("sound lasts %1 s, expected about %2 s")
                                .arg(heard.soundSeconds)
                                .arg(expectedSeconds)));
        QVERIFY2(heard.headRms > 0.05, qPrintable(QString("gong RMS %1").arg(heard.headRms)));
        QVERIFY2(heard.tailRms > 0.01, qPrintable(QString("speech RMS %1").arg(heard.tailRms)));
    }

    void withoutSynthesiserTheGongPlaysAlone() {
        SpeechAssets assets;
        // The synthesiser is left out on purpose. initialize() and speak() still run to their end,
        // and the failure shows only in the log.
        QVERIFY(assets.installVoice() && assets.installGong());
        DiskAudio disk(10);
        QVector<qint16> gong;
        {
            CyberneticTtsOrchestrator tts(*m_logger, options(assets.dataDir()));
            QCoro::waitFor(tts.initialize());
            QCoro::waitFor(tts.speak(kFirstAlarm));
            QFile gongFile(assets.gongPath());
            QVERIFY(gongFile.open(QIODevice::ReadOnly));
            gong = tts.extractRawPcm16(gongFile.readAll(), QStringLiteral("Erwartung"));
            // An empty queue is not enough to prove that no speech follows. Outside Windows the
            // device therefore stays open until 8,192 more samples, about 0.37 s, have been
            // written after the gong.
            QVERIFY(QTest::qWaitFor([&] { return !tts.engine().isAudioPlaying(); }, 30000));
            // Whatever came after the gong would be in the next device buffers.
            // (Windows lets nobody read the device's file while it is open; there
            // the rest of the last buffer is all that follows the gong.)
#ifndef Q_OS_WIN
            QTRY_VERIFY_WITH_TIMEOUT(samplesAfter(disk.samples(), gong) >= 8 * 1024, 10000);
#endif
        }
        const QString log = readText(m_logger->filePath());
        QVERIFY(log.contains(
            "[ERROR] [TTS] Fehler im Hintergrund-Worker:\nPiper EXE nicht gefunden!\nGesucht unter: "));
        QVERIFY(!log.contains("Sprachdatei erfolgreich generiert"));
        QVERIFY(log.contains("[INFO] [TTS] Starte native WASAPI Wiedergabe..."));

        const QVector<qint16> out = disk.samples();
        const qsizetype gongAt = findSamples(out, gong);
        QVERIFY(gongAt >= 0);
        const QVector<qint16> rest = out.mid(gongAt + gong.size());
        // Needed before the check for silence, because all_of is true for an empty range and would
        // then prove nothing.
        QVERIFY(!rest.isEmpty());
        QVERIFY2(std::all_of(rest.cbegin(), rest.cend(), [](qint16 s) { return s == 0; }),
                 "nothing after the gong");
    }

    // The fix for a synthesiser that never ends: the announcement goes on with the
    // gong alone once the time limit has passed, and the next one works again.
    void hangingSynthesiserEndsAtTheTimeLimit() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData() && assets.installGong());
        QVERIFY(assets.installStandIn(QStringLiteral("hang")));
        DiskAudio disk(10);
        QVector<qint16> gong;
        {
            auto opts = options(assets.dataDir());
            // Two seconds in place of the default keep the test short, and the same figure appears
            // in the error message checked below.
            opts.synthesisTimeout = std::chrono::seconds(2);
            CyberneticTtsOrchestrator tts(*m_logger, opts);
            QCoro::waitFor(tts.initialize());
            QElapsedTimer clock;
            clock.start();
            QCoro::waitFor(tts.speak(kFirstAlarm));
            // The lower bound shows that speak() really waited for the limit, the upper one that
            // it gave up soon afterwards.
            QVERIFY(clock.elapsed() >= 2000 && clock.elapsed() < 8000);
            QVERIFY(tts.engine().isAudioPlaying());

            QFile gongFile(assets.gongPath());
            QVERIFY(gongFile.open(QIODevice::ReadOnly));
            gong = tts.extractRawPcm16(gongFile.readAll(), QStringLiteral("Erwartung"));
            QVERIFY(QTest::qWaitFor([&] { return !tts.engine().isAudioPlaying(); }, 30000));

            // The working synthesiser replaces the hanging one while the same orchestrator lives
            // on. There is no second initialize(), so a timeout must leave it usable.
            QVERIFY(assets.installSynthesiser());
            QCoro::waitFor(tts.speak(QStringLiteral("Nachalarmierung.")));
        }
        const QString log = readText(m_logger->filePath());
        QVERIFY(log.contains(
            "[ERROR] [TTS] Fehler im Hintergrund-Worker:\nPiper-Prozess Zeitüberschreitung (2 s)."));
        // Slot 2 shows that the announcement that timed out had used up slot 1.
        QVERIFY(log.contains("[INFO] [TTS] Sprachdatei erfolgreich generiert: " +
                             QDir::toNativeSeparators(m_temp->filePath("piper_alarm_2.wav"))));
        QVERIFY(findSamples(disk.samples(), gong) >= 0);
    }

    void sixthAnnouncementReusesTheFirstSlot() {
        SpeechAssets assets;
        QVERIFY(assets.installAll());
        CyberneticTtsOrchestrator tts(*m_logger, options(assets.dataDir()));
        // Speaking before initialize() only logs an error. It takes no slot either: the first real
        // announcement below still gets number 1.
        QCoro::waitFor(tts.speak(QStringLiteral("Vor dem Start")));
        QVERIFY(
            readText(m_logger->filePath()).contains("[ERROR] [TTS] FEHLER: Pipeline nicht initialisiert."));

        QCoro::waitFor(tts.initialize());
        for (int i = 1; i <= 6; ++i)
            QCoro::waitFor(tts.speak(QStringLiteral("Durchsage %1").arg(i)));

        const QString log = readText(m_logger->filePath());
        // A dot does not match a line break, so each match stays within one log line and yields
        // one slot digit per announcement.
        const QRegularExpression generated(
            QStringLiteral("Sprachdatei erfolgreich generiert: .*piper_alarm_(\\d)\\.wav"));
        QStringList slots;
        for (auto it = generated.globalMatch(log); it.hasNext();)
            slots << it.next().captured(1);
        // The slot is the running number modulo 5: announcements 1 to 4 use their own number, the
        // fifth uses 0 and the sixth is back at 1.
        QCOMPARE(slots, QStringList({"1", "2", "3", "4", "0", "1"}));
        const QStringList files = QDir(m_temp->path()).entryList({"piper_alarm_*.wav"}, QDir::Files);
        // Six announcements leave five files, because the sixth wrote over the first.
        QCOMPARE(files.size(), 5);
    }

    // A pasted wall of text is cut at a sentence end below the cap before synthesis.
    void longTextIsCutAtASentenceEnd() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData() && assets.installGong());
        const QString heard = m_temp->filePath(QStringLiteral("heard.txt"));
        // The replacement program is handed a path and puts the text it receives there, so the
        // test reads exactly what would have been spoken.
        QVERIFY(assets.installStandIn(QStringLiteral("stdin-to ") + heard));
        QString text = kFirstAlarm;
        // Grows the text in whole sentences to more than 120 times the 1000 characters that may
        // remain.
        while (text.size() < 120 * 1024)
            text += QStringLiteral(" Einsatzort Hauptstraße 12, Musterstadt.");
        CyberneticTtsOrchestrator tts(*m_logger, options(assets.dataDir()));
        QCoro::waitFor(tts.initialize());
        QCoro::waitFor(tts.speak(text));
        QFile file(heard);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString spoken = QString::fromUtf8(file.readAll()).trimmed();
        QVERIFY2(spoken.size() <= 1000, qPrintable(QString::number(spoken.size())));
        // The lower bound makes sure that the cut falls near the cap and not after the first few
        // sentences.
        QVERIFY(spoken.size() > 500);
        QVERIFY(spoken.startsWith(kFirstAlarm));
        QVERIFY(spoken.endsWith(QStringLiteral("Musterstadt.")));
        QVERIFY(readText(m_logger->filePath()).contains(QStringLiteral("[WARN] [TTS] Ansagetext gekürzt")));
    }

    // A synthesiser that writes far more than any announcement: not read, the gong plays alone.
    void oversizedSpeechFileIsNotRead() {
        SpeechAssets assets;
        QVERIFY(assets.installVoice() && assets.installEspeakData() && assets.installGong());
        const QString huge = m_temp->filePath(QStringLiteral("huge.wav"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const qint64 dataBytes = 48ll * 1024 * 1024;
            // Only the headers are written: the payload is empty and the data size is forced. The
            // resize then lengthens the file by the announced 48 MiB, so the data size and the
            // file agree. At 22,050 Hz mono that is about 19 minutes.
            file.write(wave({{"fmt ", fmtPayload(1, 22050)}, {"data", {}, dataBytes}}));
            file.resize(file.size() + dataBytes);
        }
        QVERIFY(assets.installStandIn(QStringLiteral("copy-to-output ") + huge));
        CyberneticTtsOrchestrator tts(*m_logger, options(assets.dataDir()));
        QCoro::waitFor(tts.initialize());
        QCoro::waitFor(tts.speak(QStringLiteral("Probe")));
        const QString log = readText(m_logger->filePath());
        // Synthesis itself counts as a success. The size is checked when the file is about to be
        // loaded, so the speech is dropped at that point and the gong is loaded all the same.
        QVERIFY(log.contains("[INFO] [TTS] Sprachdatei erfolgreich generiert: "));
        QVERIFY2(log.contains("[ERROR] [TTS] Sprachdatei zu groß"), qPrintable(log));
        QVERIFY(!log.contains("Sprach PCM geladen"));
        QVERIFY(log.contains("[INFO] [TTS] Gong PCM geladen"));
    }

    // The five slot files live in a folder only this user can enter, never in
    // the shared temporary folder where another user could put a file first.
    void slotFilesLiveInAPrivateFolder() {
#ifndef Q_OS_UNIX
        QSKIP("Windows keeps each user's temporary folder private itself");
#else
        QTemporaryDir sharedTemp;
        const QByteArray savedTmp = qgetenv("TMPDIR");
        // On Unix QDir::tempPath() follows TMPDIR, so it must be set before the orchestrator is
        // built and picks its folder.
        qputenv("TMPDIR", sharedTemp.path().toUtf8());
        // Unlike options(), this leaves tempDir unset, so the orchestrator has to choose the
        // folder itself.
        CyberneticTtsOrchestrator::Options o;
        o.dataDir = QDir::tempPath();
        CyberneticTtsOrchestrator tts(*m_logger, o);
        const QFileInfo folder(QFileInfo(tts.outputPath(1)).absolutePath());
        // Put back before the first check, since a failing QVERIFY leaves the function at once and
        // would carry the changed variable into later tests.
        qputenv("TMPDIR", savedTmp);
        QVERIFY(folder.absoluteFilePath() != QFileInfo(sharedTemp.path()).absoluteFilePath());
        // Together with the line above: a folder below the shared one, but not the shared one
        // itself.
        QVERIFY(folder.absoluteFilePath().startsWith(QFileInfo(sharedTemp.path()).absoluteFilePath()));
        QVERIFY(folder.isDir() && !folder.isSymLink());
        QCOMPARE(folder.ownerId(), uint(getuid()));
        // Keeps only the bits for group and others and expects none of them to be set; the owner's
        // own bits are not compared.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
#endif
    }

    // An audition speaks the stored pronunciation of the text, without the gong,
    // and gives the hall display nothing.
    void auditionSpeaksTheListsWordsWithoutGong() {
        SpeechAssets assets;
        QVERIFY(assets.installAll());
        DiskAudio disk(10);
        QVector<qint16> gong;
        QVector<qint16> heard;
        QVector<qint16> plain;
        {
            CyberneticTtsOrchestrator tts(*m_logger, options(assets.dataDir()));
            // The list comes from a callback, which lets the orchestrator ask for it when it needs
            // it.
            tts.setPronunciationSource([] {
                return PronunciationList(
                    {{QStringLiteral("HLF"), QStringLiteral("Hilfeleistungslöschfahrzeug")}});
            });
            QCoro::waitFor(tts.initialize());
            QSignalSpy synthesised(&tts, &CyberneticTtsOrchestrator::speechSynthesised);
            // Without a list of its own the audition uses the stored one, so "HLF 1" is spoken as
            // "Hilfeleistungslöschfahrzeug 1". The second audition passes an empty list, which
            // takes the place of the stored one.
            QCoro::waitFor(tts.audition(QStringLiteral("HLF 1"), std::nullopt));
            QVERIFY(QTest::qWaitFor([&] { return !tts.engine().isAudioPlaying(); }, 60000));
            QFile first(tts.outputPath(1));
            QVERIFY(first.open(QIODevice::ReadOnly));
            heard = tts.extractRawPcm16(first.readAll(), QStringLiteral("Erwartung"));
            // The same words, written out and spoken with an empty list.
            QCoro::waitFor(
                tts.audition(QStringLiteral("Hilfeleistungslöschfahrzeug 1"), PronunciationList()));
            // Auditions take slots in the same turn as announcements, so the second one is found
            // in slot 2.
            QFile second(tts.outputPath(2));
            QVERIFY(second.open(QIODevice::ReadOnly));
            plain = tts.extractRawPcm16(second.readAll(), QStringLiteral("Erwartung"));
            QVERIFY(QTest::qWaitFor([&] { return !tts.engine().isAudioPlaying(); }, 60000));
            // speechSynthesised is what carries samples to others such as the hall display;
            // neither audition may emit it.
            QCOMPARE(synthesised.size(), 0);
            QFile gongFile(assets.gongPath());
            QVERIFY(gongFile.open(QIODevice::ReadOnly));
            gong = tts.extractRawPcm16(gongFile.readAll(), QStringLiteral("Erwartung"));
        }
        QVERIFY(heard.size() > 22050 / 2);
        // Equal samples mean that the synthesiser was given the same words both times, so this
        // relies on it producing the same sound for the same text.
        QCOMPARE(heard, plain);
        const QVector<qint16> out = disk.samples();
        QVERIFY2(findSamples(out, heard) >= 0, "the audition must be played whole");
        // Only the first second of the gong is searched for, so a gong that was started and then
        // cut short would be found too.
        QCOMPARE(findSamples(out, gong.mid(0, 22050)), qsizetype(-1));
    }

    void withoutEngineSpeechIsStillSynthesised() {
        SpeechAssets assets;
        QVERIFY(assets.installAll());
        auto opts = options(assets.dataDir());
        // No library of this name can be loaded, so playback is missing while synthesis still
        // works. The orchestrator counts as initialised all the same.
        opts.engineLibrary = QStringLiteral("harnex_not_installed");
        CyberneticTtsOrchestrator tts(*m_logger, opts);
        QCoro::waitFor(tts.initialize());
        QVERIFY(tts.isInitialized());
        QSignalSpy synthesised(&tts, &CyberneticTtsOrchestrator::speechSynthesised);
        QCoro::waitFor(tts.speak(QStringLiteral("Stille Durchsage")));
        // Others (the hall display) still get the samples, by the text they know.
        QCOMPARE(synthesised.size(), 1);
        QCOMPARE(synthesised[0][0].toString(), QStringLiteral("Stille Durchsage"));
        // The signal carries the text first and the samples second; more than 22,050 of them is
        // over one second of speech.
        QVERIFY(synthesised[0][1].value<QVector<qint16>>().size() > 22050);
        const QString log = readText(m_logger->filePath());
        QVERIFY(log.contains(
            "[ERROR] [TTS] Orchestrator: Native Dispatch Engine konnte nicht gestartet werden."));
        QVERIFY(log.contains("[INFO] [TTS] Sprachdatei erfolgreich generiert: "));
        // The line about loaded speech is still written, but with 0 samples, as there is no engine
        // to take them.
        QVERIFY(log.contains("[INFO] [TTS] Sprach PCM geladen (0 Samples an WASAPI übergeben)."));
    }

private:
    // Slot files go to the folder made for the current test, where the tests look for them. The
    // default data folder serves the extraction test, which installs nothing.
    CyberneticTtsOrchestrator::Options options(const QString& dataDir = QDir::tempPath()) const {
        CyberneticTtsOrchestrator::Options o;
        o.dataDir = dataDir;
        o.tempDir = m_temp->path();
        return o;
    }

    // Declared before the logger and so destroyed after it: the log file is closed before its
    // folder is removed, the same order that init() keeps.
    std::unique_ptr<test::TempDocuments> m_docs;
    test::ManualClock m_clock;
    std::unique_ptr<AppLogger> m_logger;
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_GUILESS_MAIN(TestCyberneticTtsOrchestrator)
#include "tst_cybernetic_tts_orchestrator.moc"
