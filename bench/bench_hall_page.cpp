// SPDX-License-Identifier: GPL-3.0-or-later
// The hall display's page in headless Chromium: from the master's state
// change until the changed unit card is painted in the browser (the server's
// encoding and sending, the page's update and its next frame). Training day
// (40 units) and the archive (200 units).
#include "core_bench_data.h"

#include "core/log/app_logger.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/headless_chromium.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

// Port 0 makes the system pick a free port, which is released again when the probe is destroyed on
// return.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Waits with a running event loop, so that sockets and timers of this thread keep working. A plain
// sleep would hold them up.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Wall-clock time since the Unix epoch, with fractions of a millisecond. The page reports its
// paint time on the same scale; a steady clock would share no zero point with the browser.
double epochMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Set in the page before each change: the time (epoch ms) of the first frame
// after the first unit's status line, or the whole board, changed.
const QString kWatch = QStringLiteral(
    "(function(){window.__painted=0;var done=function(){mo.disconnect();requestAnimationFrame(function(){"
    "setTimeout(function(){window.__painted=performance.timeOrigin+performance.now();},0);});};"
    "var mo=new MutationObserver(done);"
    "mo.observe(document.getElementById('units'),{childList:true});"
    "mo.observe(document.querySelector('.unit .status'),{childList:true,characterData:true,subtree:true});"
    "return true;})()");

void BM_HallPageChangePainted(benchmark::State& state) {
    // Checked before the documents are filled, so a machine without Chromium skips the benchmark
    // quickly.
    if (test::HeadlessChromium::program().isEmpty()) {
        state.SkipWithError("chromium is not installed");
        return;
    }
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    DatabaseHelper db(docs.path());
    db.initializeDatabase();
    SystemClock clock;
    IncidentProvider store(db, nullptr, clock);
    AppLogger logger(docs.path(), clock);
    HallDisplay hall(store, db, clock, logger);
    const quint16 port = freePort();
    QCoro::waitFor(store.saveSetting(QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)));
    QCoro::waitFor(
        store.saveSetting(QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")));
    hall.stateChanged();
    wait(200);
    if (!hall.server().isListening()) {
        state.SkipWithError("the hall display did not start");
        return;
    }
    const QString key = SettingsCatalogue::hallDisplayKey(store.getSettings());
    test::HeadlessChromium browser;
    if (!browser.open(QUrl(QStringLiteral("http://127.0.0.1:%1/%2/").arg(port).arg(key)))) {
        state.SkipWithError(qPrintable(browser.error()));
        return;
    }
    // The page is ready when it has one card per unit and its fonts are loaded. A font arriving
    // later would cause layout work in the middle of a measurement.
    if (!browser.waitUntil(QStringLiteral("document.querySelectorAll('.unit').length === %1").arg(size.units),
                           30000) ||
        !browser.waitUntil(QStringLiteral("document.fonts.status === 'loaded'"), 30000)) {
        state.SkipWithError("the page did not show the units");
        return;
    }
    wait(500);

    // kWatch observes the first card's status line and the board's list of children. A change
    // inside another card would not trigger it, so the first unit is the one changed.
    const QString unitId = store.units().first().id;
    int round = 0;
    for (auto _ : state) {
        // The write to the store comes before the start time, so it is not part of the result.
        QCoro::waitFor(store.updateUnitFmsStatus(unitId, round++ % 2 == 0 ? FmsStatus::Status6OutOfService
                                                                          : FmsStatus::Status2ReadyStation));
        // The watch goes in before the change is sent, or a quick update could be missed. It
        // disconnects after its first hit, so each round needs a new one, and it sets the paint
        // time back to 0 so that the last round's value cannot end the wait below.
        browser.evaluate(kWatch);
        const double start = epochMs();
        hall.stateChanged();
        // Polling may notice the paint late, but that does not affect the result, because the page
        // recorded the time itself.
        if (!browser.waitUntil(QStringLiteral("window.__painted > 0"), 10000)) {
            state.SkipWithError("the card was not painted");
            break;
        }
        // Both values are epoch milliseconds and SetIterationTime expects seconds: a difference of
        // 42.5 ms is passed as 0.0425.
        state.SetIterationTime((browser.evaluate(QStringLiteral("window.__painted")).toDouble() - start) /
                               1000.0);
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}
// With manual time the library reports the values set in the loop, not the loop's own duration.
// The fixed 20 iterations keep it from choosing a count itself.
BENCHMARK(BM_HallPageChangePainted)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
