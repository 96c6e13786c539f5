// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm monitor's frame cost at 1920 x 1080: a full redraw of the window
// with 60 unit cards under four alarm cards, the one-second tick (clock and
// running durations), one pulse frame, and a redraw after a state push that
// changed every card. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/state/incident_provider.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace talvorn;

namespace {

constexpr int kUnits = 60;
constexpr int kIncidents = 4;

// Drops every Qt message, so that logging neither adds to the timed loops nor mixes with the
// benchmark's table. It is installed after the application object exists, so messages from the
// platform's start still appear.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// 60 units in every status; the first 24 bound to four incidents, active or not.
QJsonObject boardState(int statusShift, bool alarms = true) {
    QJsonArray incidents, units;
    for (int i = 0; i < kIncidents; ++i) {
        Incident inc;
        inc.id = QStringLiteral("inc-%1").arg(i);
        inc.incidentNumber = QStringLiteral("2024-%1").arg(100 + i);
        inc.keyword = QStringLiteral("B3 Wohnungsbrand mit Menschenleben in Gefahr");
        inc.address = QStringLiteral("Hauptstraße %1, 12345 Musterstadt-Nord, Hinterhaus 3. OG").arg(i + 1);
        // Without alarms the incidents and their units stay on the board but are only dispatched.
        // BM_FullRedraw then expects no alarm card at all.
        inc.status = alarms ? IncidentStatus::Active : IncidentStatus::Dispatched;
        incidents.append(inc.toMap());
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kUnits; ++i) {
        Unit u;
        u.id = QStringLiteral("unit-%1").arg(i);
        u.callsign = QStringLiteral("Florian Jugend 1/%1-1").arg(10 + i);
        u.vehicleType = i % 3 == 0 ? QStringLiteral("HLF 20") : QStringLiteral("LF 10");
        // Each unit takes the status at index (i + shift) % 6. Raising the shift by one moves all
        // 60 units to another index: unit 5 goes from index 5 to index 0.
        u.currentStatus = kAllFmsStatuses[static_cast<size_t>((i + statusShift) % 6)];
        // The timestamps lie one minute apart, unit 59 being 59 minutes back, so the running
        // durations differ from card to card.
        u.statusTimestamp = now.addSecs(-60 * i);
        // Units 0 to 23 are dealt out in turn, six to each incident: unit 5 goes to inc-1. The
        // other 36 have no incident.
        if (i < 24)
            u.assignedIncidentId = QStringLiteral("inc-%1").arg(i % kIncidents);
        units.append(u.toMap());
    }
    return jsonObject("incidents", incidents, "units", units);
}

// A shown and warmed-up alarm monitor window. The order of the members matters: they are destroyed
// from the last to the first, so the view goes before the context it refers to, and the context
// before its facility and folder.
struct Board {
    QTemporaryDir documents;
    LocalWindowFacility facility;
    std::unique_ptr<WindowContext> context;
    std::unique_ptr<AlarmMonitorView> view;

    explicit Board(bool alarms = true) {
        WindowContext::Options options;
        options.documentsDir = documents.path();
        context = std::make_unique<WindowContext>(facility, 1, options);
        // The window gets its first state inside its start arguments, as compact JSON text, so the
        // board is filled before the view is created.
        const QJsonObject args = jsonObject(WindowKey::kType, WindowType::kAlarmMonitor,
                                            WindowKey::kInitState, boardState(0, alarms));
        context->startSubWindow(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
        view = std::make_unique<AlarmMonitorView>(*context);
        view->resize(1920, 1080);
        view->show();
        QCoreApplication::processEvents();
        // One tick and one full paint happen here, so that first-time work is not charged to the
        // first timed iteration.
        view->tick();
        view->repaint(); // warm caches
        QCoreApplication::processEvents();
    }
    int cards() const { return static_cast<int>(view->overlay()->cardRects().size()); }
};

// Everything the window shows, drawn into an image of the screen's size.
void BM_FullRedraw(benchmark::State& state) {
    const bool alarms = state.range(0) != 0;
    Board b(alarms);
    // Stops the run if the board is not the one meant to be measured: four cards with alarms, none
    // without.
    if (b.cards() != (alarms ? kIncidents : 0)) {
        state.SkipWithError("unexpected number of alarm cards");
        return;
    }
    // The image is allocated once, outside the loop, so only the drawing is timed. Premultiplied
    // ARGB is a format Qt's raster painter handles quickly.
    QImage frame(b.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        b.view->render(&frame);
}
// The argument acts only as a switch: any value other than 0 gives all four incidents an alarm.
BENCHMARK(BM_FullRedraw)->ArgName("alarmCards")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_SecondTick(benchmark::State& state) {
    Board b(state.range(0) != 0);
    for (auto _ : state) {
        b.view->tick();
        // Repaints requested by the tick are delivered as events, so they must be processed here
        // to count in the time.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SecondTick)->ArgName("alarmCards")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_PulseFrame(benchmark::State& state) {
    Board b;
    qreal pulse = AlarmOverlayView::kMinPulse;
    for (auto _ : state) {
        // The value climbs in steps of 0.7 and starts again at the minimum once the maximum is
        // reached, so each frame gets another value than the one before.
        pulse = pulse >= AlarmOverlayView::kMaxPulse ? AlarmOverlayView::kMinPulse : pulse + 0.7;
        b.view->overlay()->setPulse(pulse);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PulseFrame)->Unit(benchmark::kMillisecond);

void BM_PushChangingEveryCard(benchmark::State& state) {
    Board b;
    int shift = 0;
    for (auto _ : state) {
        // The window opened with shift 0 and the first push uses 1, so the first push already
        // changes each card. Building the JSON state is part of the measured time.
        b.context->store().updateRemoteData(boardState(++shift));
        QCoreApplication::processEvents(); // the store's notification
        b.view->repaint();
    }
}
BENCHMARK(BM_PushChangingEveryCard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is loaded when QApplication is constructed, so the variable has to be
    // set before that. A value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
