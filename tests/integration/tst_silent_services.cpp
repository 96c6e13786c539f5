// SPDX-License-Identifier: GPL-3.0-or-later
// An alarm while one outside service (street tiles, address search, weather,
// rain radar) takes the connection and never answers: the launch, the sheet,
// the announcement and the alarm card still come, the windows' event loop
// keeps turning, and the silent request is still hanging when the alarm is done.
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/state/incident_provider.h"
#include "support/local_http_server.h"
#include "support/record_builders.h"
#include "support/recording_services.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"
#include "ui/app/app_window.h"
#include "ui/incidents/incident_overview_row.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/tactic_monitor/tactic_monitor_view.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Takes every connection, reads what comes and never answers.
class SilentServer : public QObject {
public:
    // Port 0 lets the system pick a free port, which baseUrl() then reports. One newConnection
    // signal can stand for several waiting clients, so the loop takes sockets until none is
    // pending.
    SilentServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                // The request is read and thrown away while the socket stays open. The client
                // therefore sees a delivered request and no reply, neither a refusal nor a closed
                // connection.
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Counts connections ever accepted, closed ones included, because entries are not removed from
    // the list. If a client opened two connections and dropped one, taken() is 2 and hanging() is
    // 1.
    int taken() const { return int(m_sockets.size()); }
    // Connections the clients still hold: their requests are still waiting.
    int hanging() const {
        int n = 0;
        // A QPointer turns null when its socket is destroyed. The null check comes first, and the
        // resulting bool adds 0 or 1 to the count.
        for (const QPointer<QTcpSocket>& s : m_sockets)
            n += s && s->state() == QAbstractSocket::ConnectedState;
        return n;
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// Turns of the event loop: the longest time between two of them.
class Heartbeat {
public:
    // The timer fires from the event loop, so a blocked loop delays it. restart() returns the
    // milliseconds since the last turn and starts counting again: a loop blocked for 3 s shows up
    // as a gap of about 3000. A gap is recorded by the tick that ends it.
    Heartbeat() {
        m_since.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
            if (tick)
                tick();
        });
        m_timer.start();
    }
    qint64 longestGapMs() const { return m_longest; }
    // Optional work for each turn, empty until a test sets it. It runs after the clock was
    // restarted, so the time it takes counts towards the next gap.
    std::function<void()> tick;

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace

// One data-driven test, run once per service. Each row builds its own servers, heartbeat, event
// log and windows, so a request left hanging in one row does not reach the next.
class TestSilentServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The short word in each row is a key: the test compares it with the name of each address to
    // decide which one points at the silent server. The "wms" row also switches the radar source.
    void alarmGoesOnWhileAServiceIsSilent_data() {
        QTest::addColumn<QString>("service");
        QTest::newRow("street tiles") << "tiles";
        QTest::newRow("address search") << "geocoding";
        QTest::newRow("weather") << "weather";
        QTest::newRow("radar index") << "radar";
        QTest::newRow("radar WMS") << "wms";
    }
    void alarmGoesOnWhileAServiceIsSilent() {
        QFETCH(QString, service);
        SilentServer silent;
        LocalHttpServer web;
        // The healthy server plays all services at once and tells them apart by path. Under the
        // three picture prefixes, a GetCapabilities query gets a layer list and any other request
        // the same 256 by 256 tile. Unknown paths get a 404.
        web.setHandler([](const HttpRequestRecord& r) {
            const QString path = r.path();
            if (path.startsWith(QLatin1String("/tiles/")) || path.startsWith(QLatin1String("/radar/")) ||
                path.startsWith(QLatin1String("/geoserver/"))) {
                if (r.query().queryItemValue(QStringLiteral("REQUEST")) == QLatin1String("GetCapabilities"))
                    return HttpResponse::text(200,
                                              R"(<WMS_Capabilities version="1.3.0"><Capability><Layer>)"
                                              R"(<Name>dwd:Niederschlagsradar</Name></Layer></Capability>)"
                                              R"(</WMS_Capabilities>)");
                QImage tile(256, 256, QImage::Format_ARGB32);
                tile.fill(QColor(0xDD, 0xE8, 0xD0));
                return HttpResponse::png(tile);
            }
            if (path == QLatin1String("/search"))
                return HttpResponse::json(R"([{"lat":"50.9772","lon":"11.028"}])");
            if (path == QLatin1String("/v1/forecast"))
                return HttpResponse::json(
                    R"({"current":{"temperature_2m":7.3,"weather_code":61,"wind_speed_10m":14.4}})");
            if (path == QLatin1String("/public/weather-maps.json"))
                return HttpResponse::json(R"({"radar":{"past":[{"time":1,"path":"/v2/radar/1"}]}})");
            return HttpResponse::text(404);
        });
        // Sends exactly one service to the silent server. In the "weather" row, at("weather")
        // gives the silent address and at("tiles") the healthy one.
        const auto at = [&](const QString& name) {
            return name == service ? silent.baseUrl() : web.baseUrl();
        };
        // The policy object is shared by the whole process, and the rows run in one process.
        // Clearing it keeps what one row left behind out of the next.
        GeocodingUsagePolicy::shared().clear();

        // From before the first window: a client that blocks at any point is caught.
        Heartbeat beat;
        // Declared before the harness and so destroyed after it: the recorders inside the harness
        // hold a pointer to this log.
        EventLog events;
        RecordingSpeech* speech = nullptr;
        UiHarness h({{QStringLiteral("map_tile_url"),
                      at(QStringLiteral("tiles")) + QStringLiteral("/tiles/{z}/{x}/{y}.png")},
                     {QStringLiteral("geocoding_url"), at(QStringLiteral("geocoding"))},
                     {QStringLiteral("service_contact"), QStringLiteral("leitstelle@jf-morlenstedt.de")},
                     {QStringLiteral("weather_url"), at(QStringLiteral("weather"))},
                     {QStringLiteral("radar_index_url"), at(QStringLiteral("radar"))},
                     {QStringLiteral("radar_tile_url"), web.baseUrl() + QStringLiteral("/radar")},
                     {QStringLiteral("radar_wms_url"),
                      at(QStringLiteral("wms")) + QStringLiteral("/geoserver/dwd/wms")},
                     {QStringLiteral("radar_source"),
                      service == QLatin1String("wms") ? QStringLiteral("dwd") : QStringLiteral("rainviewer")},
                     {QStringLiteral("home_lat"), QStringLiteral("50.98")},
                     {QStringLiteral("home_lon"), QStringLiteral("11.03")}},
                    [&](WindowContext&) {
                        MasterServices s;
                        auto recordingSpeech = std::make_unique<RecordingSpeech>(&events);
                        // The raw pointer is taken before ownership moves into the services. It is
                        // good for as long as the harness keeps them.
                        speech = recordingSpeech.get();
                        s.speech = std::move(recordingSpeech);
                        s.alarmSheet = std::make_unique<RecordingAlarmSheet>(&events);
                        s.printers = std::make_unique<RecordingPrinterDirectory>();
                        s.report = std::make_unique<RecordingReportWriter>(&events);
                        return s;
                    });
        // The windows go before the heartbeat does: it stops looking at them first.
        const auto stopLooking = qScopeGuard([&] { beat.tick = {}; });
        IncidentProvider& master = h.masterStore();
        const Unit hlf = makeUnit(QStringLiteral("HLF 20"), {.id = "u1"});
        // The unit is stored before the incident that binds it, and runTask waits for each write,
        // so both are in the master when the windows open.
        runTask(master.saveUnit(hlf));
        Incident incident = makeIncident(QStringLiteral("2027-001"), QStringLiteral("B3 Wohnungsbrand"),
                                         {.id = "i1", .address = QStringLiteral("Domplatz 1, Erfurt")});
        incident.assignedUnits = {hlf};
        runTask(master.saveIncident(incident));

        AppWindow* monitorWindow = h.openSubWindow(WindowType::kAlarmMonitor);
        AppWindow* overviewWindow = h.openSubWindow(WindowType::kIncidentOverview);
        AppWindow* tacticWindow = h.openSubWindow(
            jsonObject(WindowKey::kType, WindowType::kTacticMonitor, WindowKey::kInitState, true));
        QVERIFY(monitorWindow && overviewWindow && tacticWindow);
        tacticWindow->resize(1400, 800);
        tacticWindow->show();
        auto* monitor = monitorWindow->findChild<AlarmMonitorView*>();
        auto* overview = overviewWindow->findChild<IncidentOverviewView*>();
        QVERIFY(monitor && overview && tacticWindow->findChild<TacticMonitorView*>());
        // The tactic monitor shows the map of the incident being worked on.
        runTask(h.facility().invoke(WindowFacility::kMasterId, WindowFacility::kMasterId,
                                    WindowMethod::kSetFocusedIncident,
                                    jsonObject(WindowKey::kIncidentId, incident.id)));
        // The silent service has the tactic monitor's request (the search comes with the workspace).
        if (service != QLatin1String("geocoding"))
            QVERIFY2(waitUntil([&] { return silent.hanging() > 0; }, 15000),
                     qPrintable(QString::number(silent.taken())));

        // Looks at the screen and the store on every beat. timeOf() below zero means the event is
        // not in the log yet, so each name is added once, with the time of the first beat that saw
        // it.
        beat.tick = [&] {
            if (monitor->overlay()->hasCards() && events.timeOf(QStringLiteral("card")) < 0)
                events.add(QStringLiteral("card"));
            const auto now = master.findIncident(incident.id);
            if (now && now->status == IncidentStatus::Active && events.timeOf(QStringLiteral("active")) < 0)
                events.add(QStringLiteral("active"));
        };
        QVERIFY(waitUntil(
            [&] { return overview->rowFor(incident.id) && overview->rowFor(incident.id)->startButton(); }));
        // Logged before the click, so whatever the click sets off at once still comes after it.
        // The check on the first name below depends on this.
        events.add(QStringLiteral("launch"));
        overview->rowFor(incident.id)->startButton()->click();

        QVERIFY2(waitUntil(
                     [&] {
                         return events.timeOf(QStringLiteral("card")) >= 0 &&
                                events.timeOf(QStringLiteral("speak started")) >= 0;
                     },
                     30000),
                 qPrintable(events.names().join(QStringLiteral(", "))));
        const QStringList order = events.names();
        QCOMPARE(order.first(), QStringLiteral("launch"));
        QVERIFY2(order.indexOf(QStringLiteral("print")) < order.indexOf(QStringLiteral("speak")),
                 qPrintable(order.join(QStringLiteral(", "))));
        // indexOf() gives -1 for a missing name, which would pass the comparison above. Since
        // "launch" sits at 0, a print that happened must be above 0: launch 0, print 1, speak 2
        // passes both checks.
        QVERIFY(order.indexOf(QStringLiteral("print")) > 0);
        QVERIFY(order.contains(QStringLiteral("active")));
        QCOMPARE(speech->texts.size(), 1);
        QVERIFY(speech->texts.first().contains(QStringLiteral("Domplatz 1, Erfurt")));
        // The alarm did not wait for the silent service: its request still hangs.
        QVERIFY(silent.taken() > 0);
        // A request that had already timed out would prove little, as the alarm could have waited
        // for just that. It must still be open here.
        QVERIFY2(silent.hanging() > 0, "the silent request ended before the alarm did");
        // No window's event loop stood still (a blocking client would stop every window).
        QVERIFY2(beat.longestGapMs() < 2000, qPrintable(QString::number(beat.longestGapMs())));
    }
};

QTEST_MAIN(TestSilentServices)
#include "tst_silent_services.moc"
