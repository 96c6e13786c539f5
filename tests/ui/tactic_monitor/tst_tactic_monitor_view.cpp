// SPDX-License-Identifier: GPL-3.0-or-later
// The tactic monitor in its own window against a master with a real database;
// tiles, radar, weather and address search come from a local web server.
#include "core/geo/map_camera.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/state/incident_provider.h"
#include "support/local_http_server.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/tactic_monitor/deployed_unit_chip.h"
#include "ui/tactic_monitor/deployed_units_bar.h"
#include "ui/tactic_monitor/tactic_map.h"
#include "ui/tactic_monitor/tactic_monitor_view.h"
#include "ui/tactic_monitor/tactic_timeline_panel.h"
#include "ui/tactic_monitor/weather_panel.h"
#include "ui/theme/palette.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/map/tile_layer.h"
#include "ui/widgets/screen_title_bar.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace talvorn;
using namespace talvorn::test;
using namespace std::chrono_literals;

namespace {

// Console lines since the last Fixture was built, as its constructor empties the list. A message
// handler is a plain function without an object, so the list has to be global.
QStringList g_console;
// The handler that was in place before. Each line is passed on to it, so the messages still appear
// in the test output.
QtMessageHandler g_previousHandler = nullptr;
void keepConsoleLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_console.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}
// Matches the start of a line only, so a caller can leave out the part that varies, such as the
// reason for an error.
bool consoleHas(const QString& start) {
    return std::any_of(g_console.cbegin(), g_console.cend(),
                       [&](const QString& l) { return l.startsWith(start); });
}

const QString kKeyword = QStringLiteral("B3 Wohnungsbrand");
// The handler in Fixture answers address searches with the first two of these points, and the
// home_lat and home_lon settings hold the third. Changing a point here means changing it there.
const GeoCoordinate kMarkt{52.5200066, 13.404954};
const GeoCoordinate kDom{50.9412, 6.9582};
const GeoCoordinate kStation{51.5, 7.25};

// A millionth of a degree of latitude is about 11 centimetres on the ground, so this allows for
// rounding on the way through JSON and settings but not for another place.
bool near(const GeoCoordinate& a, const GeoCoordinate& b) {
    return std::abs(a.latitude - b.latitude) < 1e-6 && std::abs(a.longitude - b.longitude) < 1e-6;
}

// The master with the web services of the settings on a local server.
struct Fixture {
    // Declared before the harness and therefore destroyed after it, so the server is still there
    // while the master and its windows shut down.
    LocalHttpServer web;
    // The handler reads this and the two answers below at each request. A test can swap one before
    // open() or between two refreshes, and the next request gets the new answer.
    HttpResponse weather =
        HttpResponse::json(R"({"current":{"temperature_2m":7.0,"weather_code":3,"wind_speed_10m":12.30}})");
    // Two frames, of which the monitor has to take the later one. Its time, 1715003100, is 13:45
    // UTC on 6 May 2024; the other is from 12:53:20.
    HttpResponse radarIndex = HttpResponse::json(
        R"({"radar":{"past":[{"time":1715000000,"path":"/v2/radar/old"},{"time":1715003100,"path":"/v2/radar/new"}]}})");
    // A map server's capabilities: the radar layer's newest image is from 12:55 UTC.
    HttpResponse wmsCapabilities = HttpResponse::text(
        200, R"(<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms"><Capability><Layer>)"
             R"(<Layer><Name>dwd:Niederschlagsradar</Name><Dimension name="time" units="ISO8601">)"
             R"(2024-05-06T10:00:00.000Z/2024-05-06T12:55:00.000Z/PT5M</Dimension></Layer>)"
             R"(</Layer></Capability></WMS_Capabilities>)");
    // Held by pointer because the harness needs the settings at its construction, and those
    // contain the address of the running server.
    std::unique_ptr<UiHarness> h;
    AppWindow* window = nullptr;
    // Null until open() has succeeded. map(), camera(), chips() and logRows() go through it
    // without a check, so they may only be used after that.
    TacticMonitorView* view = nullptr;

    // Without withHome no station is stored, and the monitor uses its default of 51.16, 10.45.
    // With it the station is at kStation from the start.
    explicit Fixture(bool withHome = false) {
        g_console.clear();
        // The usage policy is one object for the whole process. Clearing it keeps the searches of
        // an earlier test from affecting those of this one.
        GeocodingUsagePolicy::shared().clear();
        // The handler captures this fixture by pointer, so a fixture has to stay where it was
        // built for as long as the server runs.
        web.setHandler([this](const HttpRequestRecord& r) {
            const QString path = r.path();
            if (path.startsWith(QLatin1String("/tiles/")) || path.startsWith(QLatin1String("/radar/"))) {
                QImage tile(256, 256, QImage::Format_ARGB32);
                tile.fill(path.startsWith(QLatin1String("/radar/")) ? QColor(0, 0, 255)
                                                                    : QColor(0xDD, 0xE8, 0xD0));
                return HttpResponse::png(tile);
            }
            if (path == QLatin1String("/v1/forecast"))
                return weather;
            if (path == QLatin1String("/public/weather-maps.json"))
                return radarIndex;
            if (path == QLatin1String("/wms")) {
                // The map server has one path for two questions, told apart by the REQUEST
                // parameter: the capabilities as XML, or else a half-transparent green image.
                if (r.query().queryItemValue(QStringLiteral("REQUEST")) == QLatin1String("GetCapabilities"))
                    return wmsCapabilities;
                QImage tile(256, 256, QImage::Format_ARGB32);
                tile.fill(QColor(0, 200, 0, 128));
                return HttpResponse::png(tile);
            }
            if (path == QLatin1String("/search")) {
                // Decoded in full, so the text can be compared as it was typed, with spaces and
                // umlauts. "Am Markt 1, Berlin" gives kMarkt and "Domplatz, Köln" gives kDom.
                // "Unbekannter Weg 9" gets an empty list, which is how a search without a result
                // looks.
                const QString q = r.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
                if (q.startsWith(QLatin1String("Am Markt")))
                    return HttpResponse::json(R"([{"lat":"52.5200066","lon":"13.404954"}])");
                if (q.startsWith(QLatin1String("Domplatz")))
                    return HttpResponse::json(R"([{"lat":"50.9412","lon":"6.9582"}])");
                return HttpResponse::json("[]");
            }
            return HttpResponse::text(404);
        });
        // Streets and radar get different first path parts, so the handler can tell whose tile is
        // wanted. The address of the map server is not set here; the test that uses it saves it
        // itself.
        QList<QPair<QString, QString>> settings{
            {QStringLiteral("map_tile_url"), web.baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png")},
            {QStringLiteral("geocoding_url"), web.baseUrl()},
            {QStringLiteral("service_contact"), QStringLiteral("leitstelle@jf-morlenstedt.de")},
            {QStringLiteral("weather_url"), web.baseUrl()},
            {QStringLiteral("radar_index_url"), web.baseUrl()},
            {QStringLiteral("radar_tile_url"), web.baseUrl() + QStringLiteral("/radar")}};
        if (withHome) {
            settings.append({QStringLiteral("home_lat"), QStringLiteral("51.5")});
            settings.append({QStringLiteral("home_lon"), QStringLiteral("7.25")});
        }
        h = std::make_unique<UiHarness>(settings);
    }

    IncidentProvider& master() { return h->masterStore(); }

    // Puts an incident and its units into the master: units first, so the incident can refer to
    // them, then the incident, then its activation. The given units replace any already in the
    // incident. The result is the master's own copy after all these steps, which can differ from
    // the argument.
    Incident seed(Incident i, const QList<Unit>& bound = {}, bool activate = true) {
        for (const Unit& u : bound)
            runTask(master().saveUnit(u));
        i.assignedUnits = bound;
        runTask(master().saveIncident(i));
        if (activate)
            runTask(master().activateIncident(i.id));
        // Written last, so that the chips show the status and time the test asked for, whatever
        // saving and activating did to them. copyWith starts from the master's present unit, so
        // its other fields stay as those steps left them.
        for (const Unit& u : bound)
            runTask(master().saveUnit(master().findUnit(u.id)->copyWith(
                {.currentStatus = u.currentStatus, .statusTime = u.statusTimestamp})));
        return *master().findIncident(i.id);
    }

    // As the incident overview opens it: incidents and units, no settings, no focus.
    bool open() {
        QJsonArray incidents;
        QJsonArray units;
        for (const Incident& i : master().incidents())
            incidents.append(i.toMap());
        for (const Unit& u : master().units())
            units.append(u.toMap());
        // The initial state holds just these two lists, so the window has to fetch the settings
        // itself. That makes the first weather request a check on that path as well.
        window = h->openSubWindow(
            jsonObject(WindowKey::kType, WindowType::kTacticMonitor, WindowKey::kInitState,
                       jsonObject(SnapshotKey::kIncidents, incidents, SnapshotKey::kUnits, units)));
        view = window ? window->findChild<TacticMonitorView*>() : nullptr;
        if (!view)
            return false;
        window->resize(1400, 800);
        window->show();
        // Waits until the server has received one request of each kind. The answers may still be
        // on their way, so tests have to wait for the texts and layers on their own. False means
        // that there was no view or that 15 seconds passed.
        return waitUntil(
            [this] { return requests("/v1/forecast") == 1 && requests("/public/weather-maps.json") == 1; },
            15000);
    }

    void focus(const std::optional<QString>& id) {
        // The call is addressed to the master, and the monitor hears of the new focus from there.
        // It may not have changed yet when this returns, so callers wait for its effect. No id is
        // sent as a JSON null, which puts the monitor back to waiting.
        runTask(h->facility().invoke(
            WindowFacility::kMasterId, WindowFacility::kMasterId, WindowMethod::kSetFocusedIncident,
            jsonObject(WindowKey::kIncidentId, id ? QJsonValue(*id) : QJsonValue())));
    }

    // Counts from the start of the server or from the last clearRequests().
    int requests(const char* path) const {
        return static_cast<int>(web.requestsTo(QString::fromLatin1(path)).size());
    }
    TacticMap* map() const { return view->map(); }
    MapCamera* camera() const { return view->map()->camera(); }
    // One text per chip in the order shown, call sign and status number, for example "HLF 1|4". A
    // single list comparison then covers the units, their status and their order.
    QStringList chips() const {
        QStringList out;
        for (DeployedUnitChip* chip : view->unitsBar()->chips())
            out << QStringLiteral("%1|%2").arg(chip->callsign()).arg(statusNumber(chip->status()));
        return out;
    }
    // The rows from top to bottom as the model gives them, so the newest entry is at index 0.
    QStringList logRows() const {
        QStringList out;
        const auto* model = view->timeline()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r).data().toString();
        return out;
    }
};

} // namespace

// Most tests drive the real window through a Fixture: they change the master, then wait until the
// monitor has caught up. Two need only the bar of chips. Where minutes have to pass, a ManualClock
// is handed to the bar or to a second view, and time moves only when the test advances it.
class TestTacticMonitorView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Installed once for the whole run. The Fixture only empties the list between tests.
    void initTestCase() { g_previousHandler = qInstallMessageHandler(keepConsoleLine); }

    // Each chip holds its call sign whole: its box is at least the exact
    // (fractional) width of the text, which is neither cut nor elided.
    void chipsHoldTheirCallsignsWhole_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1920") << 1920;
    }

    // Status 3 for ten minutes without status 4: the chip rings amber, at twenty red.
    void chipsShowStatusAgeAndOverdueRing() {
        // No time passes by itself here, so the ages are exact: the unit got its status "now",
        // which reads as 0 minutes.
        ManualClock clock;
        DeployedUnitsBar bar(clock);
        bar.setUnits({test::makeUnit(QStringLiteral("HLF 1"), {.status = FmsStatus::Status3Assigned,
                                                               .since = clock.now(),
                                                               .incidentId = QStringLiteral("i")})},
                     ExpectedTimes{});
        // The same chip is read after each advance, so a minute's tick has to update it in place
        // and not replace it.
        DeployedUnitChip* chip = bar.chips().first();
        QCOMPARE(chip->age(), QStringLiteral("seit 0 min"));
        QCOMPARE(clock.pendingTimers(), 1); // the next minute, not a second's beat
        clock.advance(std::chrono::minutes(4));
        QCOMPARE(chip->age(), QStringLiteral("seit 4 min"));
        QCOMPARE(chip->level(), OverdueRule::Level::None);
        // 4 and 6 make 10 minutes, so the limit itself already counts as late. At 4 minutes the
        // level was still None.
        clock.advance(std::chrono::minutes(6));
        QCOMPARE(chip->level(), OverdueRule::Level::Late);
        QVERIFY(chip->accessibleName().endsWith(QString::fromUtf8("seit 10 min, Status 4 überfällig")));
        // The bar is never shown in this test, so no layout has given the chip a size. The pixel
        // checked next, one below the top edge and halfway across, lies on the ring.
        chip->resize(chip->sizeHint());
        QCOMPARE(chip->grab().toImage().pixelColor(chip->width() / 2, 1), QColor(Palette::overdueAmber));
        // Now 20 minutes in all, the second limit.
        clock.advance(std::chrono::minutes(10));
        QCOMPARE(chip->level(), OverdueRule::Level::VeryLate);
    }

    void chipsHoldTheirCallsignsWhole() {
        QFETCH(int, width);
        ManualClock clock;
        DeployedUnitsBar bar(clock);
        QList<Unit> units;
        // Ten call signs from three letters to a long one with several parts, so that chips with
        // wrapped and with short text have to share the width.
        for (const char* c : {"Florian Musterstadt-Nord 1/44/1", "HLF 1", "RTW", "KdoW", "ELW 1", "DLK 23-12",
                              "MTW", "GW-L2", "TLF 16/25", "LF 20 KatS"})
            units.append(test::makeUnit(QString::fromUtf8(c), {.status = FmsStatus::Status3Assigned}));
        bar.setUnits(units);
        bar.resize(width, 300);
        bar.show();
        // The widths of the chips come from the layout, which is settled only once the bar is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        for (DeployedUnitChip* chip : bar.chips()) {
            const TextFit::Result fit = chip->callsignFit();
            QVERIFY2(!fit.elided, qPrintable(chip->callsign()));
            // The lines joined by spaces have to give the call sign again, so it may be broken
            // only at a space and no character may be lost.
            QCOMPARE(fit.lines.join(QLatin1Char(' ')), chip->callsign());
            // Rebuilds the font the chip chose, since only its pixel size is reported.
            // QFontMetricsF measures in fractions, where whole-pixel metrics could hide a text
            // that is slightly too wide. The 57 taken off below is 14 + 10 + 26 + 7 and has to
            // follow any change to the chip's layout.
            QFont f = chip->font();
            f.setPixelSize(fit.pixelSize);
            f.setBold(true);
            qreal widest = 0;
            for (const QString& line : fit.lines)
                widest = std::max(widest, QFontMetricsF(f).horizontalAdvance(line));
            // Padding 14, gap 10, badge 26, padding 7 around the text.
            QVERIFY2(
                chip->width() - 57 >= widest,
                qPrintable(
                    QStringLiteral("%1: %2 < %3").arg(chip->callsign()).arg(chip->width() - 57).arg(widest)));
            QVERIFY(chip->accessibleName().startsWith(chip->callsign() + QLatin1Char(':')));
            QCOMPARE(chip->toolTip(), chip->accessibleName());
        }
    }

    void waitsForTheFocusThenShowsUnitsAndLogNewestFirst() {
        Fixture f;
        // Saved but not activated and without units, so it has neither log lines nor chips. The
        // end of the test uses it to show the empty texts.
        const Incident quiet = f.seed(test::makeIncident(QStringLiteral("2026-002"), kKeyword,
                                                         {.address = QStringLiteral("Nirgendwo 1")}),
                                      {}, false);
        const Incident fire =
            f.seed(test::makeIncident(QStringLiteral("2026-001"), kKeyword,
                                      {.address = QStringLiteral("Am Markt 1, Berlin")}),
                   {test::makeUnit(QStringLiteral("HLF 1"), {.status = FmsStatus::Status4OnScene}),
                    test::makeUnit(QStringLiteral("ELW 1"), {.status = FmsStatus::Status1ReadyRadio})});
        QVERIFY(f.open());
        QVERIFY(f.view->isWaiting());
        QCOMPARE(f.view->titleBar()->title(), QStringLiteral("Taktischer Monitor"));
        QCOMPARE(f.view->waitingText()->text(), QStringLiteral("Warten auf Einsatzfokus..."));
        QVERIFY(f.view->waitingText()->isVisible());
        // Dark whatever the window's theme: it faces the group on a wall.
        const QImage waiting = f.view->grab().toImage();
        // Four pixels in from the left and bottom edges, where only the background of the page is
        // drawn.
        QCOMPARE(waiting.pixelColor(4, waiting.height() - 4), Palette::monitorPage);

        for (const char* line : {"Erste Lage", "Zweite Lage", "Dritte Lage"})
            runTask(f.master().addManualLogEntry(QString::fromUtf8(line), fire.id));
        f.focus(fire.id);
        // Four rows from three entries: activating the incident wrote the first line of its log.
        // The entries were added before the focus, so the monitor has to show what it already held
        // and not only what arrives later.
        QVERIFY(waitUntil([&] { return !f.view->isWaiting() && f.logRows().size() == 4; }));
        QCOMPARE(f.logRows(), (QStringList{"Dritte Lage", "Zweite Lage", "Erste Lage",
                                           "Einsatz übernommen / gestartet."}));
        // The master keeps the log oldest first, so its last entry has to be row 0 in the monitor.
        const TimelineEntry newest = f.master().findIncident(fire.id)->timeline.last();
        QCOMPARE(f.view->timeline()->model()->index(0).data(NewestFirstTimelineModel::TimeRole).toString(),
                 newest.timestamp.toString(QStringLiteral("HH:mm:ss")));
        QCOMPARE(f.view->timeline()->heading()->fullText(),
                 QStringLiteral("EINSATZTAGEBUCH - 2026-001 (B3 Wohnungsbrand)"));
        QCOMPARE(f.view->timeline()->address()->fullText(), QStringLiteral("Am Markt 1, Berlin"));
        // Seeded as HLF 1, ELW 1 but shown the other way round, because the chips go by status: 1
        // comes before 4. When ELW 1 changes to status 6 further down, it moves behind HLF 1.
        QCOMPARE(f.chips(), (QStringList{"ELW 1|1", "HLF 1|4"}));
        QVERIFY(f.view->unitsBar()->chips().first()->accessibleName().startsWith(
            QStringLiteral("ELW 1: Status 1, Frei unter Funk, seit ")));
        QVERIFY(!f.view->unitsBar()->emptyText()->isVisible());

        // A status change arrives with the next push; the log line with it goes on top.
        for (const Unit& u : f.master().units())
            if (u.callsign == QLatin1String("ELW 1"))
                runTask(f.master().updateUnitFmsStatus(u.id, FmsStatus::Status6OutOfService));
        runTask(f.master().addManualLogEntry(QStringLiteral("Feuer aus"), fire.id));
        QVERIFY(waitUntil([&] { return f.logRows().value(0) == QLatin1String("Feuer aus"); }));
        QVERIFY(waitUntil([&] { return f.chips() == QStringList{"HLF 1|4", "ELW 1|6"}; }));

        f.focus(quiet.id);
        // The heading shows that the new focus has arrived. Lists that are empty could also mean
        // that nothing has been shown yet, so they are read only after this.
        QVERIFY(waitUntil(
            [&] { return f.view->timeline()->heading()->fullText().contains(QLatin1String("2026-002")); }));
        QVERIFY(f.view->timeline()->emptyText()->isVisible());
        QCOMPARE(f.view->timeline()->emptyText()->text(), QStringLiteral("Keine Logeinträge vorhanden."));
        QVERIFY(f.view->unitsBar()->emptyText()->isVisible());
        QCOMPARE(f.view->unitsBar()->emptyText()->text(), QStringLiteral("Keine Fahrzeuge zugewiesen"));

        f.focus(std::nullopt);
        QVERIFY(waitUntil([&] { return f.view->isWaiting(); }));
    }

    // The focus stays on an incident that is closed meanwhile, and the monitor says so.
    void closedFocusedIncidentIsMarked() {
        Fixture f;
        const Incident fire = f.seed(test::makeIncident(QStringLiteral("2026-003"), kKeyword,
                                                        {.address = QStringLiteral("Am Markt 3, Berlin")}));
        QVERIFY(f.open());
        f.focus(fire.id);
        QVERIFY(waitUntil([&] { return !f.view->isWaiting(); }));
        // isVisibleTo asks about the banner within the view, so the state of the window itself
        // does not matter.
        QVERIFY(!f.view->closedBanner()->isVisibleTo(f.view));
        // Closes whichever incident is active; that is the focused one, since seed() activated it.
        // The focus is not touched.
        QVERIFY(runTask(f.master().closeActiveIncident()));
        QVERIFY(waitUntil([&] { return f.view->closedBanner()->isVisibleTo(f.view); }));
        QCOMPARE(f.view->closedBanner()->text(), QStringLiteral("Einsatz beendet"));
        QVERIFY(!f.view->isWaiting());
    }

    void weatherRadarAndStationOnTheMap() {
        Fixture f(true);
        QVERIFY(f.open());
        // The station from the settings the window pulled at its start.
        const auto forecast = f.web.requestsTo(QStringLiteral("/v1/forecast"));
        // Compared as raw bytes, so the order of the parameters and the form of the numbers count
        // too: 51.5 and 7.25, without added zeros.
        QCOMPARE(forecast.first().target, QByteArray("/v1/forecast?latitude=51.5&longitude=7.25"
                                                     "&current=temperature_2m,weather_code,wind_speed_10m"));
        // open() returns when the request has come in, not when it has been answered.
        QVERIFY(waitUntil([&] { return f.view->temperatureText() == QStringLiteral("7.0°C"); }));
        QCOMPARE(f.view->conditionText(), QStringLiteral("Leicht bewölkt"));
        QCOMPARE(f.view->windText(), QStringLiteral("12.30 km/h"));
        QCOMPARE(f.view->weatherPanel()->temperature()->fullText(), QStringLiteral("7.0°C"));
        QCOMPARE(f.view->weatherPanel()->condition()->fullText(), QStringLiteral("Leicht bewölkt"));
        QCOMPARE(f.view->weatherPanel()->wind()->fullText(), QStringLiteral("12.30 km/h"));

        // Put together from the tile address in the settings, the path of the newest frame and a
        // fixed tail. The old frame's path must not appear.
        const QString radarTemplate =
            f.web.baseUrl() + QStringLiteral("/radar/v2/radar/new/256/{z}/{x}/{y}/2/1_1.png");
        QVERIFY(waitUntil([&] { return f.view->radarUrlTemplate() == radarTemplate; }));
        QVERIFY(consoleHas(QStringLiteral("[Radar-Monitor] Kachel-Template aktualisiert: ") + radarTemplate));
        MapView* view = f.map()->mapView();
        QCOMPARE(view->tileLayers().size(), 2);
        TileLayer* radar = f.map()->radarLayer();
        // Layers are drawn in list order, so the last one, the radar, lies over the streets.
        QCOMPARE(view->tileLayers().last(), radar);
        QCOMPARE(radar->options().opacity, 0.6);

        QCOMPARE(view->markers().size(), 1);
        QCOMPARE(view->markers().first().iconName, QStringLiteral("home"));
        QVERIFY(near(view->markers().first().position, kStation));
        QVERIFY(near(f.camera()->center(), kStation));
        QCOMPARE(f.camera()->zoom(), 12.0);
        // 20 is beyond the limit and is cut to 18, not refused.
        f.camera()->setZoom(20.0);
        QCOMPARE(f.camera()->zoom(), 18.0);

        // Drawn only at rounded zoom 1 to 10, with its time and its credit.
        const QString stamp =
            QStringLiteral("Radar ") + QDateTime::fromSecsSinceEpoch(1715003100).toString("HH:mm");
        // The values sit on both sides of the rounding: 10.4 becomes 10 and is shown, 10.5 becomes
        // 11 and is not; 0.5 becomes 1 and is shown, 0.4 becomes 0 and is not.
        const QList<std::pair<double, bool>> zooms{{12.0, false}, {10.5, false}, {10.4, true}, {10.0, true},
                                                   {1.0, true},   {0.5, true},   {0.4, false}};
        for (const auto& [zoom, shown] : zooms) {
            f.camera()->setZoom(zoom);
            QVERIFY2(radar->isVisibleAt(zoom) == shown, qPrintable(QString::number(zoom)));
            QCOMPARE(view->captions(), shown ? QStringList{stamp} : QStringList{});
            // The credit comes and goes with the layer, so the map names the radar service only
            // while its images are drawn.
            QCOMPARE(view->attribution().contains(QLatin1String("RainViewer")), shown);
        }
        // Another street map from the settings goes in under the radar.
        const QString otherStreets = f.web.baseUrl() + QStringLiteral("/tiles/v2/{z}/{x}/{y}.png");
        runTask(f.master().saveSetting(QStringLiteral("map_tile_url"), otherStreets));
        // The street layer is asked for anew on each try, because the change of address may put a
        // new layer object in place of the old one.
        QVERIFY(waitUntil(
            [&] { return f.map()->streetLayer()->options().urlTemplate.pattern() == otherStreets; }));
        QCOMPARE(view->tileLayers(), (QList<TileLayer*>{f.map()->streetLayer(), radar}));

        // Tiles of the radar frame come once the map is on screen.
        const Incident lost = f.seed(test::makeIncident(QStringLiteral("2026-003"), kKeyword,
                                                        {.address = QStringLiteral("Unbekannter Weg 9")}));
        // The spy has to exist before the focus changes, or a quick answer would be missed.
        QSignalSpy positioned(f.view, &TacticMonitorView::incidentPositioned);
        f.focus(lost.id);
        // The signal comes for an address that is not found as well. Positioning sets the zoom to
        // 12, where the radar is hidden, so the zoom of 10 has to be set after it.
        QVERIFY(positioned.wait(5000));
        f.camera()->setZoom(10.0);
        QVERIFY(waitUntil([&] {
            for (const HttpRequestRecord& r : f.web.requests())
                if (r.path().startsWith(QLatin1String("/radar/v2/radar/new/256/10/")))
                    return true;
            return false;
        }));
    }

    void dwdRadarFromTheMapServer() {
        Fixture f(true);
        QVERIFY(f.open());
        // Waits for the first source's layer, so that the switch really replaces something.
        QVERIFY(waitUntil([&] { return f.map()->radarLayer() != nullptr; }));
        // Switched on the location card: the RainViewer layer gives way to the map server's.
        runTask(f.master().saveSetting(QStringLiteral("radar_wms_url"),
                                       f.web.baseUrl() + QStringLiteral("/wms")));
        // The address is saved before the source, so it is already in place when the monitor turns
        // to the map server.
        runTask(f.master().saveSetting(QStringLiteral("radar_source"), QStringLiteral("dwd")));
        // TIME is the end of the range in the capabilities, 12:55, and not its start at 10:00. The
        // colon in the layer name is escaped as %3A. The bbox placeholder stays in the template
        // and is filled in for each tile.
        const QString dwdTemplate =
            f.web.baseUrl() +
            QStringLiteral(
                "/wms?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=dwd%3ANiederschlagsradar&STYLES="
                "&CRS=EPSG:3857&BBOX={bbox-epsg-3857}&WIDTH=256&HEIGHT=256&FORMAT=image/png"
                "&TRANSPARENT=TRUE&TIME=2024-05-06T12:55:00.000Z");
        QVERIFY(waitUntil([&] { return f.view->radarUrlTemplate() == dwdTemplate; }));
        const auto asked = f.web.requestsTo(QStringLiteral("/wms"));
        // The capabilities have to be asked for first, since the time in the template comes from
        // them.
        QCOMPARE(asked.first().query().queryItemValue(QStringLiteral("REQUEST")),
                 QStringLiteral("GetCapabilities"));
        QVERIFY(asked.first().header("User-Agent").contains("leitstelle@jf-morlenstedt.de"));

        MapView* view = f.map()->mapView();
        // Fetched after the switch, as the layer from before it may be gone.
        TileLayer* radar = f.map()->radarLayer();
        QCOMPARE(view->tileLayers(), (QList<TileLayer*>{f.map()->streetLayer(), radar}));
        QCOMPARE(radar->options().urlTemplate.pattern(), dwdTemplate);
        QCOMPARE(radar->options().opacity, 0.6);
        const QString stamp = QStringLiteral("Radar ") + QDateTime(QDate(2024, 5, 6), QTime(12, 55), Qt::UTC)
                                                             .toLocalTime()
                                                             .toString(QStringLiteral("HH:mm"));
        // The zoom limits are the same as for the other source, so three values around them are
        // enough.
        for (const auto& [zoom, shown] :
             QList<std::pair<double, bool>>{{10.5, false}, {10.4, true}, {0.4, false}}) {
            f.camera()->setZoom(zoom);
            QVERIFY2(radar->isVisibleAt(zoom) == shown, qPrintable(QString::number(zoom)));
            QCOMPARE(view->captions(), shown ? QStringList{stamp} : QStringList{});
            QCOMPARE(view->attribution().contains(QStringLiteral("© Deutscher Wetterdienst")), shown);
            // The earlier source's credit has to be gone at each zoom, also where the new layer is
            // hidden.
            QVERIFY(!view->attribution().contains(QLatin1String("RainViewer")));
        }

        // On screen, the layer asks the server for its tiles' maps.
        const Incident lost = f.seed(test::makeIncident(QStringLiteral("2026-004"), kKeyword,
                                                        {.address = QStringLiteral("Unbekannter Weg 9")}));
        QSignalSpy positioned(f.view, &TacticMonitorView::incidentPositioned);
        f.focus(lost.id);
        QVERIFY(positioned.wait(5000));
        f.camera()->setZoom(8.0);
        QVERIFY(waitUntil([&] {
            for (const HttpRequestRecord& r : f.web.requestsTo(QStringLiteral("/wms")))
                if (r.query().queryItemValue(QStringLiteral("REQUEST")) == QLatin1String("GetMap"))
                    return r.query().queryItemValue(QStringLiteral("CRS")) == QLatin1String("EPSG:3857");
            return false;
        }));

        // Back to RainViewer: its layer and credit return.
        runTask(f.master().saveSetting(QStringLiteral("radar_source"), QStringLiteral("rainviewer")));
        QVERIFY(
            waitUntil([&] { return f.view->radarUrlTemplate().contains(QLatin1String("/v2/radar/new/")); }));
        // Still two layers: switching replaces the radar and does not stack a further one on top.
        QCOMPARE(view->tileLayers().size(), 2);
        QVERIFY(view->attribution().contains(QLatin1String("RainViewer")));
    }

    void failuresKeepThePlaceholders_data() {
        QTest::addColumn<HttpResponse>("weather");
        QTest::addColumn<HttpResponse>("radar");
        QTest::addColumn<QString>("weatherError");
        QTest::addColumn<QString>("radarLine"); // empty: no line, no layer
        // The body is valid JSON, so it is the status code alone that makes these answers fail.
        QTest::newRow("status 500") << HttpResponse::json("{}", 500) << HttpResponse::json("{}", 500)
                                    << "HTTP status 500"
                                    << "[Radar-Monitor] Fehler beim Abruf der Radar-Daten: HTTP status 500";
        QTest::newRow("malformed JSON")
            << HttpResponse::json(R"({"current":)") << HttpResponse::json("{") << "answer is not JSON"
            << "[Radar-Monitor] Fehler beim Abruf der Radar-Daten: answer is not JSON";
        // The temperature is a text, "7", and not a number. That is an error which names the
        // field, and the whole reading is dropped although wind and code are usable. A list
        // without frames is no error: nothing is logged and there is simply no layer.
        QTest::newRow("empty radar list")
            << HttpResponse::json(R"({"current":{"temperature_2m":"7","wind_speed_10m":1,"weather_code":1}})")
            << HttpResponse::json(R"({"radar":{"past":[]}})") << "temperature_2m"
            << "";
    }
    void failuresKeepThePlaceholders() {
        QFETCH(HttpResponse, weather);
        QFETCH(HttpResponse, radar);
        QFETCH(QString, weatherError);
        QFETCH(QString, radarLine);
        Fixture f;
        // Both answers are replaced before open(), because the window asks for them as soon as it
        // starts.
        f.weather = weather;
        f.radarIndex = radar;
        QVERIFY(f.open());
        QVERIFY(waitUntil([&] {
            return consoleHas(QStringLiteral("[Weather-API] Fehler beim Abrufen der Wetterdaten: "));
        }));
        QVERIFY(std::any_of(g_console.cbegin(), g_console.cend(), [&](const QString& l) {
            return l.startsWith(QLatin1String("[Weather-API]")) && l.contains(weatherError);
        }));
        if (!radarLine.isEmpty())
            QVERIFY(waitUntil([&] { return consoleHas(radarLine); }));
        // An empty radar list leaves no trace in the console, so only the counters tell that its
        // fetch is over. Checked any earlier, the missing layer below would prove nothing.
        QTRY_COMPARE(f.view->fetchesEnded(), f.view->fetchesStarted());
        QCOMPARE(f.view->temperatureText(), QStringLiteral("--°C"));
        // Nothing is loading any more: the panel says that the service is out of reach.
        QCOMPARE(f.view->conditionText(), QStringLiteral("–"));
        QCOMPARE(f.view->windText(), QStringLiteral("-- km/h"));
        QCOMPARE(f.view->weatherPanel()->condition()->fullText(), QStringLiteral("–"));
        QVERIFY(f.view->weatherPanel()->notice()->isVisibleTo(f.view->weatherPanel()));
        QCOMPARE(f.view->weatherPanel()->notice()->text(), QStringLiteral("Wetter nicht erreichbar"));
        QVERIFY(f.view->radarUrlTemplate().isEmpty());
        QVERIFY(!f.map()->radarLayer());
        QCOMPARE(f.map()->mapView()->tileLayers().size(), 1);
        // The template line is written only when there is a template, so a failed fetch must not
        // announce one.
        QVERIFY(!consoleHas(QStringLiteral("[Radar-Monitor] Kachel-Template")));
    }

    void cameraFollowsTheFocusToTheIncident() {
        Fixture f(true);
        const Incident markt = f.seed(test::makeIncident(QStringLiteral("2026-010"), kKeyword,
                                                         {.address = QStringLiteral("Am Markt 1, Berlin")}));
        const Incident dom = f.seed(test::makeIncident(QStringLiteral("2026-011"), kKeyword,
                                                       {.address = QStringLiteral("Domplatz, Köln")}));
        const Incident lost = f.seed(test::makeIncident(QStringLiteral("2026-012"), kKeyword,
                                                        {.address = QStringLiteral("Unbekannter Weg 9")}));
        QVERIFY(f.open());
        QSignalSpy positioned(f.view, &TacticMonitorView::incidentPositioned);
        // Gives the position of the fire marker, or nothing when the map has no incident to show.
        // It reads the markers anew at each call.
        const auto fireAt = [&]() -> std::optional<GeoCoordinate> {
            for (const MapMarker& m : f.map()->mapView()->markers())
                if (m.iconName == QLatin1String("local_fire_department"))
                    return m.position;
            return std::nullopt;
        };

        f.focus(markt.id);
        QVERIFY(positioned.wait(5000));
        QVERIFY(near(f.camera()->center(), kMarkt));
        QCOMPARE(f.camera()->zoom(), 12.0);
        QVERIFY(fireAt() && near(*fireAt(), kMarkt));
        QCOMPARE(f.map()->mapView()->markers().first().iconName, QStringLiteral("home"));

        // Away to the waiting screen and back to the same incident: the camera stays where the user put it.
        f.camera()->move(kDom, 7.0);
        f.focus(std::nullopt);
        QVERIFY(waitUntil([&] { return f.view->isWaiting(); }));
        f.focus(markt.id);
        QVERIFY(waitUntil([&] { return !f.view->isWaiting(); }));
        // A check that something does not happen: within 300 milliseconds no positioning may come,
        // or the view the user chose would be lost.
        QVERIFY(!positioned.wait(300));
        QCOMPARE(f.camera()->zoom(), 7.0);
        QVERIFY(near(f.camera()->center(), kDom));

        f.focus(dom.id);
        QVERIFY(positioned.wait(5000));
        QVERIFY(near(f.camera()->center(), kDom));
        // Another incident does move the camera, and its zoom goes back from the user's 7 to 12.
        QCOMPARE(f.camera()->zoom(), 12.0);
        QVERIFY(fireAt() && near(*fireAt(), kDom));

        // Not found: back to the station, no fire.
        f.focus(lost.id);
        QVERIFY(positioned.wait(5000));
        QVERIFY(near(f.camera()->center(), kStation));
        QCOMPARE(f.camera()->zoom(), 12.0);
        QVERIFY(!fireAt());
        // Three addresses, three searches. The second visit to the first incident did not ask
        // again.
        QCOMPARE(f.web.requestsTo(QStringLiteral("/search")).size(), 3);

        // A point kept for the incident (typed, chosen or moved on a workspace map)
        // is shown as it is, without a search, and follows when it moves.
        Incident kept = lost;
        kept.latitude = 50.9772;
        kept.longitude = 11.028;
        // The focus is still on this incident, so the push that follows the save is all that moves
        // the marker and the camera.
        runTask(f.master().saveIncident(kept));
        QVERIFY(positioned.wait(5000));
        QVERIFY(fireAt() && near(*fireAt(), GeoCoordinate{50.9772, 11.028}));
        QVERIFY(near(f.camera()->center(), GeoCoordinate{50.9772, 11.028}));
        // Only the latitude changes, from 50.9772 to 50.99. That is enough to count as a new
        // position.
        kept.latitude = 50.99;
        runTask(f.master().saveIncident(kept));
        QVERIFY(positioned.wait(5000));
        QVERIFY(fireAt() && near(*fireAt(), GeoCoordinate{50.99, 11.028}));
        QCOMPARE(f.web.requestsTo(QStringLiteral("/search")).size(), 3);
    }

    void stationFromALaterPushMovesTheWeather() {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.web.requestsTo(QStringLiteral("/v1/forecast")).first().query().queryItemValue("latitude"),
                 QStringLiteral("51.16"));
        QVERIFY(near(f.view->homeLocation(), {51.16, 10.45}));

        // The two values are saved one after the other, so a fetch may go out between them with
        // only the latitude changed. That is why at least two requests are expected and only the
        // last one is checked for both values.
        runTask(f.master().saveSetting(QStringLiteral("home_lat"), QStringLiteral("51.5")));
        runTask(f.master().saveSetting(QStringLiteral("home_lon"), QStringLiteral("7.25")));
        QVERIFY(waitUntil(
            [&] { return f.requests("/v1/forecast") >= 2 && near(f.view->homeLocation(), kStation); }));
        const auto last = f.web.requestsTo(QStringLiteral("/v1/forecast")).last();
        QCOMPARE(last.query().queryItemValue("latitude"), QStringLiteral("51.5"));
        QCOMPARE(last.query().queryItemValue("longitude"), QStringLiteral("7.25"));
        QVERIFY(near(f.map()->mapView()->markers().first().position, kStation));
        QVERIFY(near(f.camera()->center(), kStation));
        // Texts that are not numbers leave the station where it is.
        runTask(f.master().saveSetting(QStringLiteral("home_lat"), QStringLiteral("Nord")));
        QVERIFY(waitUntil([&] {
            return f.master().getSettings().value(QStringLiteral("home_lat")).toString() ==
                   QLatin1String("Nord");
        }));
        // With a latitude that is no number the pair as a whole goes back to the default of 51.16,
        // 10.45, although home_lon still holds 7.25.
        QVERIFY(waitUntil([&] { return near(f.view->homeLocation(), {51.16, 10.45}); }));
    }

    void pushesNeitherRebuildTheMapNorRefetch() {
        Fixture f(true);
        const Incident fire =
            f.seed(test::makeIncident(QStringLiteral("2026-020"), kKeyword,
                                      {.address = QStringLiteral("Am Markt 1, Berlin")}),
                   {test::makeUnit(QStringLiteral("HLF 1"), {.status = FmsStatus::Status3Assigned})});
        QVERIFY(f.open());
        f.focus(fire.id);
        // The search and the radar index answer on their own time. Both have to be in before the
        // counters and layers are noted, or a late first result would look like one caused by a
        // push.
        QVERIFY(waitUntil([&] { return f.map()->incidentLocation().has_value(); }));
        QVERIFY(waitUntil([&] { return f.map()->radarLayer() != nullptr; }));
        // Noted as pointers: a layer rebuilt with the same settings would be a different object,
        // and its tiles would have to be loaded again.
        TileLayer* street = f.map()->streetLayer();
        TileLayer* radar = f.map()->radarLayer();
        const int searches = f.requests("/search");
        const int fetches = f.view->fetchesStarted();

        for (int n = 0; n < 3; ++n)
            runTask(f.master().addManualLogEntry(QStringLiteral("Lage %1").arg(n), fire.id));
        // The last of the three entries on top means that the pushes before it have been dealt
        // with too.
        QVERIFY(waitUntil([&] { return f.logRows().value(0) == QLatin1String("Lage 2"); }));
        // Every push has been shown: none started a fetch, and all before them have ended.
        QCOMPARE(f.view->fetchesStarted(), fetches);
        QTRY_COMPARE(f.view->fetchesEnded(), fetches);
        QCOMPARE(f.requests("/v1/forecast"), 1);
        QCOMPARE(f.requests("/public/weather-maps.json"), 1);
        QCOMPARE(f.requests("/search"), searches);
        QCOMPARE(f.map()->streetLayer(), street);
        QCOMPARE(f.map()->radarLayer(), radar);
        QVERIFY(f.map()->incidentLocation().has_value());
    }

    void refreshesRadarThenWeatherEveryFiveMinutes() {
        Fixture f(true);
        QVERIFY(f.open());
        ManualClock clock;
        // A second view on the same window context, run by the manual clock. It is declared after
        // the clock it points to and so is destroyed before it.
        TacticMonitorView own(f.window->context(), nullptr, &clock);
        // Two requests of each kind: one from the window's own view, made in open(), and one from
        // this view. Clearing them afterwards lets the counts below start from zero.
        QVERIFY(waitUntil(
            [&] { return f.requests("/v1/forecast") == 2 && f.requests("/public/weather-maps.json") == 2; }));
        f.web.clearRequests();
        const int fetches = own.fetchesStarted();
        // One second short of five minutes nothing may start. The next second starts both fetches
        // within the call to advance, so the counter can be read straight away, while their ends
        // have to be waited for.
        clock.advance(299s);
        QCOMPARE(own.fetchesStarted(), fetches);
        clock.advance(1s);
        QCOMPARE(own.fetchesStarted(), fetches + 2);
        QTRY_COMPARE(own.fetchesEnded(), fetches + 2);
        QCOMPARE(f.requests("/v1/forecast"), 1);
        QCOMPARE(f.requests("/public/weather-maps.json"), 1);
        clock.advance(300s);
        QVERIFY(waitUntil(
            [&] { return f.requests("/v1/forecast") == 2 && f.requests("/public/weather-maps.json") == 2; }));
        // One timer is left after two rounds, so each round sets up the next and they do not pile
        // up.
        QCOMPARE(clock.pendingTimers(), 1);
    }

    // A service that goes away keeps the last reading, marked with its time,
    // until it answers again.
    void lostWeatherKeepsTheLastReadingWithItsTime() {
        Fixture f(true);
        QVERIFY(f.open());
        // The starting time becomes the time of the first reading, 14:05, as no time passes until
        // the first advance.
        ManualClock clock(QDateTime(QDate(2027, 1, 3), QTime(14, 5, 0)));
        TacticMonitorView own(f.window->context(), nullptr, &clock);
        // The first reading has to be in before the service fails, or there would be nothing to
        // keep.
        QVERIFY(waitUntil([&] { return own.conditionText() != QStringLiteral("Lade Daten..."); }));
        const QString condition = own.conditionText();
        QVERIFY(!own.weatherPanel()->notice()->isVisibleTo(own.weatherPanel()));

        f.weather = HttpResponse::json("{}", 503);
        const int ended = own.fetchesEnded();
        clock.advance(300s);
        // Each round is two fetches, radar and weather, so both have ended when the counter has
        // gone up by two.
        QVERIFY(waitUntil([&] { return own.fetchesEnded() >= ended + 2; }));
        QCOMPARE(own.conditionText(), condition);
        QVERIFY(own.weatherPanel()->notice()->isVisibleTo(own.weatherPanel()));
        // The failed attempt was at 14:10 on the manual clock. The notice gives 14:05, the time of
        // the last reading that worked.
        QCOMPARE(own.weatherPanel()->notice()->text(),
                 QStringLiteral("Wetter nicht erreichbar – letzte Messung 14:05 Uhr"));

        f.weather =
            HttpResponse::json(R"({"current":{"temperature_2m":8.0,"weather_code":3,"wind_speed_10m":5}})");
        // The new answer is in place before the clock moves, since the refresh due at 14:15 asks
        // at once. One good reading is enough to take the notice away.
        clock.advance(300s);
        QVERIFY(waitUntil([&] { return own.temperatureText() == QStringLiteral("8.0°C"); }));
        QVERIFY(!own.weatherPanel()->notice()->isVisibleTo(own.weatherPanel()));
    }
};

QTEST_MAIN(TestTacticMonitorView)
#include "tst_tactic_monitor_view.moc"
