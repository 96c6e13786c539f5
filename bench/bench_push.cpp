// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows pay for a change, end to end through the window facility:
// a full state push to six sub-windows that do not hold the current revision; one status change or one log
// line sent by a sub-window until all six hold it; and a new window's first state. Training day and large
// archive.
#include "core_bench_data.h"

#include "core/app/window_context.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/json/json_text.h"
#include "core/platform/local_time_zone.h"
#include "core/state/incident_provider.h"

#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

constexpr int kSubWindows = 6;

class NullControl : public WindowControl {
public:
    void setTitle(const QString&) override {}
    void setFrame(const QRect&) override {}
    void show() override {}
    void hide() override {}
    void close() override {}
};

// A master and its sub-windows, without widgets.
struct Windows {
    LocalWindowFacility facility;
    std::map<int, std::unique_ptr<WindowContext>> contexts;
    NullControl control;

    explicit Windows(const QString& documents, int subWindows = kSubWindows) {
        facility.setWindowFactory([this, documents](int id, const QString& text) -> WindowControl* {
            WindowContext::Options options;
            options.documentsDir = documents;
            options.masterServices = [](WindowContext&) { return MasterServices{}; };
            auto& w = contexts[id];
            w = std::make_unique<WindowContext>(facility, id, options);
            w->startSubWindow(text);
            return &control;
        });
        WindowContext::Options options;
        options.documentsDir = documents;
        options.masterServices = [](WindowContext&) { return MasterServices{}; };
        auto& master = contexts[WindowFacility::kMasterId];
        master = std::make_unique<WindowContext>(facility, WindowFacility::kMasterId, options);
        facility.registerWindow(WindowFacility::kMasterId, &control);
        QCoro::waitFor(master->startMaster());
        for (int i = 0; i < subWindows; ++i)
            QCoro::waitFor(
                facility.createWindow(jsonText(jsonObject(WindowKey::kType, WindowType::kDashboard))));
    }
    ~Windows() {
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
            it->second.reset();
    }
    WindowContext& master() { return *contexts.at(WindowFacility::kMasterId); }
    WindowContext& window(int id) { return *contexts.at(id); }
    QList<int> subWindows() const { return facility.subWindowIds(); }

    // Runs the event loop until every sub-window's store passes `holds`; false after 30 s.
    bool waitUntilAllHold(const std::function<bool(const IncidentProvider&)>& holds) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            bool all = true;
            for (int id : subWindows())
                all = all && holds(window(id).store());
            if (all)
                return true;
            if (clock.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents();
        }
    }
    // Lets pushes still under way end outside the measurement.
    void settle() { QCoro::waitFor(master().hub()->broadcastState()); }
};

void BM_FullPush(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    Windows windows(docs.path());
    MasterHub& hub = *windows.master().hub();

    QCoro::waitFor(hub.broadcastState());
    for (const auto& [id, context] : windows.contexts)
        if (id != WindowFacility::kMasterId && context->store().incidents().size() != size.incidents)
            state.SkipWithError("a sub-window did not receive the state");

    // Each push goes to windows that hold the records but no revision (as after
    // a form's isolation or a missed push): every window is sent the full form.
    const QJsonObject held = hub.collectFullState();
    for (auto _ : state) {
        state.PauseTiming();
        for (int id : windows.subWindows())
            windows.window(id).store().updateRemoteData(held);
        state.ResumeTiming();
        QCoro::waitFor(hub.broadcastState());
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
    // Rows decoded and applied per second, over all windows.
    state.SetItemsProcessed(state.iterations() * rowCount(size) * kSubWindows);
}
BENCHMARK(BM_FullPush)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each measured change adds a log line. Spread over every bound unit or incident
// and with a fixed count, the data stays at the size the label names instead of
// growing one incident's log with the iteration count.
constexpr int kChangesPerRun = 100;

// One FMS status change sent by a sub-window, until all six windows show it.
// The unit is bound to an incident, so its log gains a line as well.
void BM_StatusChange(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    Windows windows(docs.path());
    windows.settle();
    // Units with an even number are bound, one to each incident.
    const int boundUnits = std::min(size.units / 2, size.incidents);
    QHash<QString, bool> onScene;
    IncidentProvider& sender = windows.window(windows.subWindows().first()).store();
    int turn = 0;
    for (auto _ : state) {
        const QString unitId = QStringLiteral("unit-%1").arg(2 * (turn++ % boundUnits));
        bool& scene = onScene[unitId];
        scene = !scene;
        const FmsStatus status = scene ? FmsStatus::Status4OnScene : FmsStatus::Status3Assigned;
        QCoro::waitFor(sender.updateUnitFmsStatus(unitId, status));
        if (!windows.waitUntilAllHold([&](const IncidentProvider& store) {
                const auto unit = store.findUnit(unitId);
                return unit && unit->currentStatus == status;
            }))
            state.SkipWithError("a sub-window did not receive the change");
        state.PauseTiming();
        windows.settle();
        state.ResumeTiming();
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_StatusChange)->Arg(0)->Arg(1)->Iterations(kChangesPerRun)->Unit(benchmark::kMillisecond);

// One log line written in a sub-window, until all six windows hold it.
void BM_LogLineAppended(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    Windows windows(docs.path());
    windows.settle();
    IncidentProvider& sender = windows.window(windows.subWindows().first()).store();
    int turn = 0;
    for (auto _ : state) {
        const QString incidentId = QStringLiteral("inc-%1").arg(turn++ % size.incidents);
        const qsizetype lines = sender.findIncident(incidentId)->timeline.size() + 1;
        QCoro::waitFor(
            sender.addManualLogEntry(QStringLiteral("Lagemeldung: Feuer unter Kontrolle"), incidentId));
        if (!windows.waitUntilAllHold([&](const IncidentProvider& store) {
                const auto incident = store.findIncident(incidentId);
                return incident && incident->timeline.size() == lines;
            }))
            state.SkipWithError("a sub-window did not receive the line");
        state.PauseTiming();
        windows.settle();
        state.ResumeTiming();
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LogLineAppended)->Arg(0)->Arg(1)->Iterations(kChangesPerRun)->Unit(benchmark::kMillisecond);

// A window opened through the master's "create_window", until its store holds
// the state of the push that the opening starts. No other window is open.
void BM_NewWindowFirstState(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    Windows windows(docs.path(), 0);
    WindowContext& master = windows.master();
    const auto openWindow = [&] {
        QCoro::waitFor(master.port().invoke(WindowFacility::kMasterId, WindowMethod::kCreateWindow,
                                            jsonObject(WindowKey::kType, WindowType::kDashboard)));
        return windows.waitUntilAllHold(
            [&](const IncidentProvider& store) { return store.incidents().size() == size.incidents; });
    };
    const auto closeWindow = [&] {
        const int id = windows.subWindows().last();
        windows.facility.close(id);
        windows.contexts.erase(id);
    };
    // Not the first push of the session: the hub has met the state before.
    openWindow();
    closeWindow();
    for (auto _ : state) {
        if (!openWindow())
            state.SkipWithError("the new window did not receive the state");
        state.PauseTiming();
        closeWindow();
        state.ResumeTiming();
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_NewWindowFirstState)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
