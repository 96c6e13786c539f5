// SPDX-License-Identifier: GPL-3.0-or-later
// One incident from the launch in the overview to its report, worked the way a
// dispatcher works it: in its own workspace window with log lines, radio
// statuses, a follow-up alarm and a release, then closed. Tiles and the
// address search come from a local web server. With TALVORN_SCREENSHOT_DIR
// set, the workspace is photographed at each step.
#include "core/geo/map_camera.h"
#include "core/ipc/window_protocol.h"
#include "core/outputs/report/incident_report_service.h"
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/state/incident_provider.h"
#include "support/disk_audio.h"
#include "support/local_http_server.h"
#include "support/pdf_tools.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/speech_assets.h"
#include "support/station.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/incident_overview_row.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/map/map_view.h"
#include "ui/workspace/fms_status_dialog.h"
#include "ui/workspace/operation_workspace_view.h"
#include "ui/workspace/request_units_dialog.h"
#include "ui/workspace/timeline_panel.h"
#include "ui/workspace/unit_status_panel.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// A light street-map look: land, a road through each tile and its grid line.
QImage tileImage(int z, int x, int y) {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&tile);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 10));
    // The ends of the road shift with the tile numbers, so neighbouring tiles differ: x = 4 and y
    // = 5 give a line from height 148 on the left to 160 on the right.
    p.drawLine(0, 128 + (x % 3) * 20, 256, 100 + (y % 3) * 30);
    p.setPen(QPen(QColor(0xC8, 0xD7, 0xE6), 1));
    // An outline of width 255 covers the pixels 0 to 255, so the grid line sits on the tile's
    // outermost pixels.
    p.drawRect(0, 0, 255, 255);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawText(QRect(4, 4, 200, 16), QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
    return tile;
}

// Does nothing without the directory variable or without a window, so the test takes the same
// steps with and without pictures.
void photograph(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("TALVORN_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window)
        return;
    QDir().mkpath(dir);
    // Fades and animations settle: no animation runs and two frames in a row are alike.
    QImage last;
    // The first frame is compared with a null image, so at least two passes are needed. The result
    // of the wait is ignored: a window that never settles is still photographed once the wait
    // gives up.
    waitUntil([&] {
        for (const QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running)
                return false;
        QImage frame = window->grab().toImage();
        const bool still = frame == last;
        last = std::move(frame);
        return still;
    });
    // On a real display (Xvfb) the picture comes from the screen, as a user sees it.
    const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                             ? window->screen()->grabWindow(window->winId())
                             : window->grab();
    shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Finds the row by its exact callsign, clicks it and waits for the dialog. Null means that no row
// matches or that no dialog appeared.
FmsStatusDialog* openStatusDialog(OperationWorkspaceView* view, const QString& callsign) {
    for (UnitStatusRow* row : view->unitPanel()->rows())
        if (row->callsign() == callsign) {
            QTest::mouseClick(row, Qt::LeftButton);
            return waitForDialog<FmsStatusDialog>(view);
        }
    return nullptr;
}

// Works through the dialog but checks the result in the master store, so true means that the
// change went all the way from the window to the store. The unit must already be saved there,
// since the lookup result is dereferenced unchecked, and it must have a row in the panel.
bool setStatus(OperationWorkspaceView* view, IncidentProvider& master, const Unit& unit, FmsStatus status,
               const QString& photo = {}) {
    FmsStatusDialog* dialog = openStatusDialog(view, unit.callsign);
    if (!dialog)
        return false;
    if (!photo.isEmpty())
        photograph(view->window(), photo);
    // The option buttons are picked by position, so their order has to follow index().
    dialog->options().at(index(status))->click();
    return waitUntil([&] { return master.findUnit(unit.id)->currentStatus == status; });
}

} // namespace

class TestWorkspaceRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        const QString data = SpeechAssets::buildDataDir();
        QVERIFY2(QFile::exists(data + QStringLiteral("/assets/sounds")), qPrintable(data));
        qputenv("TALVORN_DATA_DIR", data.toLocal8Bit());
    }

    void launchWorkAndClose() {
        // The audio device and the web server are declared before the station, so both outlive it
        // and can serve it until it is gone.
        DiskAudio disk(10);
        LocalHttpServer web;
        web.setHandler([](const HttpRequestRecord& r) {
            // The three groups are zoom, column and row: /tiles/15/3/7.png yields z = 15, x = 3, y
            // = 7. The pattern has to fit the map_tile_url setting below.
            static const QRegularExpression tilePath(QStringLiteral("^/tiles/(\\d+)/(\\d+)/(\\d+)\\.png$"));
            if (const auto m = tilePath.match(r.path()); m.hasMatch())
                return HttpResponse::png(
                    tileImage(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
            // Any search gets the same single hit, whatever address was asked for.
            if (r.path() == QLatin1String("/search"))
                return HttpResponse::json(R"([{"lat":"50.9375","lon":"6.9603"}])");
            return HttpResponse::text(404);
        });
        GeocodingUsagePolicy::shared().clear();
        Station station(
            {{QStringLiteral("map_tile_url"), web.baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png")},
             {QStringLiteral("geocoding_url"), web.baseUrl()},
             {QStringLiteral("service_contact"), QStringLiteral("leitstelle@jf-morlenstedt.de")}});
        IncidentProvider& master = station.store();

        const Unit hlf = makeUnit(QStringLiteral("Florian Jugend 1/44-1"), QStringLiteral("HLF 20"));
        const Unit dlk = makeUnit(QStringLiteral("Florian Jugend 1/30-1"), QStringLiteral("DLK 23"));
        const Unit rtw = makeUnit(QStringLiteral("Florian Jugend 1/83-1"), QStringLiteral("RTW"));
        // All three units are stored without an incident. The RTW stays that way, which later
        // makes it the only unit on offer for the follow-up alarm.
        for (const Unit& u : {hlf, dlk, rtw})
            runTask(master.saveUnit(u));
        Incident incident;
        incident.id = newId();
        incident.incidentNumber = QStringLiteral("2026-117");
        incident.keyword = QStringLiteral("B3 Wohnungsbrand");
        incident.address = QStringLiteral("Domkloster 4, Köln");
        incident.reporter = QStringLiteral("Hausmeister");
        // The loop works on copies: only the units inside the incident carry its id, while the
        // constants above stay unassigned and serve later for their ids and callsigns.
        for (Unit u : {hlf, dlk}) {
            u.assignedIncidentId = incident.id;
            incident.assignedUnits.append(u);
        }
        runTask(master.saveIncident(incident));

        // Launched from the overview: the workspace window opens by itself.
        AppWindow* overviewWindow = station.open(WindowType::kIncidentOverview);
        QVERIFY(overviewWindow);
        auto* overview = overviewWindow->findChild<IncidentOverviewView*>();
        QVERIFY(overview && overview->rowFor(incident.id));
        overview->rowFor(incident.id)->startButton()->click();
        QVERIFY(waitUntil([&] { return station.windowOfType(WindowType::kIncidentWorkspace); }, 30000));
        AppWindow* window = station.windowOfType(WindowType::kIncidentWorkspace);
        // Noted while the window exists, because after the close the test has to recognise it by
        // its number and not through a pointer.
        const int windowId = window->windowId();
        window->resize(1280, 720);
        window->show();
        auto* view = window->findChild<OperationWorkspaceView*>();
        QVERIFY(view);
        // Two rows stand for the HLF and the DLK; the row counts further down build on this
        // number.
        QVERIFY(waitUntil(
            [&] { return !view->isWaitingForIncident() && view->unitPanel()->rows().size() == 2; }));
        // The position comes from the address search, so the marker and the zoom are checked only
        // once it has arrived.
        QVERIFY(waitUntil([&] { return view->incidentLocation().has_value(); }, 10000));
        QCOMPARE(view->mapView()->markers().size(), 1);
        QCOMPARE(view->mapView()->camera()->zoom(), 15.0);
        // The count covers all requests to the server, the address search among them, so a single
        // request would prove no tile.
        QVERIFY(waitUntil([&] { return web.requests().size() > 4; })); // tiles
        photograph(window, QStringLiteral("01_workspace_opened"));

        // Three situation reports.
        const QStringList reports{QStringLiteral("Erkundung: Rauch aus dem 2. OG"),
                                  QStringLiteral("Angriffstrupp mit C-Rohr im Innenangriff"),
                                  QStringLiteral("Eine Person gerettet, an RD übergeben")};
        for (const QString& text : reports) {
            view->timelinePanel()->input()->insert(text); // typed; QTest cannot type umlauts
            QTest::keyClick(view->timelinePanel()->input(), Qt::Key_Return);
            // The next line is typed only when this one is the last in the stored timeline. That
            // fixes the order which the report check at the end relies on.
            QVERIFY(
                waitUntil([&] { return master.findIncident(incident.id)->timeline.last().message == text; }));
        }

        // Two status changes.
        QVERIFY(setStatus(view, master, hlf, FmsStatus::Status3Assigned, QStringLiteral("02_status_dialog")));
        QVERIFY(setStatus(view, master, dlk, FmsStatus::Status4OnScene));

        // Follow-up alarm of the RTW.
        view->unitPanel()->requestButton()->click();
        auto* request = waitForDialog<RequestUnitsDialog>(view);
        QVERIFY(request);
        // The HLF and the DLK are already assigned, which leaves the RTW.
        QCOMPARE(request->rows().size(), 1);
        request->rows().first()->click();
        photograph(window, QStringLiteral("03_follow_up"));
        request->requestButton()->click();
        // The row shows that the unit was assigned; the wait after it covers the log line, which
        // may follow separately.
        QVERIFY(waitUntil([&] { return view->unitPanel()->rows().size() == 3; }, 10000));
        QVERIFY(waitUntil([&] {
            return master.findIncident(incident.id)->timeline.last().message ==
                   QString::fromUtf8("Kräfte nachgefordert: ") + rtw.callsign;
        }));

        // The DLK is released with a long press.
        UnitStatusRow* dlkRow = nullptr;
        for (UnitStatusRow* row : view->unitPanel()->rows())
            if (row->callsign() == dlk.callsign)
                dlkRow = row;
        QVERIFY(dlkRow);
        // The long press releases the unit, and its row may be deleted while the spy waits with a
        // running event loop. The guard then turns null, and no mouse release is sent to a dead
        // widget.
        QPointer<UnitStatusRow> dlkGuard(dlkRow);
        // The spy must be connected before the press, or it could miss the signal. The button
        // stays down during the wait, for up to five seconds.
        QSignalSpy held(dlkRow, &UnitStatusRow::longPressed);
        QTest::mousePress(dlkRow, Qt::LeftButton);
        QVERIFY(held.wait(5000));
        if (dlkGuard)
            QTest::mouseRelease(dlkRow, Qt::LeftButton);
        // Back from three rows to two; the store must agree that the DLK no longer belongs to an
        // incident.
        QVERIFY(waitUntil([&] { return view->unitPanel()->rows().size() == 2; }));
        QVERIFY(!master.findUnit(dlk.id)->assignedIncidentId);

        // The rest report free, then the incident is closed.
        QVERIFY(setStatus(view, master, hlf, FmsStatus::Status1ReadyRadio));
        QVERIFY(setStatus(view, master, rtw, FmsStatus::Status2ReadyStation));
        photograph(window, QStringLiteral("04_before_close"));
        view->closeButton()->click();
        auto* confirm = waitForDialog<ConfirmDialog>(view);
        QVERIFY(confirm);
        photograph(window, QStringLiteral("05_close_dialog"));
        confirm->confirmButton()->click();
        // From here on the workspace is gone, so window and view must not be used any more; the
        // remaining checks go through the station, the store and the report file.
        QVERIFY(waitUntil([&] { return !station.facility().subWindowIds().contains(windowId); }, 20000));
        QCOMPARE(master.findIncident(incident.id)->status, IncidentStatus::Closed);

        // The report holds every log line, in order.
        const QString report =
            station.documents().dataRoot() + QStringLiteral("/einsaetze/") +
            IncidentReportService::reportFileName(incident.incidentNumber, incident.keyword);
        QVERIFY(waitUntil([&] { return QFile::exists(report); }, 10000));
        if (const QString dir = qEnvironmentVariable("TALVORN_SCREENSHOT_DIR"); !dir.isEmpty())
            QFile::copy(report, dir + QStringLiteral("/06_report.pdf"));
        // Line breaks in the PDF may fall anywhere in a message. Folding white space to single
        // blanks here and in each message lets the two match.
        const QString text = PdfTools::text(report).simplified();
        const QList<TimelineEntry> timeline = master.findIncident(incident.id)->timeline;
        // A lower bound, so that the loop below cannot pass on an empty or nearly empty timeline.
        QVERIFY(timeline.size() >= 10);
        qsizetype at = 0;
        for (const TimelineEntry& e : timeline) {
            // Each search starts one character behind the previous hit. With equal messages at 120
            // and 300, the second search starts at 121 and finds 300; a message that stands only
            // before the last hit gives -1 and fails.
            const qsizetype found = text.indexOf(e.message.simplified(), at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + e.message));
            at = found + 1;
        }
        // Checked against the typed texts as well, since the loop above would not notice a line
        // that is missing from both timeline and report.
        for (const QString& r : reports)
            QVERIFY(text.contains(r));
    }
};

QTEST_MAIN(TestWorkspaceRoad)
#include "tst_workspace_road.moc"
