// SPDX-License-Identifier: GPL-3.0-or-later
// The tactic monitor's rebuild after a state push on a training day (20
// incidents, 40 units, 400 log lines): the screen's update from the store and
// the layout it causes, while a unit changes its status and a log line arrives.
// The focused incident holds either its share of the log or all of it.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/state/incident_provider.h"
#include "ui/tactic_monitor/tactic_monitor_view.h"
#include "ui/tactic_monitor/tactic_timeline_panel.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace talvorn;

namespace {

constexpr int kIncidents = 20;
constexpr int kUnits = 40;
constexpr int kLogLines = 400;
constexpr int kPushesPerRound = 50;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Nothing outside is asked: every service points at a closed local port.
QJsonObject settings() {
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    return jsonObject("map_tile_url", nowhere + QStringLiteral("/{z}/{x}/{y}.png"), "geocoding_url", nowhere,
                      "weather_url", nowhere, "radar_index_url", nowhere, "radar_tile_url", nowhere,
                      "home_lat", QStringLiteral("53.55"), "home_lon", QStringLiteral("9.99"));
}

// The day after `pushes` further pushes: as many new log lines on the focused
// incident, and unit `pushes` mod 40 in another status.
QJsonObject dayState(bool allLogOnFocus, int pushes) {
    const QDateTime start(QDate(2025, 3, 8), QTime(8, 0));
    QJsonArray incidents;
    QJsonArray units;
    QList<Unit> unitList;
    for (int u = 0; u < kUnits; ++u) {
        Unit unit;
        unit.id = QStringLiteral("unit-%1").arg(u);
        unit.callsign = QStringLiteral("Florian Jugend 1/%1-1").arg(10 + u);
        unit.vehicleType = QStringLiteral("HLF 20");
        const int shift = u == pushes % kUnits && pushes > 0 ? 1 : 0;
        unit.currentStatus = kAllFmsStatuses[static_cast<size_t>((u + shift) % 6)];
        unit.statusTimestamp = start.addSecs(u);
        unit.assignedIncidentId = QStringLiteral("inc-%1").arg(u / 2);
        units.append(unit.toMap());
        unitList.append(unit);
    }
    for (int i = 0; i < kIncidents; ++i) {
        Incident inc;
        inc.id = QStringLiteral("inc-%1").arg(i);
        inc.incidentNumber = QStringLiteral("2025-%1").arg(100 + i);
        inc.keyword = QStringLiteral("B3 Wohnungsbrand mit Menschenleben in Gefahr");
        inc.address = QStringLiteral("Hauptstraße %1, 12345 Musterstadt-Nord").arg(i + 1);
        inc.status = IncidentStatus::Active;
        int lines = allLogOnFocus ? (i == 0 ? kLogLines : 0) : kLogLines / kIncidents;
        if (i == 0)
            lines += pushes;
        for (int l = 0; l < lines; ++l) {
            TimelineEntry e;
            e.id = QString::number(1741420800000 + i * 100000 + l);
            e.incidentId = inc.id;
            e.timestamp = start.addSecs(60 * l);
            e.message = QStringLiteral("Lagemeldung %1: Angriffstrupp mit C-Rohr im Treppenraum vor, "
                                       "Rauchentwicklung nimmt ab, Wasserversorgung steht.")
                            .arg(l);
            inc.timeline.append(e);
        }
        for (const Unit& u : unitList)
            if (u.assignedIncidentId == inc.id)
                inc.assignedUnits.append(u);
        incidents.append(inc.toMap());
    }
    return jsonObject(SnapshotKey::kIncidents, incidents, SnapshotKey::kUnits, units, SnapshotKey::kSettings,
                      settings(), SnapshotKey::kFocusedIncidentId, QStringLiteral("inc-0"));
}

struct Monitor {
    QTemporaryDir documents;
    LocalWindowFacility facility;
    std::unique_ptr<WindowContext> context;
    std::unique_ptr<TacticMonitorView> view;

    explicit Monitor(const QJsonObject& initial) {
        WindowContext::Options options;
        options.documentsDir = documents.path();
        context = std::make_unique<WindowContext>(facility, 1, options);
        const QJsonObject args =
            jsonObject(WindowKey::kType, WindowType::kTacticMonitor, WindowKey::kInitState, initial);
        context->startSubWindow(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
        view = std::make_unique<TacticMonitorView>(*context);
        view->resize(1920, 1080);
        view->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

void BM_RebuildAfterPush(benchmark::State& state) {
    const bool allLogOnFocus = state.range(0) != 0;
    QList<QJsonObject> days;
    for (int p = 0; p <= kPushesPerRound; ++p)
        days.append(dayState(allLogOnFocus, p));
    Monitor m(days.first());
    if (m.view->isWaiting()) {
        state.SkipWithError("no incident shown");
        return;
    }
    IncidentProvider& store = m.context->store();
    // The benchmark calls the rebuild itself, once per push.
    QObject::disconnect(&store, &IncidentProvider::changed, m.view.get(), nullptr);
    int pushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (pushes == kPushesPerRound) {
            // Back to the morning: not a push the day brings, so not timed.
            pushes = 0;
            store.updateRemoteData(days.first());
            QCoreApplication::processEvents();
            m.view->rebuild();
            QCoreApplication::processEvents();
        }
        store.updateRemoteData(days.at(++pushes));
        QCoreApplication::processEvents(); // the store's notification
        state.ResumeTiming();
        m.view->rebuild();
        // The layouts it caused: widgets, and the log list's rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m.view->timeline()->list()->doItemsLayout();
    }
    state.SetLabel(allLogOnFocus ? "400 log lines on the focused incident"
                                 : "20 log lines on the focused incident");
}
BENCHMARK(BM_RebuildAfterPush)->ArgName("allLogOnFocus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From a push to the next frame on screen: the store's notification, the
// rebuild, the layouts and the repaint of what changed.
void BM_PushToFrame(benchmark::State& state) {
    QList<QJsonObject> days;
    for (int p = 0; p <= kPushesPerRound; ++p)
        days.append(dayState(true, p));
    Monitor m(days.first());
    IncidentProvider& store = m.context->store();
    int pushes = 0;
    for (auto _ : state) {
        if (pushes == kPushesPerRound) {
            state.PauseTiming();
            pushes = 0;
            store.updateRemoteData(days.first());
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        store.updateRemoteData(days.at(++pushes));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PushToFrame)->Unit(benchmark::kMillisecond);

// The whole window drawn once, for scale.
void BM_FullRedraw(benchmark::State& state) {
    Monitor m(dayState(true, 0));
    QImage frame(m.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        m.view->render(&frame);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
