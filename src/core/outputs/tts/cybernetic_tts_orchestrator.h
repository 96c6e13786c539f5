// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/audio/native_dispatch_service.h"
#include "core/outputs/tts/speech_output.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <chrono>
#include <functional>

class QThread;

namespace talvorn {

class AppLogger;
class PiperBackgroundWorker;

// The alarm announcement: a gong, then the text spoken by the synthesiser (Piper or
// our espeak-ng stand-in), both played through the native engine. Synthesis runs
// on a worker thread; this object lives on the master's event loop. One per master.
class CyberneticTtsOrchestrator : public QObject, public SpeechOutput {
    Q_OBJECT
public:
    struct Options {
        // The folder that holds "assets/..."; empty: the data folder beside the program.
        QString dataDir;
        // Where the five output files go; empty: this user's private temporary folder.
        QString tempDir;
        // Bare name of the engine library.
        QString engineLibrary = QStringLiteral("harnex");
        // A synthesis running longer is killed, and the gong plays alone.
        std::chrono::seconds synthesisTimeout{20};
    };

    static const QString kPiperBinary;
    static const QString kModelPath;
    static const QString kGongAsset;
    static const QString kShortGongAsset;
    static const QString kChimeAsset;
    static constexpr int kFileSlots = 5;
    // A speech file larger than this (several minutes of sound) is not read.
    static constexpr qint64 kMaxSpeechFileBytes = 32ll * 1024 * 1024;

    explicit CyberneticTtsOrchestrator(AppLogger& logger, QObject* parent = nullptr);
    CyberneticTtsOrchestrator(AppLogger& logger, Options options, QObject* parent = nullptr);
    ~CyberneticTtsOrchestrator() override;

    // Opens the engine and starts the worker; once only, never fails its caller.
    QCoro::Task<> initialize();
    // Stops what plays, synthesises, queues gong + speech and starts playback.
    // Completes once playback has started (or the attempt failed); never raises.
    QCoro::Task<> speak(QString text) override;
    // The synthesiser works while `pause` runs: the pause is the earliest playback.
    QCoro::Task<> speakAfter(QString text, AlarmGong gong, QCoro::Task<> pause) override;
    QCoro::Task<> audition(QString text, std::optional<PronunciationList> list) override;
    // Where the stored pronunciation list comes from; unset: none is applied.
    void setPronunciationSource(std::function<PronunciationList()> source) {
        m_pronunciation = std::move(source);
    }
    bool isPlaying() override { return m_engine.isAudioPlaying(); }
    std::optional<quint64> playedSamples() override {
        if (!m_engine.isReady())
            return std::nullopt;
        return m_engine.playedSampleCount();
    }
    void chime() override;
    QCoro::Task<PlayedAnnouncement> playCounted(QString text, std::chrono::milliseconds slack) override;

    bool isInitialized() const { return m_initialized; }
    NativeDispatchService& engine() { return m_engine; }
    // The output file of slot 0..4.
    QString outputPath(int slot) const;

    // Samples of a RIFF/WAVE file (see WavPcm); empty, with an ERROR line, when unreadable.
    QVector<qint16> extractRawPcm16(const QByteArray& bytes, const QString& label);

Q_SIGNALS:
    // The samples of a synthesised announcement (22,050 Hz mono), whether or
    // not the engine can play them; `text` as given to speak().
    void speechSynthesised(const QString& text, const QVector<qint16>& samples);

private:
    // A probe plays like an alarm but is not sent on to the hall display.
    enum class Kind { Alarm, Audition, Probe };
    // What the synthesiser made of a text: its file, or none when it failed.
    struct Synthesised {
        QString requested;
        QString path;
    };
    QCoro::Task<std::optional<Synthesised>> synthesise(QString text, std::optional<PronunciationList> list);
    void play(const Synthesised& speech, Kind kind, AlarmGong gong);
    QCoro::Task<> announce(QString text, Kind kind, std::optional<PronunciationList> list);
    // Each answers how many samples the engine took.
    quint64 queueGong(AlarmGong gong);
    quint64 queueSpeech(const QString& text, const QString& path, Kind kind);

    AppLogger& m_logger;
    Options m_options;
    NativeDispatchService m_engine;
    QThread* m_thread = nullptr;
    PiperBackgroundWorker* m_worker = nullptr;
    bool m_initialized = false;
    bool m_initializing = false;
    int m_fileSlot = 0;
    std::function<PronunciationList()> m_pronunciation;
};

} // namespace talvorn
