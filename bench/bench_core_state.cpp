// SPDX-License-Identifier: GPL-3.0-or-later
// The master's work after every write: the full cache rebuild from the file, and
// building plus encoding the full state snapshot. Both at a training day's size
// (20 incidents, 40 units, 400 log lines) and a large archive (2,000 / 200 / 40,000).
#include "core_bench_data.h"

#include "core/ipc/local_window_facility.h"
#include "core/ipc/master_hub.h"
#include "core/log/app_logger.h"
#include "core/platform/clock.h"
#include "core/platform/local_time_zone.h"
#include "core/state/incident_provider.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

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

void BM_StateBuildAndEncode(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    DatabaseHelper db(docs.path());
    db.initializeDatabase();
    SystemClock clock;
    IncidentProvider store(db, nullptr, clock);
    LocalWindowFacility facility;
    const WindowPort port(facility, WindowFacility::kMasterId);
    AppLogger logger(docs.path(), clock);
    MasterHub hub(port, store, db, logger, clock, {});
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray json = hub.collectFullStateJson();
        bytes = json.size();
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * rowCount(size));
    state.counters["json_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_StateBuildAndEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
