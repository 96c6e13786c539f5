// SPDX-License-Identifier: GPL-3.0-or-later
// The master window's launcher and the root view of every window, through the
// real window facility with a database in a temporary folder.
#include "core/app/window_context.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/app/app_window.h"
#include "ui/app/error_page.h"
#include "ui/home/launcher.h"
#include "ui/incidents/create_incident_view.h"
#include "ui/radio/radio_channel_view.h"
#include "ui/units/unit_management_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/snack_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

// Drives the master window and the windows it opens by clicks, keys and direct store calls, and
// reads the outcome from the facility's list of sub-window ids and from the widgets. Before each
// slot or data row init() builds a facility and a master window, and cleanup() takes them down,
// windows first. The temporary folder belongs to the test object instead and outlives them, so a
// slot that needs an empty database depends on what the slots before it left there. Windows open
// asynchronously, so the checks wait for them.
class TestLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir m_docs;
    std::unique_ptr<LocalWindowFacility> m_facility;
    // A plain pointer owned by this test: init() creates the window and cleanup() deletes it, so a
    // slot may close or hide it but must not delete it.
    AppWindow* m_master = nullptr;

    // Used both for the master window and for the factory that builds the other windows, so they
    // all get the same documents folder.
    WindowContext::Options options() const {
        WindowContext::Options o;
        o.documentsDir = m_docs.path();
        o.masterServices = [](WindowContext&) { return MasterServices(); };
        return o;
    }

    // Looks through the application's top-level widgets, because the facility hands out ids and
    // not widgets. The result is null when no window has this id, and it goes stale as soon as
    // that window is closed and deleted.
    AppWindow* window(int id) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<AppWindow*>(w); a && a->windowId() == id)
                return a;
        return nullptr;
    }

    // Matches the exact button text within the master window; null when no tile carries that
    // label.
    LauncherButton* tile(const QString& label) const {
        for (auto* b : m_master->findChildren<LauncherButton*>())
            if (b->text() == label)
                return b;
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        m_facility = std::make_unique<LocalWindowFacility>();
        // The factory goes in before anything can ask for a window, since the facility needs it to
        // turn a request for a window into an AppWindow.
        installWindowFactory(*m_facility, options());
        m_master = new AppWindow(*m_facility, WindowFacility::kMasterId, options());
        m_facility->registerWindow(WindowFacility::kMasterId, m_master);
        // Blocks until the start task has finished, so that each slot begins with a master that is
        // up and not with one still loading.
        QCoro::waitFor(m_master->context().startMaster());
        m_master->show();
    }

    void cleanup() {
        // Messages in flight end while the facility still exists: a new window
        // fetching its state (its screen stands once it has it), and the push
        // its opening started.
        for (int id : m_facility->subWindowIds())
            if (AppWindow* sub = window(id))
                QTRY_VERIFY(sub->centralWidget() != nullptr);
        QCoro::waitFor(m_master->context().hub()->broadcastState());
        for (int id : m_facility->subWindowIds())
            m_facility->close(id);
        // Closed windows go with deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The master was built with a reference to the facility, so it has to go first; resetting
        // the facility before it would leave that reference dangling in the window's destructor.
        delete m_master;
        m_facility.reset();
    }

    // Each tile by a click and by Alt with its number.
    void eachTileOpensItsWindow_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        const char* const tiles[] = {"Einsatzerfassung", "Alarm-Monitor", "Einsatzübersicht",
                                     "Einstellungen"};
        // Counts from 1, so the first tile gets Alt+1: Qt::Key_0 + 1 is Qt::Key_1. The click rows
        // carry key 0, which the test body reads as "use the mouse". Four tiles thus make eight
        // rows.
        int number = 0;
        for (const char* t : tiles) {
            ++number;
            QTest::addRow("%s click", t) << QString::fromUtf8(t) << QString::fromUtf8(t) << 0;
            QTest::addRow("%s Alt+%d", t, number)
                << QString::fromUtf8(t) << QString::fromUtf8(t) << int(Qt::Key_0 + number);
        }
    }

    void eachTileOpensItsWindow() {
        QFETCH(QString, label);
        QFETCH(QString, title);
        QFETCH(int, key);
        LauncherButton* button = tile(label);
        QVERIFY(button);
        // The key goes to the master window and not to the tile, so this also shows that the
        // shortcut works without the tile having the focus.
        if (key)
            QTest::keyClick(m_master, Qt::Key(key), Qt::AltModifier);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        // Opening is asynchronous, so the id may appear only after some turns of the event loop.
        // QTRY_COMPARE keeps the loop running until the count is right or its time is up.
        QTRY_COMPARE(m_facility->subWindowIds().size(), 1);
        AppWindow* sub = window(m_facility->subWindowIds().first());
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), title);
        // Placed by its outer frame; the content keeps the size.
        QCOMPARE(sub->frameGeometry().topLeft(), QPoint(100, 100));
        QCOMPARE(sub->size(), QSize(1280, 720));
        QVERIFY(sub->isVisible());
        QVERIFY(sub->context().isSubWindow());
    }

    // On an empty database the launcher offers the first steps, each opening
    // its screen; they go once there is data.
    void firstStepsOpenTheirScreens_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("screen"); // class of the screen on top
        QTest::newRow("units") << "Fahrzeuge anlegen"
                               << "talvorn::UnitManagementView";
        QTest::newRow("channels") << QString::fromUtf8("Funkkanäle") << "talvorn::RadioChannelView";
        QTest::newRow("incident") << "Einsatz vorbereiten"
                                  << "talvorn::CreateIncidentView";
        QTest::newRow("alarm monitor")
            << QString::fromUtf8("Alarm-Monitor öffnen") << "talvorn::AlarmMonitorView";
        // The dashboard itself, with the file dialog open over it.
        QTest::newRow("training day")
            << QString::fromUtf8("Übungstag einspielen") << "talvorn::DashboardView";
    }

    // Presses one first step, checks the page on top of the new window, then saves and deletes a
    // unit to see the steps vanish and return. The second half works on the master's store
    // directly, so it also shows that the launcher follows the store while it is on screen.
    void firstStepsOpenTheirScreens() {
        QFETCH(QString, step);
        QFETCH(QString, screen);
        auto* launcher = m_master->findChild<Launcher*>();
        QVERIFY(launcher);
        QTRY_VERIFY(launcher->firstSteps()->isVisible());
        QPushButton* button = nullptr;
        // Found by accessible name, the text a screen reader gets, and not by the text painted on
        // the button.
        for (QPushButton* b : launcher->firstStepButtons())
            if (b->accessibleName() == step)
                button = b;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(m_facility->subWindowIds().size(), 1);
        AppWindow* sub = window(m_facility->subWindowIds().first());
        QVERIFY(sub);
        QTRY_VERIFY(sub->centralWidget());
        QWidget* top = sub->centralWidget();
        // Four of the steps lead to a screen of their own; the training day stays on the
        // dashboard.
        const bool ownPage = screen != QLatin1String("talvorn::DashboardView");
        if (auto* stack = qobject_cast<PageStack*>(top)) {
            // A screen pushed over the dashboard makes a depth of 2, the dashboard alone a depth
            // of 1. A window whose central widget is no PageStack skips this, and that widget
            // itself is compared with the expected class.
            QCOMPARE(stack->depth(), ownPage ? 2 : 1);
            top = stack->topPage();
        }
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), screen);
        if (!ownPage) {
            QFileDialog* files = nullptr;
            // The assignment sits inside the condition, so every retry looks for the dialog anew
            // and `files` is set once the check passes. The dialog is then rejected, so no file is
            // chosen.
            QTRY_VERIFY((files = top->findChild<QFileDialog*>()) && files->isVisible());
            files->reject();
        }

        const Unit first = test::makeUnit(QStringLiteral("HLF 1"));
        QCoro::waitFor(m_master->context().store().saveUnit(first));
        QTRY_VERIFY(!launcher->firstSteps()->isVisible());
        // The documents folder serves every test: empty again for the next.
        QCoro::waitFor(m_master->context().store().deleteUnit(first.id));
        QTRY_VERIFY(launcher->firstSteps()->isVisible());
    }

    void pressingTwiceOpensTwoWindowsAndClosingOneKeepsTheRest() {
        QTest::mouseClick(tile(QStringLiteral("Einsatzerfassung")), Qt::LeftButton);
        QTest::mouseClick(tile(QStringLiteral("Einsatzerfassung")), Qt::LeftButton);
        QTRY_COMPARE(m_facility->subWindowIds().size(), 2);
        const int first = m_facility->subWindowIds().first();
        // The qualified name calls QWidget::close(), which sends the window a close event just as
        // its title bar does. The facility must then drop the id by itself, as nothing here calls
        // its own close().
        window(first)->QMainWindow::close(); // the user closes it by its title bar
        QTRY_COMPARE(m_facility->subWindowIds().size(), 1);
        QVERIFY(m_master->isVisible());
        QVERIFY(!m_facility->isOpen(first));
    }

    // Closing the master ends every window: asked first while others are open,
    // the focus on "ABBRECHEN" so that Enter keeps the program running.
    void closingTheMasterAsksWhileWindowsAreOpen() {
        QTest::mouseClick(tile(QStringLiteral("Einsatzerfassung")), Qt::LeftButton);
        QTRY_COMPARE(m_facility->subWindowIds().size(), 1);
        QVERIFY(m_master->openWorkText() == QStringLiteral("1 Fenster"));
        m_master->QMainWindow::close();
        // A lambda and not a stored list, because the open dialogs are read at three points: when
        // the question appears, after it was declined and when it is asked again.
        auto dialogs = [&] { return OverlayDialog::openDialogs(m_master); };
        QTRY_COMPARE(dialogs().size(), 1);
        auto* ask = qobject_cast<ConfirmDialog*>(dialogs().first());
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("Talvorn beenden?"));
        QCOMPARE(ask->messageLabel()->accessibleName(),
                 QStringLiteral("Noch offen: 1 Fenster. Beim Beenden werden alle Fenster geschlossen."));
        // Asks the window for its focus widget, which Qt remembers even when the window is not the
        // active one, so the check does not depend on the desktop handing over the focus. The cast
        // gives both sides of the comparison the same type.
        QTRY_COMPARE(m_master->focusWidget(), static_cast<QWidget*>(ask->cancelButton()));
        QTest::keyClick(ask->cancelButton(), Qt::Key_Return);
        QTRY_VERIFY(dialogs().isEmpty());
        QVERIFY(m_master->isVisible());

        // Closing a second time must ask again: the declined question has left no mark that would
        // let the window go, or keep it open, without a word.
        m_master->QMainWindow::close();
        QTRY_COMPARE(dialogs().size(), 1);
        qobject_cast<ConfirmDialog*>(dialogs().first())->confirmButton()->click();
        QTRY_VERIFY(!m_master->isVisible());
    }

    void openWorkCountsWindowsAndRunningIncidents() {
        // With no other window and no running incident the text is empty. The next checks add two
        // incidents and then a window, and expect the two parts joined by "und", windows first.
        QVERIFY(m_master->openWorkText().isEmpty());
        IncidentProvider& store = m_master->context().store();
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")}) {
            Incident i;
            i.id = id;
            i.incidentNumber = id;
            i.keyword = QStringLiteral("B1");
            // Saving and activating are separate steps, and activateIncident() finds the record by
            // its id, so the save must have finished first. Nothing removes the two incidents at
            // the end, and the folder outlives this slot.
            QCoro::waitFor(store.saveIncident(i));
            QCoro::waitFor(store.activateIncident(id));
        }
        QCOMPARE(m_master->openWorkText(), QStringLiteral("2 laufende Einsätze"));
        QTest::mouseClick(tile(QStringLiteral("Einsatzerfassung")), Qt::LeftButton);
        QTRY_COMPARE(m_facility->subWindowIds().size(), 1);
        QCOMPARE(m_master->openWorkText(), QStringLiteral("1 Fenster und 2 laufende Einsätze"));
    }

    // The notice must be seen even when the main window lies under others or is minimized.
    void failureNoticeShowsARedSnackBar() {
        // Minimized first, and waited for, so that the later check for a restored window can only
        // pass if the notice itself brought the window back.
        m_master->showMinimized();
        QTRY_VERIFY(m_master->isMinimized());
        Q_EMIT m_master->context().failureNotice(QStringLiteral("Bericht fehlt"));
        QTRY_VERIFY(!m_master->isMinimized());
        QVERIFY(SnackBar::current(m_master));
        QCOMPARE(SnackBar::current(m_master)->text(), QStringLiteral("Bericht fehlt"));
    }

    // The hub hands the new window its own state, settings included, before the first frame.
    void aNewWindowBeginsWithTheMastersState() {
        IncidentProvider& store = m_master->context().store();
        Incident i;
        i.id = QStringLiteral("a");
        i.keyword = QStringLiteral("B1");
        QCoro::waitFor(store.saveIncident(i));
        QCoro::waitFor(store.saveSetting(QStringLiteral("theme_mode"), QStringLiteral("light")));
        QTest::mouseClick(tile(QStringLiteral("Einsatzübersicht")), Qt::LeftButton);
        QTRY_COMPARE(m_facility->subWindowIds().size(), 1);
        const IncidentProvider& mirror = window(m_facility->subWindowIds().first())->context().store();
        // Compared at once, without a further wait: the state has to be in place when the window
        // is listed, and a mirror filled some time later would fail here.
        QCOMPARE(mirror.incidents(), store.incidents());
        QCOMPARE(mirror.getSettings().value(QStringLiteral("theme_mode")),
                 QJsonValue(QStringLiteral("light")));
    }

    void tilesAreAccessiblePushButtons() {
        LauncherButton* button = tile(QStringLiteral("Alarm-Monitor"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Alarm-Monitor"));
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Tests the one bit, because the usual policies for buttons, such as Qt::StrongFocus,
        // contain Qt::TabFocus together with others.
        QCOMPARE(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    }

    // Two kinds of bad input end differently: text that parses but names no type with a screen
    // gives the error page, while text that is no JSON at all is taken as the master's start and
    // gives the launcher. The blanks around the known type show that surrounding space does not
    // matter.
    void rootViewByWindowArguments_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no type") << "{}"
                                 << "error";
        QTest::newRow("create_incident has no screen")
            << jsonText(jsonObject(WindowKey::kType, WindowType::kCreateIncident)) << "error";
        QTest::newRow("unknown type") << R"({"type":"kaffee"})"
                                      << "error";
        QTest::newRow("not JSON: master sequence") << "{kein json}"
                                                   << "launcher";
        QTest::newRow("known type") << "  " +
                                           jsonText(jsonObject(WindowKey::kType, WindowType::kAlarmMonitor)) +
                                           "  "
                                    << "screen";
    }

    void rootViewByWindowArguments() {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        // The raw argument takes the same way as a program argument, through windowArgumentText(),
        // and the awaited task yields the new window's id.
        const int id =
            QCoro::waitFor(m_facility->createWindow(WindowContext::windowArgumentText({argument})));
        AppWindow* sub = window(id);
        QVERIFY(sub);
        QTRY_VERIFY(sub->centralWidget());
        if (expected == QLatin1String("error")) {
            auto* page = qobject_cast<ErrorPage*>(sub->centralWidget());
            QVERIFY(page);
            QCOMPARE(page->findChild<QLabel*>()->text(), QStringLiteral("Fehler."));
        } else if (expected == QLatin1String("launcher")) {
            QVERIFY(qobject_cast<Launcher*>(sub->centralWidget()));
        } else {
            // A known type is checked by exclusion: neither the error page nor the launcher,
            // whatever the screen's own class is.
            QVERIFY(!qobject_cast<ErrorPage*>(sub->centralWidget()));
            QVERIFY(!qobject_cast<Launcher*>(sub->centralWidget()));
        }
    }
};

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
