// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm announcement's latency: how long the synthesiser takes for a first-alarm
// text with three units, how long after speak() the engine starts playback, and
// how long after an alarm's launch when synthesis waits for the sheet's head
// start or runs within it.
// Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise; assets come
// from the build's data folder.
#include "core/async/precise_sleep.h"
#include "core/log/app_logger.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/outputs/tts/piper_background_worker.h"
#include "core/platform/clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace talvorn;

namespace {

// Two latencies are measured with the same text: BM_Synthesis calls the Piper worker directly and
// waits for its reply, while BM_SpeakToPlaybackStart goes through the whole orchestrator up to the
// start of playback. Both take their data folder from dataDir() and keep logs and audio in
// temporary folders that vanish with the Fixture. Any failure ends the run with an error instead
// of producing a misleadingly short time. main() sets the audio driver and creates the application
// object before either one runs.
const QString kAnnouncement = QStringLiteral(
    "Achtung . . . . Einsatz . . . . Es rücken aus . . Florian Jugend 1/44-1, Florian Jugend 1/10-1, "
    "Florian Jugend 1/19-1. Stichwort B2 Brand Wohnung. Einsatzort Hauptstraße 12, Musterstadt.");

// An environment setting wins; otherwise the folder is looked up next to the executable's own
// directory. applicationDirPath() needs the application object, so this must not be called during
// static initialisation.
QString dataDir() {
    const QString fromEnv = qEnvironmentVariable("TALVORN_DATA_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../data") : fromEnv;
}

// The log lines of thousands of announcements are not what is measured.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The logger's initialiser uses the documents folder and the clock, so both must stay declared
// above it.
struct Fixture {
    QTemporaryDir documents;
    QTemporaryDir temp;
    SystemClock clock;
    AppLogger logger{documents.path(), clock};
};

void BM_Synthesis(benchmark::State& state) {
    Fixture f;
    PiperBackgroundWorker worker(dataDir(), std::chrono::seconds(20));
    // Every iteration uses the same request and names the same output file, so files do not pile
    // up over the run.
    const QVariantMap request{{QStringLiteral("text"), kAnnouncement},
                              {QStringLiteral("outputPath"), f.temp.filePath(QStringLiteral("bench.wav"))},
                              {QStringLiteral("piperBinary"), CyberneticTtsOrchestrator::kPiperBinary},
                              {QStringLiteral("modelPath"), CyberneticTtsOrchestrator::kModelPath}};
    for (auto _ : state) {
        const QVariantMap reply = worker.synthesise(request);
        if (reply.value(QStringLiteral("status")) != QStringLiteral("success")) {
            state.SkipWithError(reply.value(QStringLiteral("error")).toString().toUtf8().constData());
            return;
        }
    }
}
// The iteration count is fixed at 20, so the library does not search for a count of its own.
BENCHMARK(BM_Synthesis)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SpeakToPlaybackStart(benchmark::State& state) {
    Fixture f;
    CyberneticTtsOrchestrator::Options options;
    options.dataDir = dataDir();
    options.tempDir = f.temp.path();
    CyberneticTtsOrchestrator tts(f.logger, options);
    // Start-up is awaited before the loop, so its cost is not part of the first announcement's
    // latency.
    QCoro::waitFor(tts.initialize());
    if (!tts.isInitialized() || !tts.engine().isReady()) {
        state.SkipWithError("speech pipeline or engine not ready");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // speak() returns right after the engine's StartAudioPlayback.
        QCoro::waitFor(tts.speak(kAnnouncement));
        // Taken before the playback check, so the check is not counted. The library expects
        // seconds: 250,000,000 ns become 0.25.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!tts.engine().isAudioPlaying()) {
            state.SkipWithError("playback did not start");
            return;
        }
    }
}
// Manual time makes the library use the value set in each iteration instead of its own clock.
BENCHMARK(BM_SpeakToPlaybackStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// From an alarm's launch to the start of playback, with the sheet's 300 ms head
// start: synthesis after the pause (0) or while it runs (1).
void BM_LaunchToPlayback(benchmark::State& state) {
    Fixture f;
    CyberneticTtsOrchestrator::Options options;
    options.dataDir = dataDir();
    options.tempDir = f.temp.path();
    CyberneticTtsOrchestrator tts(f.logger, options);
    QCoro::waitFor(tts.initialize());
    if (!tts.isInitialized() || !tts.engine().isReady()) {
        state.SkipWithError("speech pipeline or engine not ready");
        return;
    }
    const bool early = state.range(0) == 1;
    constexpr std::chrono::milliseconds kSheetHeadStart{300};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (early) {
            QCoro::waitFor(tts.speakAfter(kAnnouncement, AlarmGong::Standard, preciseSleep(kSheetHeadStart)));
        } else {
            QCoro::waitFor(preciseSleep(kSheetHeadStart));
            QCoro::waitFor(tts.speak(kAnnouncement));
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!tts.engine().isAudioPlaying()) {
            state.SkipWithError("playback did not start");
            return;
        }
    }
}
BENCHMARK(BM_LaunchToPlayback)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // Must be in the environment before SDL opens its audio, since that is when the driver is
    // chosen. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
