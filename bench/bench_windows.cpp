// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator meets, with the real screens in the windows (offscreen
// platform): the master and six windows (dashboard, alarm monitor, overview on
// "Archiv", workspace, tactic monitor, settings) at a training day, the archive,
// and four and sixteen times the archive.
//
// - a status change sent by the workspace, until every window has applied it
//   and painted what it made them draw;
// - the longest stall of the UI thread while 100 status changes come in 10 s;
// - a window opened from the launcher, until its screen is painted;
// - an alarm, from the press until its card is painted and until the first
//   sample of the gong is handed to the audio engine (SDL's disk driver);
// - the resident memory after a push, and after malloc_trim.
#include "core_bench_data.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/state/incident_provider.h"
#include "support/disk_audio.h"
#include "support/speech_assets.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"
#include "ui/app/app_window.h"
#include "ui/home/launcher.h"
#include "ui/incidents/incident_overview_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

// Paint events delivered to any widget; those of alarm cards on their own.
class PaintCount : public QObject {
public:
    int paints = 0;
    int cardPaints = 0;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (qobject_cast<AlarmOverlayView*>(receiver))
                ++cardPaints;
        }
        return false;
    }
};

// The real speech pipeline, noting when an alarm's sound was handed to the
// engine (its playback started).
class TimedSpeech : public SpeechOutput {
public:
    explicit TimedSpeech(std::unique_ptr<CyberneticTtsOrchestrator> real) : m_real(std::move(real)) {}
    CyberneticTtsOrchestrator& real() { return *m_real; }
    // Times the next alarm's sound from this moment.
    void startClock() {
        m_clock.start();
        m_handedMs.reset();
    }
    std::optional<double> handedMs() const { return m_handedMs; }

    QCoro::Task<> speak(QString text) override { co_await m_real->speak(std::move(text)); }
    QCoro::Task<> speakAfter(QString text, AlarmGong gong, QCoro::Task<> pause) override {
        co_await m_real->speakAfter(std::move(text), gong, std::move(pause));
        if (m_clock.isValid() && !m_handedMs)
            m_handedMs = double(m_clock.nsecsElapsed()) / 1e6;
    }
    QCoro::Task<> audition(QString text, std::optional<PronunciationList> list) override {
        co_await m_real->audition(std::move(text), std::move(list));
    }
    bool isPlaying() override { return m_real->isPlaying(); }

private:
    std::unique_ptr<CyberneticTtsOrchestrator> m_real;
    QElapsedTimer m_clock;
    std::optional<double> m_handedMs;
};

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

class Station {
public:
    // withSpeech: the real speech pipeline on SDL's disk driver, with the assets of the build.
    explicit Station(const DataSize& size, bool withSpeech = false) : m_docs(size), m_withSpeech(withSpeech) {
        if (m_withSpeech) {
            m_assets = std::make_unique<test::SpeechAssets>();
            m_audio = std::make_unique<test::DiskAudio>(10);
            m_speechReady = m_assets->installAll();
        }
        qApp->installEventFilter(&m_paints);
        installWindowFactory(m_facility, options());
        m_master = std::make_unique<AppWindow>(m_facility, WindowFacility::kMasterId, options());
        m_facility.registerWindow(WindowFacility::kMasterId, m_master.get());
        QCoro::waitFor(m_master->context().startMaster());
        m_master->show();
        drain();
    }
    ~Station() {
        qApp->removeEventFilter(&m_paints);
        for (int id : m_facility.subWindowIds())
            m_facility.close(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_master.reset();
    }

    MasterHub& hub() { return *m_master->context().hub(); }
    bool speechReady() const { return m_speechReady; }
    TimedSpeech* speech() {
        return dynamic_cast<TimedSpeech*>(m_master->context().masterServices().speech.get());
    }
    int cardPaints() const { return m_paints.cardPaints; }
    QList<int> subWindows() const { return m_facility.subWindowIds(); }
    AppWindow* window(int id) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<AppWindow*>(w); a && a->windowId() == id)
                return a;
        return nullptr;
    }
    IncidentProvider& store(int id) { return window(id)->context().store(); }
    IncidentProvider& masterStore() { return m_master->context().store(); }
    int paints() const { return m_paints.paints; }

    // As the operator does it: a launcher tile. The new window's id.
    int openFromLauncher(const QString& type) {
        auto* launcher = m_master->findChild<Launcher*>();
        QCoro::waitFor(launcher->openIndependentWindow(type));
        return m_facility.subWindowIds().last();
    }
    int openByHub(const QJsonObject& request) {
        QCoro::waitFor(m_master->context().port().invoke(WindowFacility::kMasterId,
                                                         WindowMethod::kCreateWindow, request));
        return m_facility.subWindowIds().last();
    }
    void close(int id) {
        m_facility.close(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The six windows; the workspace's id.
    int openSix() {
        openFromLauncher(WindowType::kDashboard);
        openFromLauncher(WindowType::kAlarmMonitor);
        const int overview = openFromLauncher(WindowType::kIncidentOverview);
        openFromLauncher(WindowType::kSettings);
        openByHub(jsonObject(WindowKey::kType, WindowType::kTacticMonitor));
        const int workspace =
            openByHub(jsonObject(WindowKey::kType, WindowType::kIncidentWorkspace, WindowKey::kData,
                                 jsonObject(WindowKey::kIncidentId, QStringLiteral("inc-0"))));
        settle();
        if (auto* view = window(overview)->findChild<IncidentOverviewView*>())
            view->setFilter(OverviewStatusFilter::Closed);
        settle();
        return workspace;
    }

    // Every push under way has ended and every window has drawn what it was asked to.
    void settle() {
        QCoro::waitFor(hub().broadcastState());
        drain();
    }
    // Runs the event loop until two turns in a row paint nothing.
    void drain() {
        for (int quiet = 0; quiet < 2;) {
            const int before = m_paints.paints;
            QCoreApplication::processEvents();
            quiet = m_paints.paints == before ? quiet + 1 : 0;
        }
    }
    bool allHold(const std::function<bool(const IncidentProvider&)>& holds) {
        for (int id : subWindows())
            if (!holds(store(id)))
                return false;
        return true;
    }

private:
    WindowContext::Options options() const {
        WindowContext::Options o;
        o.documentsDir = m_docs.path();
        const QString assets = m_withSpeech ? m_assets->dataDir() : QString();
        const QString temp = m_withSpeech ? m_speechTemp.path() : QString();
        o.masterServices = [assets, temp](WindowContext& context) {
            MasterServices services;
            if (assets.isEmpty())
                return services;
            CyberneticTtsOrchestrator::Options speechOptions;
            speechOptions.dataDir = assets;
            speechOptions.tempDir = temp;
            auto timed = std::make_unique<TimedSpeech>(
                std::make_unique<CyberneticTtsOrchestrator>(context.logger(), speechOptions));
            TimedSpeech* speech = timed.get();
            services.initializeSpeech = [speech] { return speech->real().initialize(); };
            services.speech = std::move(timed);
            return services;
        };
        return o;
    }

    FilledDocuments m_docs;
    bool m_withSpeech = false;
    std::unique_ptr<test::SpeechAssets> m_assets;
    std::unique_ptr<test::DiskAudio> m_audio;
    QTemporaryDir m_speechTemp;
    bool m_speechReady = false;
    PaintCount m_paints;
    LocalWindowFacility m_facility;
    std::unique_ptr<AppWindow> m_master;
};

DataSize scaled(int arg) {
    if (arg == 0)
        return sizeFor(0);
    const DataSize archive = sizeFor(1);
    return {archive.incidents * arg, archive.units * arg, archive.logLines * arg};
}

std::string labelOf(int arg) {
    return arg == 0 ? "training day" : arg == 1 ? "archive" : std::to_string(arg) + "x archive";
}

// A bound unit, another each time, between status 3 and 4.
struct StatusTurns {
    int boundUnits;
    int turn = 0;
    QHash<QString, bool> onScene;
    explicit StatusTurns(const DataSize& size) : boundUnits(std::min(size.units / 2, size.incidents)) {}
    std::pair<QString, FmsStatus> next() {
        const QString unitId = QStringLiteral("unit-%1").arg(2 * (turn++ % boundUnits));
        bool& scene = onScene[unitId];
        scene = !scene;
        return {unitId, scene ? FmsStatus::Status4OnScene : FmsStatus::Status3Assigned};
    }
};

void BM_StatusChangePainted(benchmark::State& state) {
    const int arg = static_cast<int>(state.range(0));
    const DataSize size = scaled(arg);
    Station station(size);
    const int workspace = station.openSix();
    IncidentProvider& sender = station.store(workspace);
    StatusTurns turns(size);
    for (auto _ : state) {
        const auto [unitId, status] = turns.next();
        const auto holds = [&, unitId = unitId, status = status](const IncidentProvider& store) {
            const auto unit = store.findUnit(unitId);
            return unit && unit->currentStatus == status;
        };
        QCoro::waitFor(sender.updateUnitFmsStatus(unitId, status));
        QElapsedTimer limit;
        limit.start();
        while (!station.allHold(holds) && limit.elapsed() < 60000)
            QCoreApplication::processEvents();
        if (!station.allHold(holds))
            state.SkipWithError("a window did not receive the change");
        station.drain();
        state.PauseTiming();
        station.settle();
        state.ResumeTiming();
    }
    station.settle();
    state.counters["rss_mb"] = residentMegabytes();
    malloc_trim(0);
    state.counters["rss_trimmed_mb"] = residentMegabytes();
    state.SetLabel(labelOf(arg));
}
BENCHMARK(BM_StatusChangePainted)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// 100 status changes from the workspace, one every 100 ms, with the six
// windows open: the longest time the event loop did not come round.
void BM_LongestStall(benchmark::State& state) {
    const int arg = static_cast<int>(state.range(0));
    const DataSize size = scaled(arg);
    Station station(size);
    const int workspace = station.openSix();
    IncidentProvider& sender = station.store(workspace);
    StatusTurns turns(size);
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 worst = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        int sent = 0;
        QTimer changes;
        changes.setInterval(100);
        QObject::connect(&changes, &QTimer::timeout, [&] {
            if (sent++ >= 100)
                return;
            const auto [unitId, status] = turns.next();
            startDetached(sender.updateUnitFmsStatus(unitId, status));
        });
        beat.start();
        changes.start();
        last = clock.nsecsElapsed();
        while (sent < 100 || clock.elapsed() < 10500)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        changes.stop();
        beat.stop();
        longest = double(worst) / 1e6;
        state.PauseTiming();
        station.settle();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
    state.SetLabel(labelOf(arg));
}
BENCHMARK(BM_LongestStall)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

// The overview opened from the launcher tile, with no other window open,
// until its store holds the state and its screen has been painted.
void BM_WindowOpenedPainted(benchmark::State& state) {
    const int arg = static_cast<int>(state.range(0));
    const DataSize size = scaled(arg);
    Station station(size);
    for (auto _ : state) {
        const int before = station.paints();
        const int id = station.openFromLauncher(WindowType::kIncidentOverview);
        QElapsedTimer limit;
        limit.start();
        while ((station.store(id).incidents().size() != size.incidents || station.paints() == before) &&
               limit.elapsed() < 60000)
            QCoreApplication::processEvents();
        if (station.store(id).incidents().size() != size.incidents)
            state.SkipWithError("the new window did not receive the state");
        station.drain();
        state.PauseTiming();
        station.settle();
        station.close(id);
        station.drain();
        state.ResumeTiming();
    }
    state.SetLabel(labelOf(arg));
}
BENCHMARK(BM_WindowOpenedPainted)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The overview's "EINSATZ STARTEN" on a prepared incident with bound units,
// with the six windows open and the real speech pipeline: until the alarm
// monitor has painted the incident's card, and until the first sample of the
// gong has been handed to the engine. The alarm's pause before the
// announcement (300 ms) is taken off both.
void BM_AlarmPressPainted(benchmark::State& state) {
    const int arg = static_cast<int>(state.range(0));
    const DataSize size = scaled(arg);
    Station station(size, true);
    if (!station.speechReady() || !station.speech()) {
        state.SkipWithError("the speech assets of the build are missing");
        return;
    }
    station.openSix();
    int overview = -1;
    int monitor = -1;
    for (int id : station.subWindows()) {
        const QString type = station.window(id)->context().windowType();
        overview = type == WindowType::kIncidentOverview ? id : overview;
        monitor = type == WindowType::kAlarmMonitor ? id : monitor;
    }
    auto* view = station.window(overview)->findChild<IncidentOverviewView*>();
    IncidentProvider& master = station.masterStore();
    TimedSpeech& speech = *station.speech();
    const QString incidentId = QStringLiteral("inc-1"); // prepared, with bound units
    double cardMs = 0;
    double soundMs = 0;
    for (auto _ : state) {
        const int before = station.cardPaints();
        QElapsedTimer clock;
        clock.start();
        speech.startClock();
        view->startAlarm(*station.store(overview).findIncident(incidentId));
        const auto running = [&] {
            const auto incident = station.store(monitor).findIncident(incidentId);
            return incident && incident->status == IncidentStatus::Active;
        };
        while (!running() && clock.elapsed() < 60000)
            QCoreApplication::processEvents();
        while (station.cardPaints() == before && clock.elapsed() < 60000)
            QCoreApplication::processEvents();
        const double painted = double(clock.nsecsElapsed()) / 1e6;
        while (!speech.handedMs() && clock.elapsed() < 60000)
            QCoreApplication::processEvents();
        if (!running() || station.cardPaints() == before || !speech.handedMs()) {
            state.SkipWithError("the alarm was not shown or not heard");
            break;
        }
        cardMs += painted - 300.0;
        soundMs += *speech.handedMs() - 300.0;
        state.PauseTiming();
        station.drain();
        station.settle();
        for (int id : station.subWindows())
            if (station.window(id)->context().windowType() == WindowType::kIncidentWorkspace &&
                station.window(id)
                        ->context()
                        .windowArguments()
                        .value(WindowKey::kData)
                        .toObject()
                        .value(WindowKey::kIncidentId) == QJsonValue(incidentId))
                station.close(id);
        QCoro::waitFor(master.reopenIncident(incidentId));
        station.settle();
        // The announcement ends before the next alarm, as between two alarms of a day.
        while (speech.isPlaying())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
    }
    state.counters["press_to_card_painted_minus_pause_ms"] = cardMs / double(state.iterations());
    state.counters["press_to_first_sample_minus_pause_ms"] = soundMs / double(state.iterations());
    state.SetLabel(labelOf(arg));
}
BENCHMARK(BM_AlarmPressPainted)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone();
    QApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    // The speech assets come from the build, one folder up.
    if (qEnvironmentVariableIsEmpty("TALVORN_BUILD_DIR"))
        qputenv("TALVORN_BUILD_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/.."))
                                         .absolutePath()
                                         .toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
