// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"

#include "core/async/detached.h"
#include "core/log/app_logger.h"
#include "core/outputs/tts/piper_background_worker.h"
#include "core/outputs/tts/speech_reply_port.h"
#include "core/outputs/tts/speech_text.h"
#include "core/outputs/tts/wav_pcm_reader.h"
#include "core/platform/app_paths.h"
#include "core/platform/private_temp_dir.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <stdexcept>

namespace talvorn {

#ifdef Q_OS_WIN
// Turns a text into an alarm announcement: synthesised speech, usually with a gong in front,
// played through m_engine. A request runs through announce() or speakAfter() into synthesise(),
// which hands it to the worker thread and suspends until a reply port answers; play() then queues
// gong and speech and starts the engine. initialize() has to complete first, because synthesise()
// refuses work without a running worker. The coroutines can outlive the object, so they hold a
// QPointer to it and test that after a suspension before they touch members again. playCounted()
// takes the same synthesis path but also waits for the playback and measures it.
const QString CyberneticTtsOrchestrator::kPiperBinary = QStringLiteral("assets/tts/piper/windows/piper.exe");
#else
const QString CyberneticTtsOrchestrator::kPiperBinary = QStringLiteral("assets/tts/piper/linux/piper");
#endif
const QString CyberneticTtsOrchestrator::kModelPath =
    QStringLiteral("assets/tts/model/de_DE-orvik-high.onnx");
const QString CyberneticTtsOrchestrator::kGongAsset = QStringLiteral("assets/sounds/gong.wav");
const QString CyberneticTtsOrchestrator::kShortGongAsset = QStringLiteral("assets/sounds/gong_kurz.wav");
const QString CyberneticTtsOrchestrator::kChimeAsset = QStringLiteral("assets/sounds/hinweis.wav");

namespace {

// The worker answers every request; its own time limit bounds the wait.
constexpr std::chrono::milliseconds kNoTimeout{-1};

// Throws rather than returning an empty array, so an unreadable file is logged with its path and
// reason and is not mistaken for an empty one. queueSpeech() has no handler of its own and passes
// the exception to its caller.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

} // namespace

CyberneticTtsOrchestrator::CyberneticTtsOrchestrator(AppLogger& logger, QObject* parent)
    : CyberneticTtsOrchestrator(logger, Options{}, parent) {}

// m_engine is built from m_options.engineLibrary, so m_options must stay declared before m_engine
// in the class. Nothing is opened or started here; that waits for initialize().
CyberneticTtsOrchestrator::CyberneticTtsOrchestrator(AppLogger& logger, Options options, QObject* parent)
    : QObject(parent), m_logger(logger), m_options(std::move(options)),
      m_engine(logger, m_options.engineLibrary) {
    // Both folders are settled once here, so outputPath() and the copy of dataDir given to the
    // worker need no fallback of their own.
    if (m_options.dataDir.isEmpty())
        m_options.dataDir = AppPaths::hostDataDir();
    if (m_options.tempDir.isEmpty())
        m_options.tempDir = privateTempDir();
}

// The order matters. A running synthesis blocks the worker's event loop, so quit() alone would
// take effect only after it; abort() makes the wait loop give up at its next slice. The worker may
// be deleted from this thread only once wait() has returned. Reply ports are children of this
// object and are destroyed after this body, when the worker can no longer post to them.
CyberneticTtsOrchestrator::~CyberneticTtsOrchestrator() {
    if (m_thread) {
        m_worker->abort();
        m_thread->quit();
        m_thread->wait();
        delete m_worker;
        delete m_thread;
    }
}

QString CyberneticTtsOrchestrator::outputPath(int slot) const {
    return QDir::toNativeSeparators(QDir(m_options.tempDir).absolutePath() +
                                    QStringLiteral("/piper_alarm_%1.wav").arg(slot));
}

QCoro::Task<> CyberneticTtsOrchestrator::initialize() {
    // m_initializing covers the time in which the first call is suspended; a second call then
    // returns at once instead of starting a second thread.
    if (m_initialized || m_initializing)
        co_return;
    m_initializing = true;
    m_logger.info(QStringLiteral("[TTS] Orchestrator: Initialisiere Native Dispatch Engine..."));
    // A missing audio engine does not end the start-up: the worker still runs, and
    // speechSynthesised still delivers the samples of an alarm.
    if (!m_engine.initialize())
        m_logger.error(
            QStringLiteral("[TTS] Orchestrator: Native Dispatch Engine konnte nicht gestartet werden."));
    try {
        qDebug().noquote() << QStringLiteral("[TTS] Orchestrator: Starte Piper Hintergrund-Isolate...");
        QPointer<CyberneticTtsOrchestrator> self(this);
        auto* port = new SpeechReplyPort(this);
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("PiperWorker"));
        // Created without a parent because moveToThread() refuses an object that has one. The
        // destructor therefore deletes it by hand.
        m_worker = new PiperBackgroundWorker(m_options.dataDir, m_options.synthesisTimeout);
        m_worker->moveToThread(m_thread);
        // The wait is set up before the thread starts, so the worker's first message cannot come
        // before somebody listens for it.
        auto firstMessage = qCoro(port, &SpeechReplyPort::replied, kNoTimeout);
        m_thread->start();
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker, port] { worker->start(port); }, Qt::QueuedConnection);
        const auto message = co_await std::move(firstMessage);
        // The port is a child of this object and is gone along with it, so this test has to come
        // before deleteLater().
        if (!self)
            co_return;
        port->deleteLater();
        m_initializing = false;
        // The worker proves that its event loop runs by reporting its own address. No message or a
        // different object counts as a failed start.
        if (!message || message->value<QObject*>() != m_worker)
            throw std::runtime_error("Der Hintergrund-Worker hat keinen Anfrage-Port gemeldet.");
        m_initialized = true;
        m_logger.info(QStringLiteral(
            "[TTS] Orchestrator: Isolate und Native WASAPI Engine erfolgreich initialisiert."));
    } catch (...) {
        m_initializing = false;
        m_logger.error(QStringLiteral("[TTS] Orchestrator FEHLER bei Initialisierung"),
                       currentExceptionText());
    }
}

QCoro::Task<> CyberneticTtsOrchestrator::speak(QString text) {
    return announce(std::move(text), Kind::Alarm, std::nullopt);
}

// Differs from speak() in three ways: play() leaves out the gong, queueSpeech() does not emit
// speechSynthesised, and a given list replaces the stored one. Without a list the stored one
// applies.
QCoro::Task<> CyberneticTtsOrchestrator::audition(QString text, std::optional<PronunciationList> list) {
    return announce(std::move(text), Kind::Audition, std::move(list));
}

// Playback starts when both the pause and the synthesis are done. With a pause of 5 s, a synthesis
// of 2 s plays at 5 s and one of 8 s plays at 8 s. Unlike announce(), this leaves current playback
// alone until play() is reached.
QCoro::Task<> CyberneticTtsOrchestrator::speakAfter(QString text, AlarmGong gong, QCoro::Task<> pause) {
    QPointer<CyberneticTtsOrchestrator> self(this);
    // Started before the pause: it runs in the worker while the sheet prints.
    auto synthesis = synthesise(std::move(text), std::nullopt);
    co_await std::move(pause);
    if (!self)
        co_return;
    const std::optional<Synthesised> speech = co_await std::move(synthesis);
    if (self && speech)
        play(*speech, Kind::Alarm, gong);
}

QCoro::Task<> CyberneticTtsOrchestrator::announce(QString text, Kind kind,
                                                  std::optional<PronunciationList> list) {
    QPointer<CyberneticTtsOrchestrator> self(this);
    // What plays ends as soon as a new announcement is asked for.
    if (m_initialized)
        m_engine.stopAudioPlayback();
    const std::optional<Synthesised> speech = co_await synthesise(std::move(text), std::move(list));
    if (self && speech)
        play(*speech, kind, AlarmGong::Standard);
}

// There are three outcomes. A result with a path means speech is ready; a result with an empty
// path means the synthesiser failed and the gong still plays; nullopt means no request could be
// completed, and the callers announce() and speakAfter() then play nothing.
QCoro::Task<std::optional<CyberneticTtsOrchestrator::Synthesised>>
CyberneticTtsOrchestrator::synthesise(QString text, std::optional<PronunciationList> list) {
    QPointer<CyberneticTtsOrchestrator> self(this);
    try {
        if (!m_initialized || !m_worker) {
            m_logger.error(QStringLiteral("[TTS] FEHLER: Pipeline nicht initialisiert."));
            co_return std::nullopt;
        }
        // The slots are used in the order 1, 2, 3, 4, 0, 1. Each request gets its own file, so a
        // speech still waiting for its pause in slot 2 is not overwritten by the next
        // announcement, which writes slot 3.
        m_fileSlot = (m_fileSlot + 1) % kFileSlots;
        const QString output = outputPath(m_fileSlot);

        // Listeners know the announcement by the text they asked for.
        Synthesised result{text, QString()};
        // A list passed by the caller wins even if it is empty, which lets an audition be heard
        // without any replacements.
        if (!list && m_pronunciation)
            list = m_pronunciation();
        if (list)
            text = list->apply(text);
        // Runs after the replacements because they change the length: "RTW" becomes "R T W", five
        // characters instead of three. The cut has to judge the text that is really spoken.
        const SpeechText::Prepared prepared = SpeechText::prepare(text);
        if (prepared.cut)
            m_logger.warning(QStringLiteral("[TTS] Ansagetext gekürzt (%1 auf %2 Zeichen).")
                                 .arg(text.size())
                                 .arg(prepared.text.size()));
        text = prepared.text;
        m_logger.info(QStringLiteral("[TTS] Starte Sprach-Synthese..."));
        qDebug().noquote() << QStringLiteral("[TTS] Starte Sprach-Synthese für Text: \"%1\"").arg(text);

        // Every request has a port of its own, so overlapping requests cannot take each other's
        // replies. The wait is again set up before the request is sent.
        auto* port = new SpeechReplyPort(this);
        auto replyWait = qCoro(port, &SpeechReplyPort::replied, kNoTimeout);
        m_worker->send(QVariantMap{{QStringLiteral("text"), text},
                                   {QStringLiteral("outputPath"), output},
                                   {QStringLiteral("piperBinary"), kPiperBinary},
                                   {QStringLiteral("modelPath"), kModelPath},
                                   {QStringLiteral("replyPort"), QVariant::fromValue<QObject*>(port)}});
        const auto reply = co_await std::move(replyWait);
        if (!self)
            co_return std::nullopt;
        port->deleteLater();

        // A wait that ended without a message becomes an invalid QVariant and falls into the
        // protocol error branch below.
        const QVariant message = reply.value_or(QVariant());
        if (message.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = message.toMap();
            if (map.value(QStringLiteral("status")).toString() == QStringLiteral("success")) {
                result.path = map.value(QStringLiteral("path")).toString();
            } else {
                // Only logged: result.path stays empty and the result is still returned, so the
                // alarm goes out with its gong alone.
                const QString error = map.contains(QStringLiteral("error"))
                                          ? map.value(QStringLiteral("error")).toString()
                                          : QStringLiteral("Unbekannter Fehler");
                m_logger.error(QStringLiteral("[TTS] Fehler im Hintergrund-Worker:\n%1").arg(error));
            }
        } else {
            m_logger.error(QStringLiteral("[TTS] Fehler im Hintergrund-Worker:\n%1")
                               .arg(QStringLiteral("Ungültiges Protokoll")));
        }
        if (!result.path.isEmpty())
            m_logger.info(QStringLiteral("[TTS] Sprachdatei erfolgreich generiert: %1").arg(result.path));
        co_return result;
    } catch (...) {
        // m_logger is a member, so it can be reached only while the object exists.
        if (self)
            m_logger.error(QStringLiteral("[TTS] CRITICAL Fehler in speak()"), currentExceptionText());
    }
    co_return std::nullopt;
}

// Contains no co_await, so no other announcement on this event loop can slip between the gong and
// the speech. Exceptions end here in the log.
void CyberneticTtsOrchestrator::play(const Synthesised& speech, Kind kind, AlarmGong gong) {
    try {
        qDebug().noquote() << QStringLiteral("[TTS] Stoppe laufende Audio-Wiedergabe und leere Puffer.");
        // Needed again although announce() has already stopped the engine: something else may have
        // started while the synthesis was running, and speakAfter() has not stopped anything yet.
        m_engine.stopAudioPlayback();
        if (kind != Kind::Audition)
            queueGong(gong);
        if (!speech.path.isEmpty())
            queueSpeech(speech.requested, speech.path, kind);
        m_logger.info(QStringLiteral("[TTS] Starte native WASAPI Wiedergabe..."));
        m_engine.startAudioPlayback();
    } catch (...) {
        m_logger.error(QStringLiteral("[TTS] CRITICAL Fehler in speak()"), currentExceptionText());
    }
}

void CyberneticTtsOrchestrator::chime() {
    // An announcement (or a chime) is heard: this one is left out rather than cut in.
    if (m_engine.isAudioPlaying())
        return;
    try {
        // The file is read and checked before the engine is touched, so a missing or empty chime
        // changes nothing there.
        const QVector<qint16> samples = extractRawPcm16(
            readWholeFile(QDir(m_options.dataDir).filePath(kChimeAsset)), QStringLiteral("Hinweiston"));
        if (samples.isEmpty())
            return;
        m_engine.stopAudioPlayback();
        const auto taken = m_engine.pushAudioSamples(samples);
        m_engine.startAudioPlayback();
        m_logger.info(
            QStringLiteral("[TTS] Hinweiston gespielt (%1 Samples an WASAPI übergeben).").arg(taken));
    } catch (...) {
        m_logger.error(QStringLiteral("[TTS] Fehler beim Hinweiston: %1").arg(currentExceptionText()));
    }
}

// Exceptions are caught here and not in play(), so a missing or broken gong file costs only the
// gong and the speech is still queued.
quint64 CyberneticTtsOrchestrator::queueGong(AlarmGong gong) {
    if (gong == AlarmGong::None)
        return 0;
    try {
        const QString asset = gong == AlarmGong::Short ? kShortGongAsset : kGongAsset;
        const QVector<qint16> samples = extractRawPcm16(
            readWholeFile(QDir(m_options.dataDir).filePath(asset)), QStringLiteral("Gong Asset"));
        if (!samples.isEmpty()) {
            const auto taken = m_engine.pushAudioSamples(samples);
            m_logger.info(
                QStringLiteral("[TTS] Gong PCM geladen (%1 Samples an WASAPI übergeben).").arg(taken));
            return taken;
        }
        m_logger.warning(QStringLiteral("[TTS] Gong PCM ist leer nach Extraktion."));
    } catch (...) {
        m_logger.error(
            QStringLiteral("[TTS] Fehler beim Laden des Gongs aus Assets: %1").arg(currentExceptionText()));
    }
    return 0;
}

quint64 CyberneticTtsOrchestrator::queueSpeech(const QString& text, const QString& path, Kind kind) {
    // The worker reports success on the exit code alone, so whether a file was written is found
    // out here.
    if (!QFileInfo(path).isFile()) {
        m_logger.error(
            QStringLiteral("[TTS] FEHLER: Generierte Sprachdatei existiert nicht auf Datenträger."));
        return 0;
    }
    // Checked before the whole file is read into memory. The limit is 33,554,432 bytes; at 22,050
    // samples of two bytes per second that is about 760 s of sound.
    const qint64 size = QFileInfo(path).size();
    if (size > kMaxSpeechFileBytes) {
        m_logger.error(
            QStringLiteral("[TTS] Sprachdatei zu groß (%1 Bytes), sie wird nicht abgespielt.").arg(size));
        return 0;
    }
    const QVector<qint16> samples = extractRawPcm16(readWholeFile(path), QStringLiteral("Piper Sprachdatei"));
    if (!samples.isEmpty()) {
        // Emitted before the push, so receivers get the samples even when the engine takes none.
        // Directly connected slots run right here and delay the announcement by as long as they
        // take.
        if (kind == Kind::Alarm)
            Q_EMIT speechSynthesised(text, samples);
        const auto taken = m_engine.pushAudioSamples(samples);
        m_logger.info(
            QStringLiteral("[TTS] Sprach PCM geladen (%1 Samples an WASAPI übergeben).").arg(taken));
        return taken;
    }
    m_logger.warning(QStringLiteral("[TTS] Sprach PCM ist leer nach Extraktion."));
    return 0;
}

// Failures are reported in result.error. The result lives in the coroutine frame, not in this
// object, so it can still be returned after the object has gone.
QCoro::Task<PlayedAnnouncement> CyberneticTtsOrchestrator::playCounted(QString text,
                                                                       std::chrono::milliseconds slack) {
    QPointer<CyberneticTtsOrchestrator> self(this);
    PlayedAnnouncement result;
    result.sampleRate = NativeDispatchService::kSampleRate;
    if (!m_engine.isReady()) {
        result.error = QStringLiteral("Audiogerät nicht geöffnet");
        co_return result;
    }
    // A real announcement is never cut short for a check.
    if (m_engine.isAudioPlaying()) {
        result.error = QStringLiteral("eine Durchsage läuft gerade");
        co_return result;
    }
    QElapsedTimer synthesis;
    synthesis.start();
    const std::optional<Synthesised> speech = co_await synthesise(std::move(text), std::nullopt);
    if (!self) {
        result.error = QStringLiteral("Sprachausgabe beendet");
        co_return result;
    }
    if (speech && !speech->path.isEmpty())
        result.synthesisMs = synthesis.elapsed();
    m_engine.stopAudioPlayback();
    // The engine's counter is a running total. Taking the baseline after the stop and before
    // anything is queued makes the later difference belong to this announcement.
    const quint64 before = m_engine.playedSampleCount();
    result.gongSamples = queueGong(AlarmGong::Standard);
    if (speech && !speech->path.isEmpty())
        result.speechSamples = queueSpeech(speech->requested, speech->path, Kind::Probe);
    const quint64 queued = result.gongSamples + result.speechSamples;
    if (queued == 0 || !m_engine.startAudioPlayback()) {
        result.error = QStringLiteral("nichts an das Audiogerät übergeben");
        co_return result;
    }
    QElapsedTimer playing;
    playing.start();
    // The expected duration plus the slack: 66,150 samples at 22,050 Hz give 3,000 ms, and a slack
    // of 2,000 ms makes the limit 5,000 ms. Multiplying before dividing keeps fractions of a
    // second; 33,075 samples give 1,500 ms, not 1,000.
    const qint64 limitMs = static_cast<qint64>(queued * 1000 / result.sampleRate) + slack.count();
    // The engine counts on the device's thread; a poll is cheap and needs no clock.
    while (true) {
        result.playedSamples = m_engine.playedSampleCount() - before;
        if (result.playedSamples >= queued || playing.elapsed() > limitMs)
            break;
        // The sleep gives control back to the event loop, so the object may be destroyed meanwhile
        // and has to be tested again before the next count.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        if (!self) {
            result.error = QStringLiteral("Sprachausgabe beendet");
            co_return result;
        }
    }
    result.playMs = playing.elapsed();
    // Too few samples played takes precedence over missing speech. The counts and times gathered
    // so far stay in the result in both cases.
    if (result.playedSamples < queued)
        result.error = QStringLiteral("abgebrochen");
    else if (result.speechSamples == 0)
        result.error = QStringLiteral("Sprachsynthese ohne Ergebnis, nur der Gong");
    co_return result;
}

// Callers take an empty result as nothing to play. A file that cannot be parsed and one without
// samples look the same to them; only the log tells them apart.
QVector<qint16> CyberneticTtsOrchestrator::extractRawPcm16(const QByteArray& bytes, const QString& label) {
    WavPcm read = WavPcm::read(bytes);
    if (!read.error.isEmpty()) {
        m_logger.error(QStringLiteral("[TTS] _extractRawPcm16 (%1): %2").arg(label, read.error));
        return {};
    }
    m_logger.info(
        QStringLiteral("[TTS] _extractRawPcm16 (%1): %2 Samples (22.05kHz Mono) angepasst & extrahiert.")
            .arg(label)
            .arg(read.samples.size()));
    // A member of a local object is not moved implicitly on return, hence the explicit move.
    return std::move(read.samples);
}

} // namespace talvorn
