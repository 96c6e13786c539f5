// SPDX-License-Identifier: GPL-3.0-or-later
// The master's work after every write: the full cache rebuild from the file,
// encoding the full state snapshot, and taking the state after one change. Both at a training day's size
// (20 incidents, 40 units, 400 log lines) and a large archive (2,000 / 200 / 40,000).
#include "core_bench_data.h"

#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/snapshot_encoder.h"
#include "core/log/app_logger.h"
#include "core/platform/clock.h"
#include "core/platform/local_time_zone.h"
#include "core/state/incident_provider.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

// Both benchmarks fill a documents folder at the size chosen by the argument and open a
// DatabaseHelper on it, with initialisation kept outside the timed loop. The first then times
// updateAllCaches() alone. The second puts a store and a MasterHub on top of the same database and
// times the hub's snapshot as encoded JSON bytes. Both report rows per second, so the two data
// sizes can be compared.
void BM_CacheRebuild(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    DatabaseHelper db(docs.path());
    db.initializeDatabase();
    if (db.getAllTimelineEntries().size() != size.logLines)
        state.SkipWithError("store not filled");
    for (auto _ : state)
        db.updateAllCaches();
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * rowCount(size));
}
BENCHMARK(BM_CacheRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The hub's full form as a push, an answer or a new window takes it: every
// record encoded by the hub's encoder (a new hub meets the state first).
void BM_StateBuildAndEncode(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    DatabaseHelper db(docs.path());
    db.initializeDatabase();
    SystemClock clock;
    IncidentProvider store(db, nullptr, clock);
    const SnapshotEncoder::State held{store.focusedIncidentId(), store.incidents(),  store.units(),
                                      store.radioChannels(),     store.alarmLoops(), store.getSettings(),
                                      store.exercisePlan(),      std::nullopt};
    qint64 bytes = 0;
    for (auto _ : state) {
        SnapshotEncoder encoder;
        encoder.take(held);
        bytes = encoder.fullText().size();
        benchmark::DoNotOptimize(encoder.fullText().constData());
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * rowCount(size));
    state.counters["text_kchars"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_StateBuildAndEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What each push costs the hub's encoder after one status change: the state
// taken and compared, the change form written.
void BM_StateTakeAfterOneChange(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    DatabaseHelper db(docs.path());
    db.initializeDatabase();
    SystemClock clock;
    IncidentProvider store(db, nullptr, clock);
    // As the hub gives it: the records the write touched.
    const auto current = [&]() -> SnapshotEncoder::State {
        const DatabaseHelper::TouchedRecords& touched = db.lastTouched();
        return {store.focusedIncidentId(),
                store.incidents(),
                store.units(),
                store.radioChannels(),
                store.alarmLoops(),
                store.getSettings(),
                store.exercisePlan(),
                touched.everything
                    ? std::nullopt
                    : std::optional(SnapshotEncoder::Touched{touched.incidents, touched.units})};
    };
    SnapshotEncoder encoder;
    encoder.take(current());
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Unit unit = store.units()[turn++ % store.units().size()];
        unit.currentStatus = unit.currentStatus == FmsStatus::Status3Assigned ? FmsStatus::Status4OnScene
                                                                              : FmsStatus::Status3Assigned;
        db.saveUnit(unit);
        state.ResumeTiming();
        encoder.take(current());
        benchmark::DoNotOptimize(encoder.changeText().constData());
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_StateTakeAfterOneChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
