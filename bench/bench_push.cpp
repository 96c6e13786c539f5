// One full state push as the master sends it after every change: build and
// encode the snapshot, deliver it to six sub-windows through the window
// facility, and decode and apply it in each. Training day and large archive.
#include "core_bench_data.h"

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/master_hub.h"
#include "core/platform/local_time_zone.h"
#include "core/state/incident_provider.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>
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

    explicit Windows(const QString& documents) {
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
        for (int i = 0; i < kSubWindows; ++i)
            QCoro::waitFor(facility.createWindow(QStringLiteral(R"({"type":"dashboard"})")));
    }
    ~Windows() {
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
            it->second.reset();
    }
    WindowContext& master() { return *contexts.at(WindowFacility::kMasterId); }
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

    for (auto _ : state)
        QCoro::waitFor(hub.broadcastState());
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
    // Rows decoded and applied per second, over all windows.
    state.SetItemsProcessed(state.iterations() * rowCount(size) * kSubWindows);
}
BENCHMARK(BM_FullPush)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
