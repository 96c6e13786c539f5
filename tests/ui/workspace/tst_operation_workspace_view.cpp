// SPDX-License-Identifier: GPL-3.0-or-later
// The operation workspace against a master with a real database: in its own
// window (messages to the master) and as a page (the store's operations), with
// tiles and address search from a local web server.
#include "core/geo/map_camera.h"
#include "core/hub/master_hub.h"
#include "core/ipc/window_protocol.h"
#include "core/outputs/report/incident_report_service.h"
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/state/incident_provider.h"
#include "support/local_http_server.h"
#include "support/manual_clock.h"
#include "support/pdf_tools.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/source_assets.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/widgets/address_candidate_dialog.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/status_age_chip.h"
#include "ui/widgets/timeline_model.h"
#include "ui/workspace/fms_status_dialog.h"
#include "ui/workspace/operation_workspace_view.h"
#include "ui/workspace/panel_splitter.h"
#include "ui/workspace/request_units_dialog.h"
#include "ui/workspace/timeline_panel.h"
#include "ui/workspace/unit_status_panel.h"
#include "ui/workspace/workspace_rules.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Each incident seeded through the fixture carries this keyword. The window titles ("Leitstelle:
// 2026-001 - B3 Wohnungsbrand") are spelled out in the tests, so a change here must be made there
// too.
const QString kKeyword = QStringLiteral("B3 Wohnungsbrand");
// The order of the hits matters: chosenHitThenMarkerDragged takes the second one and expects
// 50.977 and 11.024 as the incident's position. The second and fourth also fix how class and type
// are worded, highway as "Straße" and place with square as "Platz".
const QByteArray kFiveHits =
    R"([{"lat":"50.9775","lon":"11.0290","display_name":"Domplatz 1, Erfurt","class":"place","type":"house"},)"
    R"({"lat":"50.9770","lon":"11.0240","display_name":"Domplatz, Erfurt","class":"highway","type":"pedestrian"},)"
    R"({"lat":"51.5","lon":"11.9","display_name":"Domplatz, Halle","class":"highway","type":"residential"},)"
    R"({"lat":"52.1","lon":"11.6","display_name":"Domplatz, Magdeburg","class":"place","type":"square"},)"
    R"({"lat":"50.9","lon":"11.0","display_name":"Domplatz","class":"place","type":"village"}])";

// The incident id is nested under the data key, the same shape as the "data map" row of
// incidentIdFromArguments_data.
QJsonObject workspaceArguments(const QString& incidentId) {
    return QJsonObject{{WindowKey::kType, WindowType::kIncidentWorkspace},
                       {WindowKey::kData, QJsonObject{{WindowKey::kIncidentId, incidentId}}}};
}

// The master with its report writer; tiles and address search served locally.
struct Fixture {
    // The order of these members counts. The harness is built from web.baseUrl() and the clock's
    // address, so both must be declared before it. Destruction runs the other way round, so the
    // harness goes while the server and the clock still exist.
    LocalHttpServer web;
    // Every window's clock; it moves only when a test moves it.
    test::ManualClock clock{QDateTime::currentDateTime()};
    UiHarness h;
    AppWindow* window = nullptr;
    OperationWorkspaceView* view = nullptr;

    // The settings point tiles, address search and the contact address at local values before the
    // master starts. The contact comes back in the User-Agent that
    // windowShowsIncidentUnitsLogAndMap compares.
    Fixture()
        : h(
              {{QStringLiteral("map_tile_url"),
                QStringLiteral("%1/tiles/{z}/{x}/{y}.png").arg(web.baseUrl())},
               {QStringLiteral("geocoding_url"), web.baseUrl()},
               {QStringLiteral("service_contact"), QStringLiteral("leitstelle@jf-morlenstedt.de")}},
              [](WindowContext& master) {
                  // Only the report service is filled in here. It gets the master's clock and
                  // documents folder, which is why the closing tests find the PDF below
                  // h.documentsDir(). The radio channels are read from the store when the service
                  // asks for them, not when it is built.
                  MasterServices services;
                  services.report = std::make_unique<IncidentReportService>(
                      master.clock(), master.documentsDir(),
                      [&master] { return master.store().radioChannels(); }, test::sourceFontDir());
                  return services;
              },
              {}, &clock) {
        // The policy object is shared by the whole process. A failed search remembered from an
        // earlier test could otherwise keep this test's first search from reaching the server and
        // upset the request counts.
        GeocodingUsagePolicy::shared().clear();
        web.setHandler([](const HttpRequestRecord& r) {
            // Any zoom, column and row gets the same plain 256-pixel picture, so tests can look at
            // which tiles were asked for but not at what they show.
            if (r.path().startsWith(QLatin1String("/tiles/"))) {
                QImage tile(256, 256, QImage::Format_RGB32);
                tile.fill(QColor(0xDD, 0xE8, 0xD0));
                return HttpResponse::png(tile);
            }
            // The start of the address picks the answer: "Am Markt 1, Berlin" gives one hit,
            // "Domplatz" five, and anything else, such as "Nirgendwo 99", an empty list, which
            // stands for an address not found. The query arrives percent-encoded, so it is decoded
            // before the comparison.
            if (r.path() == QLatin1String("/search")) {
                const QString q = r.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
                if (q.startsWith(QLatin1String("Am Markt")))
                    return HttpResponse::json(
                        R"([{"lat":"52.5200066","lon":"13.404954","display_name":"x"}])");
                if (q.startsWith(QLatin1String("Domplatz")))
                    return HttpResponse::json(kFiveHits);
                return HttpResponse::json("[]");
            }
            return HttpResponse::text(404);
        });
    }

    IncidentProvider& master() { return h.masterStore(); }

    // An active incident with bound units (the units are stored first).
    Incident seedActive(Incident i, const QList<Unit>& bound, const QList<Unit>& others = {}) {
        // The other units are stored but not bound to the incident; requestUnits uses them as the
        // ones that may be offered.
        for (const Unit& u : others)
            runTask(master().saveUnit(u));
        for (const Unit& u : bound)
            runTask(master().saveUnit(u));
        // Binding goes through the incident: it is saved with its units first and activated
        // afterwards.
        i.assignedUnits = bound;
        runTask(master().saveIncident(i));
        runTask(master().activateIncident(i.id));
        // Statuses as given (saving through the incident only binds).
        for (const Unit& u : bound)
            runTask(master().saveUnit(master().findUnit(u.id)->copyWith(
                {.currentStatus = u.currentStatus, .statusTime = u.statusTimestamp})));
        // The incident is read back after activation, so the returned value has the log as the
        // master keeps it. It is a snapshot: later changes have to be read through
        // masterIncident().
        return *master().findIncident(i.id);
    }

    // Sets window and view, which mirror(), unitRows() and most tests use, so it has to succeed
    // first. It gives false when no window opens, when the window has no workspace view, or when
    // the incident does not arrive before waitUntil gives up.
    bool open(const QString& incidentId) {
        window = h.openSubWindow(workspaceArguments(incidentId));
        view = window ? window->findChild<OperationWorkspaceView*>() : nullptr;
        return view && waitUntil([this] { return !view->isWaitingForIncident(); });
    }
    // The window's own store, which follows the master by pushes. A change made through master()
    // shows up here only after a wait, so tests poll for it.
    IncidentProvider& mirror() { return window->context().store(); }
    // The incident must exist in the master's store, since the result of the lookup is
    // dereferenced unchecked. Each call returns a fresh copy.
    Incident masterIncident(const QString& id) { return *master().findIncident(id); }
    // Needs a log with at least one line, because last() must not be called on an empty list.
    QString lastLogLine(const QString& id) { return masterIncident(id).timeline.last().message; }
    // Writes the rows from top to bottom as callsign and status text, for example "E|Frei unter
    // Funk". Comparing the whole list therefore checks the sorting along with the texts.
    QStringList unitRows() const {
        QStringList out;
        for (UnitStatusRow* row : view->unitPanel()->rows())
            out << row->callsign() + QLatin1Char('|') + row->chip()->text();
        return out;
    }
};

// Holds a row without waiting in real time: the press starts the row's timing and the advance
// completes it. The clock passed in must be the one the row runs on, or the press never counts as
// long.
void longPress(QWidget* w, test::ManualClock& clock) {
    QPointer<QWidget> row(w);
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    clock.advance(std::chrono::milliseconds(UnitStatusRow::kLongPressMs));
    // The release may already have taken the row away.
    if (row)
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

// Tests that need a window build their own Fixture, so each starts with a fresh store, clock and
// web server. Four do without one, because they check rules or a single row: pressTimedOnTheClock,
// incidentIdFromArguments, unitRules and splitterWeightsClamp. Changes are made at the master or
// in the window and then awaited on the other side with waitUntil, since they travel as messages.
class TestOperationWorkspaceView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A press counts as held exactly when it lasts the long-press time on the window's clock.
    void pressTimedOnTheClock_data() {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("released");
        // The two rows sit on either side of the limit: one millisecond less is still a tap,
        // exactly the limit is already a long press.
        QTest::newRow("short") << UnitStatusRow::kLongPressMs - 1 << false;
        QTest::newRow("long") << UnitStatusRow::kLongPressMs << true;
    }
    void pressTimedOnTheClock() {
        QFETCH(int, heldMs);
        QFETCH(bool, released);
        test::ManualClock clock;
        UnitStatusRow row(makeUnit("A", {.id = "a"}), clock);
        // The row is never shown or laid out by a parent, so it gets a size by hand for the press
        // position to lie inside it.
        row.resize(200, 48);
        QSignalSpy tapped(&row, &UnitStatusRow::tapped);
        QSignalSpy held(&row, &UnitStatusRow::longPressed);
        QTest::mousePress(&row, Qt::LeftButton, {}, row.rect().center());
        clock.advance(std::chrono::milliseconds(heldMs));
        QTest::mouseRelease(&row, Qt::LeftButton, {}, row.rect().center());
        // A press gives exactly one of the two signals. A held one must not send a tap as well
        // when the button comes up, or a release would also open the status dialog.
        QCOMPARE(held.size(), released ? 1 : 0);
        QCOMPARE(tapped.size(), released ? 0 : 1);
        // A short press has to cancel its timer on release. One left running would report a long
        // press later, with nobody touching the row.
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // Alarmed and left in status 2: the row's age chip turns amber at the
    // expected time and red at twice it, on the window's clock.
    void rowsShowStatusAgeAndOverdueMark() {
        Fixture f;
        // The status is five minutes old when the window opens, and yet the row is not overdue.
        // The text counts from this time, while the overdue levels here follow the minutes that
        // pass after the incident was alarmed.
        const QDateTime since = f.clock.now().addSecs(-5 * 60);
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-006"), kKeyword,
                                                     {.id = "6", .address = QStringLiteral("Am Markt 5")}),
                                        {makeUnit("A", {.id = "a", .since = since})});
        QVERIFY(f.open(i.id));
        QVERIFY(waitUntil([&] { return f.view->unitPanel()->rows().size() == 1; }));
        StatusAgeChip* age = f.view->unitPanel()->rows().first()->ageChip();
        QVERIFY(age->isVisible());
        QCOMPARE(age->text(), QStringLiteral("S2 seit 5 min"));
        QCOMPARE(age->level(), OverdueRule::Level::None);

        // One second short of two minutes the level is still None. The next second completes them:
        // the text then reads 5 + 2 = 7 minutes and the level is Late.
        f.clock.advance(std::chrono::seconds(2 * 60 - 1));
        QCOMPARE(age->level(), OverdueRule::Level::None);
        f.clock.advance(std::chrono::seconds(1));
        QCOMPARE(age->text(), QString::fromUtf8("S2 seit 7 min · überfällig"));
        QCOMPARE(age->level(), OverdueRule::Level::Late);
        QCOMPARE(age->background(), StatusAgeChip::ground(OverdueRule::Level::Late));
        QCOMPARE(age->accessibleName(), QString::fromUtf8("S2 seit 7 min, Status 3 überfällig"));
        // Four minutes after the start, twice the expected two, the level rises to VeryLate,
        // although the status itself is nine minutes old by then.
        f.clock.advance(std::chrono::seconds(2 * 60));
        QCOMPARE(age->level(), OverdueRule::Level::VeryLate);

        // The next status clears the mark.
        runTask(f.master().updateUnitFmsStatus("a", FmsStatus::Status3Assigned));
        // The chip is looked up again on each try and not taken from age, since the push with the
        // new status may have replaced the row.
        QVERIFY(waitUntil([&] {
            return f.view->unitPanel()->rows().first()->ageChip()->text() == QStringLiteral("S3 seit 0 min");
        }));
        QCOMPARE(f.view->unitPanel()->rows().first()->ageChip()->level(), OverdueRule::Level::None);
    }

    void incidentIdFromArguments_data() {
        QTest::addColumn<QByteArray>("arguments");
        QTest::addColumn<QString>("expected"); // "-": none
        // The arguments are stored as compact JSON text and parsed again in the test, so the rule
        // sees them as they come out of a parser and not as they were built.
        const auto text = [](const QJsonObject& arguments) {
            return QJsonDocument(arguments).toJson(QJsonDocument::Compact);
        };
        const QPair<QString, QJsonValue> workspace{WindowKey::kType, WindowType::kIncidentWorkspace};
        QTest::newRow("data map") << text({workspace,
                                           {WindowKey::kData, QJsonObject{{WindowKey::kIncidentId, "17"}}}})
                                  << "17";
        QTest::newRow("top level") << text({workspace, {WindowKey::kIncidentId, "18"}}) << "18";
        // Data that is not an object is passed over, and the id at the top level is used.
        QTest::newRow("data not a map")
            << text({{WindowKey::kData, "x"}, {WindowKey::kIncidentId, "19"}}) << "19";
        // As soon as data is an object it alone decides, even when it is empty, so the "20" at the
        // top level is not used.
        QTest::newRow("data map wins")
            << text({{WindowKey::kData, QJsonObject{}}, {WindowKey::kIncidentId, "20"}}) << "-";
        // An id has to be a JSON string. The number 21 is not converted and counts as no id.
        QTest::newRow("number is no id")
            << text({{WindowKey::kData, QJsonObject{{WindowKey::kIncidentId, 21}}}}) << "-";
        QTest::newRow("missing") << text({workspace}) << "-";
    }
    void incidentIdFromArguments() {
        QFETCH(QByteArray, arguments);
        QFETCH(QString, expected);
        const auto id = WorkspaceRules::incidentIdFromArguments(QJsonDocument::fromJson(arguments).object());
        // A missing id is turned into "-" so that one text column can hold both outcomes.
        QCOMPARE(id.value_or(QStringLiteral("-")), expected);
    }

    void unitRules() {
        // Each unit stands for one case. A, C, E and F are bound to incident 1 in mixed status
        // order, D to another incident. B and H are free, H with an incident id that is given but
        // empty, and G is unbound but out of service.
        const QList<Unit> units{
            makeUnit("A",
                     {.id = "a", .status = FmsStatus::Status4OnScene, .incidentId = QStringLiteral("1")}),
            makeUnit("B", {.id = "b"}),
            makeUnit("C",
                     {.id = "c", .status = FmsStatus::Status3Assigned, .incidentId = QStringLiteral("1")}),
            makeUnit("D",
                     {.id = "d", .status = FmsStatus::Status1ReadyRadio, .incidentId = QStringLiteral("2")}),
            makeUnit("E",
                     {.id = "e", .status = FmsStatus::Status1ReadyRadio, .incidentId = QStringLiteral("1")}),
            makeUnit("F",
                     {.id = "f", .status = FmsStatus::Status3Assigned, .incidentId = QStringLiteral("1")}),
            makeUnit("G", {.id = "g", .status = FmsStatus::Status6OutOfService}),
            makeUnit("H", {.id = "h", .status = FmsStatus::Status1ReadyRadio, .incidentId = QString()})};
        QStringList bound;
        for (const Unit& u : WorkspaceRules::boundUnits(units, QStringLiteral("1")))
            bound << u.callsign;
        // E has status 1, C and F status 3 and A status 4. C and F tie and keep the order they
        // have in the input.
        QCOMPARE(bound, (QStringList{"E", "C", "F", "A"})); // status order, stable within a status

        const QList<Unit> available = WorkspaceRules::availableUnits(units);
        QStringList free;
        for (const Unit& u : available)
            free << u.callsign;
        // D and E have status 1 but belong to an incident, and G belongs to none but has status 6.
        // An empty incident id counts as not bound, so H is offered.
        QCOMPARE(free, (QStringList{"B", "H"})); // bound elsewhere and status 3-6 never offered

        // Ticked H then B: the log names them in list order.
        QCOMPARE(WorkspaceRules::followUpLogText(available, {"h", "b"}),
                 QStringLiteral("Kräfte nachgefordert: B, H"));
    }

    void splitterWeightsClamp() {
        WorkspaceRules::PanelWeights w;
        // The stretch factors are ten times the weights, so the panels start at 2.0 for the log
        // and 1.0 for the map.
        QCOMPARE(w.timelineStretch(), 20);
        QCOMPARE(w.mapStretch(), 10);
        // 200 pixels are one unit of weight, so 100 pixels move half a unit from the map to the
        // log: 2.0 becomes 2.5 and 1.0 becomes 0.5.
        w = w.dragged(100); // half a unit
        QCOMPARE(w.timeline, 2.5);
        QCOMPARE(w.map, 0.5);
        // 5000 pixels would be 25 units. Each weight is held between 0.5 and 5.0 on its own, so
        // their sum is not kept: it was 3.0 before this drag and is 5.5 after it.
        w = w.dragged(5000);
        QCOMPARE(w.timeline, 5.0);
        QCOMPARE(w.map, 0.5);
        QCOMPARE(w.timelineStretch(), 50);
        QCOMPARE(w.mapStretch(), 5);
        // The way back is clamped as well: 5.0 - 25 ends at 0.5 and 0.5 + 25 at 5.0, which swaps
        // the two panels' shares.
        w = w.dragged(-5000);
        QCOMPARE(w.timeline, 0.5);
        QCOMPARE(w.map, 5.0);
    }

    void windowShowsIncidentUnitsLogAndMap() {
        Fixture f;
        // The units are given with status 4, 3 and 1, the reverse of the order in which the panel
        // has to show them.
        const Incident i =
            f.seedActive(makeIncident(QStringLiteral("2026-001"), kKeyword,
                                      {.id = "1", .address = QStringLiteral("Am Markt 1, Berlin")}),
                         {makeUnit("A", {.id = "a", .status = FmsStatus::Status4OnScene}),
                          makeUnit("C", {.id = "c", .status = FmsStatus::Status3Assigned}),
                          makeUnit("E", {.id = "e", .status = FmsStatus::Status1ReadyRadio})});
        QVERIFY(f.open(i.id));
        f.window->resize(1280, 720);
        f.window->show();

        QCOMPARE(f.view->titleBar()->title(), QStringLiteral("Leitstelle: 2026-001 - B3 Wohnungsbrand"));
        QVERIFY(waitUntil([&] { return f.unitRows().size() == 3; }));
        QCOMPARE(f.unitRows(), (QStringList{"E|Frei unter Funk", "C|Einsatz übernommen", "A|Einsatzort an"}));
        QCOMPARE(f.view->unitPanel()->heading()->text(), QStringLiteral("Einsatzkräfte (3)"));
        QCOMPARE(f.view->unitPanel()->rows().first()->chip()->background(), QColor(0xFF2ECC71));
        // The log model has one row for each timeline entry, in the incident's own order, so row 0
        // is the first entry.
        QCOMPARE(f.view->timelinePanel()->model()->rowCount(), i.timeline.size());
        const QModelIndex first = f.view->timelinePanel()->model()->index(0);
        QCOMPARE(first.data().toString(), i.timeline.first().message);
        QCOMPARE(first.data(TimelineModel::StampRole).toString(),
                 i.timeline.first().timestamp.toString(QStringLiteral("dd.MM.yyyy - HH:mm:ss")));

        // The address is looked up once; the marker and the camera go there.
        QVERIFY(waitUntil([&] { return f.view->incidentLocation().has_value(); }));
        // These are the coordinates the local server gives for addresses starting with "Am Markt".
        // They arrive as text and must come through without rounding.
        QCOMPARE(f.view->incidentLocation()->latitude, 52.5200066);
        QCOMPARE(f.view->mapView()->markers().size(), 1);
        // Finding the address also brings the camera closer, to zoom 15. Without a position it
        // stays at 14, as addressNotFoundKeepsTheMapWhereItWas shows.
        QCOMPARE(f.view->mapView()->camera()->zoom(), 15.0);
        QCOMPARE(f.view->mapView()->camera()->center().longitude, 13.404954);
        const auto searches = f.web.requestsTo(QStringLiteral("/search"));
        QCOMPARE(searches.size(), 1);
        // Without the setting for address suggestions only one hit is asked for. Space and comma
        // are percent-encoded, and comparing the raw target also fixes the order of the
        // parameters.
        QCOMPARE(searches.first().target,
                 QByteArray("/search?q=Am%20Markt%201%2C%20Berlin&format=json&limit=1&countrycodes=de"));
        QCOMPARE(searches.first().header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+leitstelle@jf-morlenstedt.de)"));
        // The zoom-14 tiles go first, a few at a time: slow under load.
        QVERIFY(waitUntil(
            [&] {
                // A request for a zoom-15 tile shows that the map really loads the area it moved
                // to and not just the one it started with.
                for (const HttpRequestRecord& r : f.web.requests())
                    if (r.path().startsWith(QLatin1String("/tiles/15/")))
                        return true;
                return false;
            },
            20000));

        // The window told the master it is being looked at.
        QVERIFY(waitUntil([&] { return f.master().focusedIncidentId() == i.id; }));
        runTask(f.master().saveIncident(f.masterIncident(i.id))); // a push
        // The focus is moved away on purpose. Otherwise the wait below would be met by the earlier
        // announcement, and the click would prove nothing.
        f.master().setFocusedIncident(QStringLiteral("other"));
        QTest::mouseClick(f.view->timelinePanel()->list()->viewport(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return f.master().focusedIncidentId() == i.id; }));
    }

    void addressNotFoundKeepsTheMapWhereItWas() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-002"), kKeyword,
                                                     {.id = "2", .address = QStringLiteral("Nirgendwo 99")}),
                                        {makeUnit("A", {.id = "a"})});
        QVERIFY(f.open(i.id));
        QVERIFY(waitUntil([&] { return f.web.requestsTo(QStringLiteral("/search")).size() == 1; }));
        // The server records the request before the window has dealt with the answer. Waiting for
        // the end of the search makes sure that the failure is known before the pushes start.
        QVERIFY(waitUntil([&] { return !f.view->isGeocoding(); }));
        // Further pushes do not ask again at once.
        for (int n = 0; n < 3; ++n)
            runTask(f.master().addManualLogEntry(QStringLiteral("Lage %1").arg(n), i.id));
        // The pushes must have reached the window before the searches are counted, or the count
        // would be 1 simply because nothing had arrived yet. The last of the three lines shows
        // that they have.
        QVERIFY(waitUntil([&] {
            return f.mirror().findIncident(i.id)->timeline.last().message == QStringLiteral("Lage 2");
        }));
        // The clock stops one millisecond before the retry is due. The single millisecond added
        // further down completes the interval, so both sides of the limit are checked.
        f.clock.advance(OperationWorkspaceView::kGeocodingRetry - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QCOMPARE(f.web.requestsTo(QStringLiteral("/search")).size(), 1);
        QVERIFY(!f.view->incidentLocation());
        QVERIFY(f.view->mapView()->markers().isEmpty());
        // The map's starting position: a failed search neither moves the camera nor changes its
        // zoom.
        QCOMPARE(f.view->mapView()->camera()->center().latitude, 51.16);
        QCOMPARE(f.view->mapView()->camera()->center().longitude, 10.45);
        QCOMPARE(f.view->mapView()->camera()->zoom(), 14.0);

        // A minute on the window's clock later it asks again (the search's own
        // memory of the failure runs on the wall clock: forgotten here).
        GeocodingUsagePolicy::shared().clear();
        f.clock.advance(std::chrono::milliseconds(1));
        QVERIFY(waitUntil([&] { return f.web.requestsTo(QStringLiteral("/search")).size() == 2; }));
    }

    // With "Adressvorschläge anzeigen" five hits are offered; the second is taken
    // and kept as the incident's position, and dragging the marker moves it with
    // one write at the drop.
    void chosenHitThenMarkerDragged() {
        Fixture f;
        // Saved before the window opens, so that its first search already asks for suggestions,
        // with limit=5 instead of 1.
        runTask(f.master().saveSetting(QStringLiteral("address_candidates"), QStringLiteral("true")));
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-003"), kKeyword,
                                                     {.id = "3", .address = QStringLiteral("Domplatz")}),
                                        {makeUnit("A", {.id = "a"})});
        QVERIFY(f.open(i.id));
        f.window->resize(1280, 720);
        f.window->show();
        auto* dialog = waitForDialog<AddressCandidateDialog>(f.view, 10000);
        QVERIFY(dialog);
        const auto searches = f.web.requestsTo(QStringLiteral("/search"));
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().target,
                 QByteArray("/search?q=Domplatz&format=json&limit=5&countrycodes=de"));
        QListWidget* list = dialog->list();
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->accessibleName(), QStringLiteral("Adressvorschläge"));
        // The list shows the name with the kind of place below it, while the accessible text puts
        // the kind first.
        QCOMPARE(list->item(1)->text(), QStringLiteral("Domplatz, Erfurt\nStraße"));
        QCOMPARE(list->item(1)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Straße: Domplatz, Erfurt"));
        QCOMPARE(list->item(3)->text(), QStringLiteral("Domplatz, Magdeburg\nPlatz"));
        QVERIFY(f.master().findIncident(i.id)->latitude == std::nullopt); // nothing kept before the choice
        // The first hit is preselected, so one step down reaches the second, and Return takes it.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);

        QVERIFY(waitUntil([&] { return f.masterIncident(i.id).hasPosition(); }));
        QCOMPARE(f.masterIncident(i.id).latitude, 50.977);
        QCOMPARE(f.masterIncident(i.id).longitude, 11.024);
        // Only the position is taken from the hit. The address stays as it was entered and does
        // not become "Domplatz, Erfurt".
        QCOMPARE(f.masterIncident(i.id).address, QStringLiteral("Domplatz"));
        QCOMPARE(*f.view->incidentLocation(), (GeoCoordinate{50.977, 11.024}));

        MapView* map = f.view->mapView();
        // The pin's place on screen is worked out from the current view. While the camera still
        // glides, that place would be out of date by the time of the press.
        QVERIFY(waitUntil([&] { return !map->isGliding(); }));
        // The marker stays while the choice travels to the master and back.
        QCOMPARE(map->markers().size(), 1);
        QVERIFY(map->markers().first().draggable);
        const QPointF pin = map->viewport().toScreen(map->markers().first().position);
        const QPointF drop = pin + QPointF(-60, 40);
        // The expected position is worked out before the drag, from the same view as the pin, so a
        // later camera move cannot shift it.
        const GeoCoordinate dropped = map->viewport().toGeo(drop);
        // Events are built by hand to control the exact point and the buttons held: a move must
        // carry the left button to count as a drag, and the release reports none. sendEvent
        // delivers them at once, so the steps stay in order.
        const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, map->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(map, &event);
        };
        // Every position the master's incident takes on the way (the press also
        // sends the focus signal, which changes the store but not the incident).
        QList<std::optional<double>> written;
        // The watcher ties the connection to this scope. The lambda refers to written, which is
        // declared earlier and so outlives the watcher; the connection is gone before the list is.
        QObject watcher;
        connect(&f.master(), &IncidentProvider::changed, &watcher, [&] {
            const std::optional<double> lat = f.masterIncident(i.id).latitude;
            // A latitude is noted only when it differs from the last one noted, or from the chosen
            // 50.977 while the list is empty. Store changes that leave the position alone add
            // nothing.
            if (written.isEmpty() ? lat != 50.977 : written.last() != lat)
                written.append(lat);
        });
        send(QEvent::MouseButtonPress, pin, Qt::LeftButton);
        // Six moves of 10 pixels to the left and about 6.7 down. Events are processed after each
        // one, so a write sent during the drag would have a chance to show up in written.
        for (int n = 1; n <= 6; ++n) {
            send(QEvent::MouseMove, pin + (drop - pin) * n / 6.0, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        QVERIFY(written.isEmpty());
        send(QEvent::MouseButtonRelease, drop, Qt::NoButton);
        QVERIFY(waitUntil([&] { return f.masterIncident(i.id).latitude != 50.977; }));
        QCOMPARE(written.size(), 1);
        // The position goes from screen to map coordinates and through the master, so it is
        // compared within a millionth of a degree and not exactly.
        QVERIFY(std::abs(*f.masterIncident(i.id).latitude - dropped.latitude) < 1e-6);
        QVERIFY(std::abs(*f.masterIncident(i.id).longitude - dropped.longitude) < 1e-6);
        // The kept point is used as it is: no further search.
        QCOMPARE(f.web.requestsTo(QStringLiteral("/search")).size(), 1);
    }

    void unknownIncidentWaits() {
        Fixture f;
        // f.open() is of no use here: it waits for the incident to arrive and would give false.
        // The view is therefore looked up by the id of the window opened last.
        QVERIFY(f.h.openSubWindow(workspaceArguments(QStringLiteral("nope"))));
        auto* view =
            f.h.subWindow(f.h.facility().subWindowIds().last())->findChild<OperationWorkspaceView*>();
        QVERIFY(view);
        // A push without the incident must not end the waiting. Only an incident that was there
        // and then went counts as missing, as deletedIncidentOffersToCloseTheWindow shows.
        runTask(f.h.master().context().hub()->broadcastState()); // the window had a push without it
        QVERIFY(view->isWaitingForIncident());
    }

    // Besides the pushes, the window answers what every window answers.
    void answersMessagesAsEveryWindowDoes() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-009"), kKeyword,
                                                     {.id = "9", .address = QStringLiteral("Am Markt 9")}),
                                        {makeUnit("A", {.id = "a"})});
        QVERIFY(f.open(i.id));
        const int id = f.window->windowId();
        // Sends a message from the master to this window and waits for the reply, the same way the
        // master itself would address it.
        const auto call = [&](QLatin1StringView method, const QJsonValue& argument = {}) {
            return runTask(f.h.facility().invoke(WindowFacility::kMasterId, id, method.toString(), argument));
        };
        QCOMPARE(call(WindowMethod::kGetWindowType), QJsonValue(WindowType::kIncidentWorkspace));
        // The spy sits on the window's own context, so it shows that the notice is passed on
        // inside the window and not merely answered with true.
        QSignalSpy notices(&f.window->context(), &WindowContext::planNotice);
        QCOMPARE(call(WindowMethod::kPlanNotice,
                      QJsonObject{{WindowKey::kText, QStringLiteral("In 1 Minute: TH1")}}),
                 QJsonValue(true));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("In 1 Minute: TH1"));
    }

    void deletedIncidentOffersToCloseTheWindow() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-009"), kKeyword,
                                                     {.id = "9", .address = QStringLiteral("Am Markt 9")}),
                                        {makeUnit("A", {.id = "a"})});
        QVERIFY(f.open(i.id));
        // Kept now, because f.window must not be used once the window has closed.
        const int windowId = f.window->windowId();
        runTask(f.master().deleteIncident(i.id));
        QVERIFY(waitUntil([&] { return f.view->isShowingMissing(); }));
        QVERIFY(visibleTexts(f.view).contains(QStringLiteral("Einsatz nicht mehr verfügbar.")));
        auto* close = f.view->findChild<QPushButton*>(QStringLiteral("closeWindow"));
        QVERIFY(close && close->isVisible());
        QCOMPARE(close->text(), QStringLiteral("Fenster schließen"));
        close->click();
        QVERIFY(waitUntil([&] { return !f.h.facility().subWindowIds().contains(windowId); }));
    }

    void logSubmission() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-003"), kKeyword,
                                                     {.id = "3", .address = QStringLiteral("Am Markt 3")}),
                                        {makeUnit("A", {.id = "a"})});
        QVERIFY(f.open(i.id));
        const int before = f.masterIncident(i.id).timeline.size();
        QLineEdit* input = f.view->timelinePanel()->input();

        // A line of nothing but spaces is not sent, and the input keeps it. A line that is sent is
        // trimmed and the input cleared.
        QTest::keyClicks(input, QStringLiteral("   "));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QStringLiteral("   "));

        input->setText(QStringLiteral("  Erstes Rohr vor  "));
        f.view->timelinePanel()->sendButton()->click();
        QCOMPARE(input->text(), QString());
        // Messages reach the master in order: the blank entry, had it been sent,
        // would be there before this line.
        QVERIFY(waitUntil([&] { return f.lastLogLine(i.id) == QStringLiteral("Erstes Rohr vor"); }));
        // Exactly one more line, so the blank entry never reached the master.
        QCOMPARE(f.masterIncident(i.id).timeline.size(), before + 1);
        // The push brings the line into this window's log, as its last row.
        TimelineModel* model = f.view->timelinePanel()->model();
        QVERIFY(waitUntil([&] { return model->rowCount() == before + 1; }));
        // Rows count from 0, so with this many lines before, the new one has just that number as
        // its index.
        QCOMPARE(model->index(before).data().toString(), QStringLiteral("Erstes Rohr vor"));
    }

    void statusChangeAndRelease() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-004"), kKeyword,
                                                     {.id = "4", .address = QStringLiteral("Am Markt 4")}),
                                        {makeUnit("A", {.id = "a", .status = FmsStatus::Status3Assigned}),
                                         makeUnit("B", {.id = "b", .status = FmsStatus::Status3Assigned})});
        QVERIFY(f.open(i.id));
        QVERIFY(waitUntil([&] { return f.view->unitPanel()->rows().size() == 2; }));

        QTest::mouseClick(f.view->unitPanel()->rows().first(), Qt::LeftButton);
        auto* dialog = waitForDialog<FmsStatusDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Funkmeldesystem: A"));
        // One option for each status from 1 to 6. Index 3 is therefore status 4, "Einsatzort an".
        QCOMPARE(dialog->options().size(), 6);
        QCOMPARE(dialog->options().at(3)->text(), QStringLiteral("Einsatzort an"));
        dialog->options().at(3)->click();
        QVERIFY(
            waitUntil([&] { return f.master().findUnit("a")->currentStatus == FmsStatus::Status4OnScene; }));
        QCOMPARE(f.lastLogLine(i.id), QStringLiteral("Statusänderung: A ist jetzt Status Einsatzort an"));
        // With status 4 unit A now sorts behind B, which is still in status 3. From here on A is
        // the last row and B the first, and the clicks below rely on it.
        QVERIFY(waitUntil([&] {
            return f.unitRows() == QStringList{"B|Einsatz übernommen", "A|Einsatzort an"};
        }));
        // The re-sorted unit stays marked and holds the focus.
        QVERIFY(waitUntil([&] { return f.view->unitPanel()->rows().size() == 2; }));
        UnitStatusRow* moved = f.view->unitPanel()->rows().last();
        QCOMPARE(f.view->unitPanel()->selectedUnitId(), QStringLiteral("a"));
        QVERIFY(moved->isSelected());
        QVERIFY(!f.view->unitPanel()->rows().first()->isSelected());

        // Dismissing the dialog changes nothing.
        QTest::mouseClick(f.view->unitPanel()->rows().first(), Qt::LeftButton);
        dialog = waitForDialog<FmsStatusDialog>(f.view);
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(waitForNoDialog(f.view));

        // In the dialog a digit picks its status, as in the list; the unit stays marked.
        QTest::mouseClick(f.view->unitPanel()->rows().last(), Qt::LeftButton);
        dialog = waitForDialog<FmsStatusDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Funkmeldesystem: A"));
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        // The key goes to the widget that has the focus, which was just shown to be inside the
        // dialog. Sent to the row, it would test the list's own digit keys instead.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QVERIFY(waitForNoDialog(f.view));
        QVERIFY(waitUntil(
            [&] { return f.master().findUnit("a")->currentStatus == FmsStatus::Status5RequestSpeak; }));
        QVERIFY(waitUntil([&] {
            return f.unitRows() ==
                   QStringList{"B|Einsatz übernommen", "A|" + label(FmsStatus::Status5RequestSpeak)};
        }));
        QCOMPARE(f.view->unitPanel()->selectedUnitId(), QStringLiteral("a"));

        // A long press releases at once, without a question.
        longPress(f.view->unitPanel()->rows().first(), f.clock);
        QVERIFY(OverlayDialog::openDialogs(f.view).isEmpty());
        QVERIFY(waitUntil([&] { return !f.master().findUnit("b")->assignedIncidentId; }));
        QCOMPARE(f.master().findUnit("b")->currentStatus, FmsStatus::Status2ReadyStation);
        QCOMPARE(f.lastLogLine(i.id), QStringLiteral("Fahrzeug aus Einsatz entlassen: B"));
        QVERIFY(waitUntil(
            [&] { return f.unitRows() == QStringList{"A|" + label(FmsStatus::Status5RequestSpeak)}; }));
    }

    // Besides the long press, a unit is released by its row's action, the
    // Delete key or the context menu; the snack bar takes it back.
    void releaseAndUndo_data() {
        QTest::addColumn<QString>("way");
        // The text in the column chooses the branch in releaseAndUndo; anything other than
        // "button" or "key" takes the context menu.
        QTest::newRow("release action") << "button";
        QTest::newRow("Delete key") << "key";
        QTest::newRow("context menu") << "menu";
    }

    void releaseAndUndo() {
        QFETCH(QString, way);
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-005"), kKeyword,
                                                     {.id = "5", .address = QStringLiteral("Am Markt 5")}),
                                        {makeUnit("A", {.id = "a", .status = FmsStatus::Status3Assigned}),
                                         makeUnit("B", {.id = "b", .status = FmsStatus::Status4OnScene})});
        QVERIFY(f.open(i.id));
        QVERIFY(waitUntil([&] { return f.view->unitPanel()->rows().size() == 2; }));
        // Focus and key presses depend on an active window, and the check of focusWidget() after
        // the Delete key would fail without one.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        UnitStatusRow* row = f.view->unitPanel()->rows().last();
        QCOMPARE(row->callsign(), QStringLiteral("B"));
        QAccessibleInterface* release = QAccessible::queryAccessibleInterface(row->releaseButton());
        QCOMPARE(release->text(QAccessible::Name), QStringLiteral("Freigeben"));
        QCOMPARE(release->role(), QAccessible::Button);

        if (way == QLatin1String("button")) {
            row->releaseButton()->click();
        } else if (way == QLatin1String("key")) {
            row->setFocus();
            QTest::keyClick(row, Qt::Key_Delete);
        } else {
            // Keyboard is given as the reason, so the menu must also open for someone without a
            // mouse.
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, row->rect().center(),
                                        row->mapToGlobal(row->rect().center()));
            QApplication::sendEvent(row, &menuEvent);
            QMenu* menu = nullptr;
            // The menu is a popup of its own, so it is found through the application. The
            // assignment inside the condition keeps the pointer once there is one.
            QVERIFY(
                waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
            QAction* entry = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Freigeben"))
                    entry = a;
            QVERIFY(entry);
            entry->trigger();
            // Triggering an action from code does not close its menu, and an open popup would go
            // on catching the input meant for the window.
            menu->close();
        }
        QVERIFY(waitUntil([&] { return !f.master().findUnit("b")->assignedIncidentId; }));
        QVERIFY(OverlayDialog::openDialogs(f.view).isEmpty());
        QVERIFY(waitUntil([&] { return f.unitRows() == QStringList{"A|Einsatz übernommen"}; }));
        if (way == QLatin1String("key")) // the focus stays with the units
            QCOMPARE(QApplication::focusWidget(), f.view->unitPanel()->rows().first());
        SnackBar* snack = nullptr;
        // Waits for a snack bar that has an action, since the click on undo needs that button.
        QVERIFY(waitUntil([&] { return (snack = SnackBar::current(f.view)) && snack->actionButton(); }));
        QCOMPARE(snack->text(), QStringLiteral("B freigegeben."));
        QCOMPARE(snack->actionButton()->text(), QStringLiteral("Rückgängig"));

        snack->actionButton()->click();
        QVERIFY(waitUntil([&] { return f.master().findUnit("b")->assignedIncidentId == i.id; }));
        // Undoing restores more than the binding: the unit is back in status 4, which it had
        // before its release.
        QCOMPARE(f.master().findUnit("b")->currentStatus, FmsStatus::Status4OnScene);
        QVERIFY(
            waitUntil([&] { return f.lastLogLine(i.id) == QStringLiteral("Freigabe zurückgenommen: B"); }));
        QVERIFY(waitUntil([&] {
            return f.unitRows() == QStringList{"A|Einsatz übernommen", "B|Einsatzort an"};
        }));
    }

    // Working the incident from the keyboard: arrows choose a unit, digits set
    // its status, Ctrl+L goes to the log line, which keeps its digits.
    void keyboardDispatching() {
        Fixture f;
        const Incident i = f.seedActive(
            makeIncident(QStringLiteral("2026-007"), kKeyword,
                         {.id = "7", .address = QStringLiteral("Am Markt 7")}),
            {makeUnit("A", {.id = "a"}), makeUnit("B", {.id = "b", .status = FmsStatus::Status3Assigned})});
        QVERIFY(f.open(i.id));
        QVERIFY(waitUntil([&] { return f.view->unitPanel()->rows().size() == 2; }));
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // The focus starts outside the unit list, so the first arrow key also shows that the
        // shortcuts work from elsewhere in the window.
        f.view->closeButton()->setFocus();
        // Keys go where the focus is, as they do for a person.
        const auto at = [&]() -> QWidget* {
            QWidget* focus = QApplication::focusWidget();
            return focus ? focus : f.view->closeButton();
        };

        // With no unit chosen, the first press picks the first row, A in status 2. The second
        // moves on to B in status 3.
        QTest::keyClick(at(), Qt::Key_Down);
        QCOMPARE(f.view->unitPanel()->selectedUnitId(), QStringLiteral("a"));
        QTest::keyClick(at(), Qt::Key_Down);
        QCOMPARE(f.view->unitPanel()->selectedUnitId(), QStringLiteral("b"));
        QTest::keyClick(at(), Qt::Key_4);
        QVERIFY(
            waitUntil([&] { return f.master().findUnit("b")->currentStatus == FmsStatus::Status4OnScene; }));
        QVERIFY(OverlayDialog::openDialogs(f.view).isEmpty());

        QTest::keyClick(at(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.view->timelinePanel()->input());
        // The text starts with a digit on purpose. In the log line the 3 has to be typed, and B
        // must keep status 4 and not drop to 3.
        QTest::keyClicks(f.view->timelinePanel()->input(), QStringLiteral("3 Trupps"));
        QCOMPARE(f.view->timelinePanel()->input()->text(), QStringLiteral("3 Trupps"));
        QCOMPARE(f.master().findUnit("b")->currentStatus, FmsStatus::Status4OnScene);

        QTest::keyClick(at(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(waitForDialog<RequestUnitsDialog>(f.view));
        QTest::keyClick(at(), Qt::Key_Escape);
        QVERIFY(waitForNoDialog(f.view));

        f.view->closeButton()->setFocus();
        QTest::keyClick(at(), Qt::Key_F1);
        OverlayDialog* help = nullptr;
        // The help is recognised by its title among the open dialogs. The assignment inside the
        // condition keeps the last one for the check that follows.
        QVERIFY(waitUntil([&] {
            const auto open = OverlayDialog::openDialogs(f.view);
            return !open.isEmpty() && (help = open.last())->title() == QStringLiteral("Tastenkürzel");
        }));
        QVERIFY(findButton(help, QStringLiteral("Schließen")));
    }

    void requestUnits() {
        Fixture f;
        // X is already bound. Of the other three, A in status 2 and C in status 1 can be requested
        // and B in status 6 cannot, which gives the 2 in the title.
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-005"), kKeyword,
                                                     {.id = "5", .address = QStringLiteral("Am Markt 5")}),
                                        {makeUnit("X", {.id = "x", .status = FmsStatus::Status3Assigned})},
                                        {makeUnit("A", {.id = "a"}),
                                         makeUnit("B", {.id = "b", .status = FmsStatus::Status6OutOfService}),
                                         makeUnit("C", {.id = "c", .status = FmsStatus::Status1ReadyRadio})});
        QVERIFY(f.open(i.id));

        f.view->unitPanel()->requestButton()->click();
        auto* dialog = waitForDialog<RequestUnitsDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Kräfte nachfordern (2 verfügbar)"));
        QCOMPARE(dialog->rows().size(), 2);
        QCOMPARE(dialog->rows().at(0)->text(), QStringLiteral("A"));
        QCOMPARE(dialog->rows().at(0)->subtitle(), QStringLiteral("Aktueller Status: Frei auf Wache"));
        QCOMPARE(dialog->requestButton()->text(), QStringLiteral("NACHFORDERN (0)"));
        QVERIFY(!dialog->requestButton()->isEnabled());
        // Ticked in the reverse of the list order. The selection keeps the order of the clicks, c
        // then a, while the log line names them in list order, "A, C".
        dialog->rows().at(1)->click(); // C
        dialog->rows().at(0)->click(); // A
        QCOMPARE(dialog->requestButton()->text(), QStringLiteral("NACHFORDERN (2)"));
        QVERIFY(dialog->requestButton()->isEnabled());
        QCOMPARE(dialog->selection(), (QStringList{"c", "a"}));
        dialog->requestButton()->click();
        // The master pauses between the sheet and the announcement on the window clock.
        const int timersBefore = f.clock.pendingTimers();
        // The clock may only be advanced once the master has set its timer for the pause. Advanced
        // too early, the time would pass before the timer existed, and nothing would ever fire it.
        QVERIFY(waitUntil([&] { return f.clock.pendingTimers() > timersBefore; }));
        f.clock.advance(MasterHub::Outputs{}.alarmPause);

        QVERIFY(
            waitUntil([&] { return f.lastLogLine(i.id) == QStringLiteral("Kräfte nachgefordert: A, C"); }));
        QCOMPARE(f.master().findUnit("a")->assignedIncidentId, i.id);
        QCOMPARE(f.master().findUnit("c")->assignedIncidentId, i.id);
        // X, which was there from the start, and the two just requested.
        QVERIFY(waitUntil([&] { return f.view->unitPanel()->rows().size() == 3; }));

        // Nobody left: the hint and only the cancel action.
        f.view->unitPanel()->requestButton()->click();
        dialog = waitForDialog<RequestUnitsDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Kräfte nachfordern (0 verfügbar)"));
        // With nothing to choose there is no request button at all, not just a disabled one.
        QVERIFY(!dialog->requestButton());
        QVERIFY(visibleTexts(dialog).contains(
            QStringLiteral("Aktuell keine freien Kräfte im Status 1 oder 2 verfügbar.")));
        dialog->cancelButton()->click();
        QVERIFY(waitForNoDialog(f.view));
    }

    void closeRefusedThenClosedByTheMaster() {
        Fixture f;
        // A in status 4 and C in status 6 keep the incident from being closed. B in status 2 is
        // bound too but does not, so the message has to leave it out.
        const Incident i = f.seedActive(
            makeIncident(QStringLiteral("2026-006"), kKeyword,
                         {.id = "6", .address = QStringLiteral("Am Markt 6")}),
            {makeUnit("A", {.id = "a", .status = FmsStatus::Status4OnScene}), makeUnit("B", {.id = "b"}),
             makeUnit("C", {.id = "c", .status = FmsStatus::Status6OutOfService})});
        QVERIFY(f.open(i.id));
        // This line is written so that it can be looked for in the finished report at the end.
        runTask(f.master().addManualLogEntry(QStringLiteral("Feuer aus"), i.id));
        const int windowId = f.window->windowId();

        f.view->closeButton()->click();
        auto* confirm = waitForDialog<ConfirmDialog>(f.view);
        QVERIFY(confirm);
        QCOMPARE(confirm->title(), QStringLiteral("Einsatz beenden und archivieren?"));
        QCOMPARE(confirm->cancelButton()->text(), QStringLiteral("ABBRECHEN"));
        QCOMPARE(confirm->confirmButton()->text(), QStringLiteral("EINSATZ BEENDEN"));
        confirm->confirmButton()->click();
        QVERIFY(waitUntil([&] { return SnackBar::current(f.view) != nullptr; }));
        // The refusal names who still holds the incident, status 6 too; B in status 2 does not.
        QCOMPARE(
            SnackBar::current(f.view)->text(),
            QStringLiteral("Fehler: Der Einsatz kann nicht beendet werden, solange noch Einheiten aktiv "
                           "gebunden sind (Status 3 bis 6). Noch gebunden: A (Status 4 – Einsatzort an), "
                           "C (Status 6 – Außer Dienst)."));
        // The refusal leaves everything as it was: the window stays open and the incident active.
        QVERIFY(f.h.facility().subWindowIds().contains(windowId));
        QCOMPARE(f.masterIncident(i.id).status, IncidentStatus::Active);

        // Status 1 and 2 no longer hold the incident, so the units need not be released before it
        // is closed.
        runTask(f.master().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status1ReadyRadio));
        runTask(f.master().updateUnitFmsStatus(QStringLiteral("c"), FmsStatus::Status2ReadyStation));
        f.view->closeButton()->click();
        confirm = waitForDialog<ConfirmDialog>(f.view);
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QVERIFY(waitUntil([&] { return !f.h.facility().subWindowIds().contains(windowId); }));
        QCOMPARE(f.masterIncident(i.id).status, IncidentStatus::Closed);

        // The file name is made from the incident's number and keyword. Closing changes neither,
        // so the snapshot from the start will do.
        const QString report = f.h.documentsDir() + QStringLiteral("/Talvorn/einsaetze/") +
                               IncidentReportService::reportFileName(i.incidentNumber, i.keyword);
        QVERIFY2(QFile::exists(report), qPrintable(report));
        // Text taken from a PDF can be broken across lines. simplified() turns each run of white
        // space into one space, so the search does not depend on the line breaks.
        const QString text = PdfTools::text(report).simplified();
        QVERIFY(text.contains(QStringLiteral("Feuer aus")));
    }

    void splitterDragClamps() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-007"), kKeyword,
                                                     {.id = "7", .address = QStringLiteral("Am Markt 7")}),
                                        {makeUnit("A", {.id = "a"})});
        QVERIFY(f.open(i.id));
        f.window->resize(1280, 720);
        f.window->show();
        PanelSplitter* strip = f.view->splitter();
        QCOMPARE(strip->cursor().shape(), Qt::SplitHCursor);
        const QPoint mid = strip->rect().center();
        QTest::mousePress(strip, Qt::LeftButton, {}, mid);
        // Twenty steps of 100 pixels make 2000, which would be ten units of weight. The log stops
        // at 5.0 and the map at 0.5.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(strip, mid + QPoint(step * 100, 0));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, mid + QPoint(2000, 0));
        QCOMPARE(f.view->panelWeights().timeline, 5.0);
        QCOMPARE(f.view->panelWeights().map, 0.5);
        auto* body = qobject_cast<QHBoxLayout*>(strip->parentWidget()->layout());
        QVERIFY(body);
        // The weights must also reach the layout, as ten times their value: 50 and 5.
        QCOMPARE(body->stretch(body->indexOf(f.view->timelinePanel())), 50);
        QCOMPARE(body->stretch(body->indexOf(f.view->mapView())), 5);
        // Calls the view directly with a distance far beyond the other limit, without going
        // through the mouse.
        f.view->dragSplitter(-10000);
        QCOMPARE(f.view->panelWeights().timeline, 0.5);
        QCOMPARE(f.view->panelWeights().map, 5.0);
    }

    void pageModeWorksOnTheActiveIncident() {
        Fixture f;
        const Incident i = f.seedActive(makeIncident(QStringLiteral("2026-008"), kKeyword,
                                                     {.id = "8", .address = QStringLiteral("Am Markt 8")}),
                                        {makeUnit("A", {.id = "a", .status = FmsStatus::Status3Assigned})});
        AppWindow* dashboard = f.h.openSubWindow(WindowType::kDashboard);
        QVERIFY(dashboard);
        auto* stack = dashboard->findChild<PageStack*>();
        QVERIFY(stack);
        IncidentProvider& store = dashboard->context().store();
        // The dashboard has its own copy of the store. The incident has to arrive there first, or
        // the selection below would be made with nothing.
        QVERIFY(waitUntil([&] { return store.findIncident(i.id).has_value(); }));
        // createPage() is given no incident id; the page works on the incident selected in its
        // context's store, so the selection has to come first.
        store.selectIncidentForPreparation(store.findIncident(i.id));
        auto* page = OperationWorkspaceView::createPage(dashboard->context(), stack);
        stack->push(page);
        QVERIFY(!page->isSubWindow());
        QVERIFY(!page->isWaitingForIncident());
        QCOMPARE(page->titleBar()->title(), QStringLiteral("Leitstelle: 2026-008 - B3 Wohnungsbrand"));

        page->timelinePanel()->input()->setText(QStringLiteral("Lage im Griff"));
        page->submitLog();
        QVERIFY(waitUntil([&] { return f.lastLogLine(i.id) == QStringLiteral("Lage im Griff"); }));

        // Refused while A is on its way, then closed: the page goes.
        page->showCloseIncidentDialog();
        auto* confirm = waitForDialog<ConfirmDialog>(page);
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QVERIFY(waitUntil([&] { return SnackBar::current(page) != nullptr; }));
        QCOMPARE(stack->topPage(), page);

        runTask(f.master().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status2ReadyStation));
        // A successful close removes the page, and the plain pointer would then dangle. The guard
        // becomes null when the page is destroyed, which is what the wait below looks for.
        QPointer<OperationWorkspaceView> guard(page);
        page->showCloseIncidentDialog();
        confirm = waitForDialog<ConfirmDialog>(page);
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QVERIFY(waitUntil([&] { return !guard; }));
        QCOMPARE(f.masterIncident(i.id).status, IncidentStatus::Closed);
        QVERIFY(QFile::exists(f.h.documentsDir() + QStringLiteral("/Talvorn/einsaetze/") +
                              IncidentReportService::reportFileName(i.incidentNumber, i.keyword)));
    }
};

QTEST_MAIN(TestOperationWorkspaceView)
#include "tst_operation_workspace_view.moc"
