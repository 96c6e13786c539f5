// SPDX-License-Identifier: GPL-3.0-or-later
// The hall display after one change of the master's state: the projection is
// built, encoded and sent, and the time runs until the last of 20 connected
// displays has the new state. Training day and large archive.
#include "core_bench_data.h"

#include "core/log/app_logger.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

constexpr int kDisplays = 20;

// Binding to port 0 lets the system choose a free port. The probe closes when it goes out of
// scope, which frees the port for the hall display.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void BM_HallDisplayChange(benchmark::State& state) {
    const DataSize size = sizeFor(static_cast<int>(state.range(0)));
    FilledDocuments docs(size);
    DatabaseHelper db(docs.path());
    db.initializeDatabase();
    SystemClock clock;
    IncidentProvider store(db, nullptr, clock);
    AppLogger logger(docs.path(), clock);
    HallDisplay hall(store, db, clock, logger);
    const quint16 port = freePort();
    // The port is saved before the display is enabled, so the server finds its port when it is
    // switched on. Each waitFor runs until the save has finished.
    QCoro::waitFor(store.saveSetting(QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)));
    QCoro::waitFor(
        store.saveSetting(QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")));
    hall.stateChanged();
    // Runs the event loop for 200 ms instead of sleeping, so that the server's start can be
    // handled. Whether it listens is checked afterwards.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    if (!hall.server().isListening()) {
        state.SkipWithError("the hall display did not start");
        return;
    }

    const QString key = SettingsCatalogue::hallDisplayKey(store.getSettings());
    const QUrl live(QStringLiteral("ws://127.0.0.1:%1/%2/live").arg(port).arg(key));
    // Counts state messages from all displays together. The sockets' handlers hold references to
    // this counter and to the loop below, so both are declared before the sockets and outlive
    // them.
    int received = 0;
    QEventLoop waiting;
    std::vector<std::unique_ptr<QWebSocket>> displays;
    for (int i = 0; i < kDisplays; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        // Keeps a proxy set on the machine out of the loopback connection.
        socket->setProxy(QNetworkProxy::NoProxy);
        // A plain text search picks out the state messages, which keeps the receivers' share of
        // the measured time small. Other messages are not counted.
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&](const QString& text) {
            if (!text.contains(QLatin1String(R"("type":"state")")))
                return;
            if (++received == kDisplays)
                waiting.quit();
        });
        socket->open(live);
        displays.push_back(std::move(socket));
    }
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &waiting, &QEventLoop::quit);
    // Returns at once if all messages are in, because a quit() sent before exec() has no effect
    // and the loop would then run until the guard ends it after 10 seconds.
    auto awaitAll = [&] {
        if (received >= kDisplays)
            return;
        guard.start(10000);
        waiting.exec();
        guard.stop();
    };
    // Each display must have its first state before timing starts; otherwise a late first message
    // would be counted as an answer to a change.
    awaitAll();
    if (received < kDisplays || hall.server().displayCount() != kDisplays) {
        state.SkipWithError("not every display connected");
        return;
    }

    const QString unitId = store.units().first().id;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        received = 0;
        // Writing the change is not timed. The two statuses alternate, so each round differs from
        // the one before.
        QCoro::waitFor(store.updateUnitFmsStatus(unitId, round++ % 2 == 0 ? FmsStatus::Status6OutOfService
                                                                          : FmsStatus::Status2ReadyStation));
        state.ResumeTiming();
        hall.stateChanged();
        awaitAll();
        if (received < kDisplays) {
            state.SkipWithError("a display missed the change");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_HallDisplayChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
