// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen with a 300-character keyword, address, reporter and call sign:
// the window keeps its 1280 x 720 size, and its main actions stay in sight.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/units/unit_dialog.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/text_field.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QApplication>
#include <QJsonObject>
#include <QLayout>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Fills a store with records whose texts are 300 characters long, opens one screen per data row at
// this size and measures the result. seed() writes the records, pressed() steers to the screen by
// the labels a user sees, and the test then checks that the named actions lie inside the window,
// that the window's minimum has not grown beyond this size and that no visible button ends past
// the right edge. The records must be saved before the window opens and must have arrived in its
// own store before any navigation.
const QSize kWindow(1280, 720);

// Repeats the text with blanks between until it has at least 300 characters, then cuts it to
// exactly 300. "Kanal" has 5 and grows by 6 a round: after 50 rounds it has 305, of which 300
// stay. These texts can wrap at their blanks, unlike the keyword and the call sign.
QString longText(const QString& start) {
    QString text = start;
    while (text.size() < 300)
        text += QStringLiteral(" ") + start;
    return text.left(300);
}

// One long word as well: no blank to break at.
const QString kKeyword = QStringLiteral("B3 ") + QString(297, QLatin1Char('W'));
const QString kAddress = longText(QStringLiteral("Lange Straße 1"));
const QString kCallsign = QString(300, QLatin1Char('F'));

// The records as built here, kept for their ids and for opening a detail page. They are copies:
// later changes in the store do not reach them.
struct Seeded {
    Incident active;
    Incident dispatched;
    Unit unit;
};

Seeded seed(IncidentProvider& store) {
    Seeded s;
    s.unit = makeUnit(kCallsign, longText(QStringLiteral("Fahrzeugtyp")));
    s.unit.pagerLoop = QString(300, QLatin1Char('7'));
    // The unit is saved before the loop and the incident, as both refer to it.
    runTask(store.saveUnit(s.unit));
    runTask(store.saveUnit(makeUnit(QStringLiteral("HLF 2"))));
    runTask(store.saveRadioChannel(makeChannel(longText(QStringLiteral("Kanal")))));
    runTask(store.saveAlarmLoop(
        makeLoop(longText(QStringLiteral("Schleife")), {s.unit.id}, longText(QStringLiteral("Bemerkung")))));
    s.active = makeIncident(QStringLiteral("2026-0001"), kKeyword, IncidentStatus::Dispatched,
                            IncidentPriority::High);
    s.active.address = kAddress;
    s.active.reporter = longText(QStringLiteral("Melder"));
    s.active.remarks = longText(QStringLiteral("Bemerkung"));
    s.active.assignedUnits = {s.unit};
    runTask(store.saveIncident(s.active));
    // Works by id on the stored record, so s.active itself still says Dispatched afterwards; the
    // store holds the current status.
    runTask(store.activateIncident(s.active.id));
    runTask(store.updateUnitFmsStatus(s.unit.id, FmsStatus::Status3Assigned));
    s.dispatched = s.active;
    // Without a new id, saving the copy would overwrite the active incident. The long texts stay,
    // while the units are cleared below so that the one vehicle is not bound to two incidents.
    s.dispatched.id = newId();
    s.dispatched.incidentNumber = QStringLiteral("2026-0002");
    s.dispatched.status = IncidentStatus::Dispatched;
    s.dispatched.assignedUnits = {};
    runTask(store.saveIncident(s.dispatched));
    return s;
}

// Returns the button so that a caller can wrap the call in QVERIFY: null means that no button has
// this label. Use the result for that test only, since the click may already have replaced the
// page the button was on.
QAbstractButton* pressed(QWidget* root, const QString& label) {
    QAbstractButton* b = findButton(root, label);
    if (b)
        b->click();
    return b;
}

} // namespace

class LongTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first column steers the test body, partly by its beginning or end: "detail" and
    // "workspace" are prefixes there, "monitor" is an ending. A new name has to fit that scheme or
    // it lands on the dashboard. Rows with an empty list still get the size and right-edge checks.
    void screenKeepsItsSizeAndActions_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("actions"); // labels of buttons that must be in sight
        QTest::newRow("dashboard") << "dashboard" << QStringList{"Neuen Einsatz anlegen"};
        QTest::newRow("incident detail, active")
            << "detail active" << QStringList{"Zurück", "Bearbeiten", "Einsatz pflegen / löschen"};
        QTest::newRow("incident detail, editing")
            << "detail editing" << QStringList{"Abbrechen", "Speichern"};
        QTest::newRow("incident detail, dispatched")
            << "detail dispatched" << QStringList{"Zurück", "Einsatz übernehmen"};
        QTest::newRow("create incident") << "create" << QStringList{"Zurück", "Einsatz speichern"};
        QTest::newRow("units") << "units" << QStringList{"Zurück", "Neues Fahrzeug anlegen"};
        QTest::newRow("unit dialog") << "unit dialog" << QStringList{"Abbrechen", "Speichern"};
        QTest::newRow("radio channels") << "channels" << QStringList{"Zurück"};
        QTest::newRow("alarm loops") << "loops" << QStringList{"Zurück"};
        QTest::newRow("incident overview") << "overview" << QStringList{};
        QTest::newRow("workspace") << "workspace" << QStringList{"Einsatz beenden", "Nachfordern"};
        QTest::newRow("workspace close dialog")
            << "workspace close" << QStringList{"ABBRECHEN", "EINSATZ BEENDEN"};
        // The window type itself serves as the screen name and is passed on to openSubWindow()
        // unchanged.
        QTest::newRow("alarm monitor") << QString(WindowType::kAlarmMonitor) << QStringList{};
        QTest::newRow("tactic monitor") << QString(WindowType::kTacticMonitor) << QStringList{};
    }

    void screenKeepsItsSizeAndActions() {
        QFETCH(QString, screen);
        QFETCH(QStringList, actions);
        UiHarness h;
        const Seeded s = seed(h.masterStore());

        AppWindow* window = nullptr;
        if (screen.startsWith(QLatin1String("workspace"))) {
            window = h.openSubWindow(
                QJsonObject{{WindowKey::kType, WindowType::kIncidentWorkspace},
                            {WindowKey::kData, QJsonObject{{WindowKey::kIncidentId, s.active.id}}}});
        } else if (screen == QLatin1String("overview") || screen.endsWith(QLatin1String("monitor"))) {
            window = h.openSubWindow(
                screen == QLatin1String("overview") ? QString(WindowType::kIncidentOverview) : screen);
        } else {
            // The remaining screens are reached from the dashboard, by its buttons or its own
            // methods.
            window = h.openSubWindow(WindowType::kDashboard);
        }
        QVERIFY(window);
        window->resize(kWindow);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window works on its own store, which is filled from the master's after opening;
        // going on earlier would measure screens without the long texts.
        QVERIFY(waitUntil([&] { return window->context().store().findUnit(s.unit.id).has_value(); }));

        auto* dashboard = window->findChild<DashboardView*>();
        if (screen.startsWith(QLatin1String("detail"))) {
            // The unit alone does not show that the incidents have arrived, so a detail page waits
            // for both of them.
            QVERIFY(waitUntil([&] { return window->context().store().incidents().size() == 2; }));
            dashboard->openIncidentDetail(screen == QLatin1String("detail dispatched") ? s.dispatched
                                                                                       : s.active);
            if (screen == QLatin1String("detail editing"))
                QVERIFY(pressed(window, QStringLiteral("Bearbeiten")));
        } else if (screen == QLatin1String("create")) {
            QVERIFY(pressed(window, QStringLiteral("Neuen Einsatz anlegen")));
            // Depth 2 is the dashboard with the form on top. Only then does topPage() return the
            // form, whose text fields are all filled with the long address.
            QVERIFY(waitUntil([&] { return PageStack::of(dashboard)->depth() == 2; }));
            for (TextField* f : PageStack::of(dashboard)->topPage()->findChildren<TextField*>())
                f->setText(kAddress);
        } else if (screen == QLatin1String("units") || screen == QLatin1String("unit dialog")) {
            QVERIFY(pressed(window, QStringLiteral("Fahrzeuge verwalten")));
            if (screen == QLatin1String("unit dialog")) {
                QWidget* edit = nullptr;
                // The button can exist before it is shown, so both are awaited; the lambda leaves
                // the last one found in `edit`.
                QVERIFY(waitUntil([&] {
                    edit = window->findChild<QWidget*>(QStringLiteral("editButton"));
                    return edit && edit->isVisible();
                }));
                qobject_cast<QAbstractButton*>(edit)->click();
                QVERIFY(waitForDialog<UnitDialog>(window));
            }
        } else if (screen == QLatin1String("channels")) {
            QVERIFY(pressed(window, QStringLiteral("Funkkanäle verwalten")));
        } else if (screen == QLatin1String("loops")) {
            QVERIFY(pressed(window, QStringLiteral("Alarmschleifen verwalten")));
        } else if (screen == QLatin1String("workspace close")) {
            auto* view = window->findChild<OperationWorkspaceView*>();
            // Until the incident has arrived the view is only waiting for it, and ending an
            // operation makes sense only after that.
            QVERIFY(waitUntil([&] { return !view->isWaitingForIncident(); }));
            QVERIFY(pressed(window, QStringLiteral("Einsatz beenden")));
            QVERIFY(waitForDialog<OverlayDialog>(window));
        }
        // Layouts settle through posted events.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();

        for (const QString& label : actions) {
            QAbstractButton* b = nullptr;
            QVERIFY2(waitUntil([&] { return (b = findButton(window, label)) != nullptr; }),
                     qPrintable(label));
            // The button's rectangle in window coordinates. contains() demands all of it, so a
            // button cut off by a single pixel fails as well.
            const QRect at(b->mapTo(window, QPoint(0, 0)), b->size());
            QVERIFY2(window->rect().contains(at), qPrintable(label));
        }
        // Qt does not let a window be smaller than its minimum size, so a long text that widened
        // the minimum would push the window beyond 1280 x 720. Checked before the size itself, as
        // the message then gives the minimum that did it.
        QVERIFY2(window->minimumSize().width() <= kWindow.width() &&
                     window->minimumSize().height() <= kWindow.height(),
                 qPrintable(QStringLiteral("minimum %1 x %2")
                                .arg(window->minimumSize().width())
                                .arg(window->minimumSize().height())));
        QCOMPARE(window->size(), kWindow);
        // No visible button ends beyond the right edge: nothing was pushed out of sight.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!b->isVisible())
                continue;
            // Maps the point just behind the button's last pixel, which is why 1280 itself is
            // allowed: a button 100 wide at x = 1180 ends at 1280 and still lies inside.
            const int right = b->mapTo(window, QPoint(b->width(), 0)).x();
            QVERIFY2(right <= kWindow.width(),
                     qPrintable(QStringLiteral("%1 %2 ends at %3")
                                    .arg(QString::fromLatin1(b->metaObject()->className()),
                                         b->accessibleName().left(40))
                                    .arg(right)));
        }
    }
};

QTEST_MAIN(LongTextsTest)
#include "tst_long_texts.moc"
