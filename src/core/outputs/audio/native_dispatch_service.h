// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>
#include <QString>
#include <QVector>
#include <cstdint>

namespace talvorn {

class AppLogger;

// Binds the native audio engine (harnex), loaded at run time by bare name. Without
// the library everything here is a quiet no-op: pushes take nothing and playback
// never starts, so alarms stay silent while the rest of the program runs on.
class NativeDispatchService {
public:
    static constexpr uint32_t kSampleRate = 22050;
    static constexpr uint16_t kChannels = 1;

    // libraryName: the bare name the loader searches ("harnex" → harnex.dll /
    // libharnex.so); tests pass another to see the missing-library path.
    explicit NativeDispatchService(AppLogger& logger, QString libraryName = QStringLiteral("harnex"));
    // Closes the device when this binding opened it.
    ~NativeDispatchService();

    NativeDispatchService(const NativeDispatchService&) = delete;
    NativeDispatchService& operator=(const NativeDispatchService&) = delete;

    // Loads the library, looks up all eight exports and opens the engine for
    // 22,050 Hz mono. True when ready; true at once when already ready.
    bool initialize();
    bool isReady() const { return m_ready; }
    // The file the library was loaded from (empty before a successful load).
    QString loadedFrom() const { return m_loadedFrom; }

    // Number of samples the engine took; 0 when not ready.
    uint64_t pushAudioSamples(const QVector<qint16>& samples);
    bool startAudioPlayback();
    void stopAudioPlayback();
    bool isAudioPlaying();
    // Samples handed to the device since it was opened; 0 when not ready.
    uint64_t playedSampleCount();

private:
    using InitEngineFn = bool (*)(uint32_t, uint16_t);
    using PushAudioSamplesFn = uint64_t (*)(const int16_t*, uint64_t);
    using BoolVoidFn = bool (*)();
    using VoidVoidFn = void (*)();
    using CountFn = uint64_t (*)();
    using EnqueuePrintJobFn = void (*)(const char*, const char*, const char*);

    bool load();
    template <typename Fn> Fn resolve(const char* symbol);

    AppLogger& m_logger;
    QString m_libraryName;
    QLibrary m_library;
    QString m_loadedFrom;
    bool m_ready = false;

    InitEngineFn m_initEngine = nullptr;
    PushAudioSamplesFn m_pushAudioSamples = nullptr;
    BoolVoidFn m_startAudioPlayback = nullptr;
    VoidVoidFn m_stopAudioPlayback = nullptr;
    BoolVoidFn m_isAudioPlaying = nullptr;
    CountFn m_playedSampleCount = nullptr;
    EnqueuePrintJobFn m_enqueuePrintJob = nullptr;
    VoidVoidFn m_shutdownEngine = nullptr;
};

} // namespace talvorn
