// SPDX-License-Identifier: GPL-3.0-or-later
// The screens as a screen reader meets them: through the accessibility
// interfaces only, with their actions and names.
#include "core/ipc/window_protocol.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/settings_window.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/create_incident_view.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/incidents/planned_alarm_field.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/segmented_control.h"
#include "ui/workspace/operation_workspace_view.h"
#include "ui/workspace/unit_status_panel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Runs the segment's own action (a checkable button offers "Toggle", a plain one "Press").
void actOn(QWidget* segment) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(segment);
    // A failed check leaves only this helper, not the slot that called it. The test is marked as
    // failed all the same, and the caller's own comparisons run on.
    QVERIFY(iface);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    const QString action = names.contains(QAccessibleActionInterface::toggleAction())
                               ? QAccessibleActionInterface::toggleAction()
                               : QAccessibleActionInterface::pressAction();
    // On failure the message lists the actions that the control does offer.
    QVERIFY2(names.contains(action), qPrintable(names.join(QLatin1Char(','))));
    actions->doAction(action);
}

// Counts the rows of the first card list found below the screen. The screen must have one, as the
// pointer is used without a test.
int listedRows(const QWidget* screen) {
    return screen->findChild<CardListView*>()->rowCount();
}

// Every name a screen reader would read out under `iface`.
void collectNames(QAccessibleInterface* iface, QStringList& names, int depth = 0) {
    // Ends at a missing interface and below 40 levels, so that a tree that loops back on itself
    // cannot recurse forever.
    if (!iface || depth > 40)
        return;
    // An invisible node gives no name, but its children are still visited and judged by their own
    // state.
    if (!iface->state().invisible)
        names.append(iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i)
        collectNames(iface->child(i), names, depth + 1);
}

// Ligature names of the icon font ("search", "contact_phone") look like this;
// no German text the screens show does (a count such as a card's "2" is no name).
bool looksLikeLigature(const QString& name) {
    // One or more runs of small letters and digits joined by single underscores, with at least one
    // letter demanded by the lookahead. "search" and "contact_phone" match; "2" has no letter,
    // "HLF 1" has capitals and a blank, and an empty name has nothing to match. A label shown as a
    // single word in small letters would match too, so such a text on a screen fails these tests.
    static const QRegularExpression ligature(QStringLiteral("^(?=.*[a-z])[a-z0-9]+(_[a-z0-9]+)*$"));
    return ligature.match(name).hasMatch();
}

// Gathers the names of the whole window and returns those that look like ligatures; an empty list
// means that none would be read out.
QStringList ligatureNames(QWidget* window) {
    QStringList names;
    collectNames(QAccessible::queryAccessibleInterface(window), names);
    QStringList out;
    for (const QString& n : std::as_const(names))
        if (looksLikeLigature(n))
            out.append(n);
    return out;
}

} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The segment column is the index within the control: 1 is Vorbereitung, 2 is Aktiv and 3 is
    // Archiv. With one incident of each status, each of these filters leaves a single row.
    void filterSegmentsApplyThroughTheirAction_data() {
        QTest::addColumn<QString>("windowType");
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("rows");
        // One incident of each status: which segment shows how many.
        QTest::newRow("dashboard Vorbereitung") << QString(WindowType::kDashboard) << 1 << 1;
        QTest::newRow("dashboard Archiv") << QString(WindowType::kDashboard) << 3 << 1;
        QTest::newRow("overview Aktiv") << QString(WindowType::kIncidentOverview) << 2 << 1;
        QTest::newRow("overview Archiv") << QString(WindowType::kIncidentOverview) << 3 << 1;
    }
    void filterSegmentsApplyThroughTheirAction() {
        QFETCH(QString, windowType);
        QFETCH(int, segment);
        QFETCH(int, rows);
        UiHarness h;
        runTask(h.masterStore().saveIncident(makeIncident(QStringLiteral("2025-001"), QStringLiteral("B1"))));
        runTask(h.masterStore().saveIncident(
            makeIncident(QStringLiteral("2025-002"), QStringLiteral("B2"), IncidentStatus::Active)));
        runTask(h.masterStore().saveIncident(
            makeIncident(QStringLiteral("2025-003"), QStringLiteral("B3"), IncidentStatus::Closed)));
        AppWindow* window = h.openSubWindow(windowType);
        QVERIFY(window);
        // The two views are different classes, so one branch is cast to QWidget* to give the
        // conditional expression a common type.
        QWidget* screen = windowType == WindowType::kDashboard
                              ? static_cast<QWidget*>(window->findChild<DashboardView*>())
                              : window->findChild<IncidentOverviewView*>();
        // All three incidents must have arrived in the window's own store, or the row counts below
        // would depend on timing.
        QVERIFY(waitUntil([&] { return window->context().store().incidents().size() == 3; }));
        auto* segments = screen->findChild<SegmentedControl*>();
        // Before the action the list must show more rows than expected afterwards; otherwise a
        // segment that does nothing could pass.
        QVERIFY(listedRows(screen) > rows);

        actOn(segments->segment(segment));
        // Checks both sides of the action: the control has moved to the segment and the list has
        // followed it.
        QCOMPARE(segments->currentIndex(), segment);
        QCOMPARE(listedRows(screen), rows);
        // Exactly one segment stays chosen.
        for (int i = 0; i < segments->count(); ++i)
            QCOMPARE(segments->segment(i)->isChecked(), i == segment);
    }

    // Opens one window after the other and collects the names in each, on data that brings out the
    // icons: an active incident, a unit that asks to speak, a channel and an alarm loop. Each
    // check has to wait until its screen shows these records, because an empty screen would pass
    // without proving anything.
    void iconGlyphsAreNotReadAsLigatureNames() {
        UiHarness h;
        const Incident incident =
            makeIncident(QStringLiteral("2025-001"), QStringLiteral("B1"), IncidentStatus::Active);
        // Unit and incident refer to each other. The incident is made first to get its id, the
        // unit takes that id, and the copy `withUnit` that holds the unit is what gets saved.
        Unit speaking = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), incident.id,
                                 FmsStatus::Status5RequestSpeak);
        runTask(h.masterStore().saveUnit(speaking));
        Incident withUnit = incident;
        withUnit.assignedUnits = {speaking};
        runTask(h.masterStore().saveIncident(withUnit));
        runTask(h.masterStore().saveRadioChannel(makeChannel(QStringLiteral("Kanal 1"))));
        runTask(h.masterStore().saveAlarmLoop(makeLoop(QStringLiteral("Vollalarm"), {speaking.id})));

        QCOMPARE(ligatureNames(&h.master()), QStringList());

        AppWindow* dashboardWindow = h.openSubWindow(WindowType::kDashboard);
        QVERIFY(dashboardWindow);
        auto* dashboard = dashboardWindow->findChild<DashboardView*>();
        // Waits for the card and not just for the view, since the card brings its own icons.
        QVERIFY(waitUntil([&] { return listedRows(dashboard) == 1; }));
        QCOMPARE(ligatureNames(dashboardWindow), QStringList());
        // The speech-request glyph says what it means.
        // Exclusive filters are radio buttons, exactly one of them checked.
        auto* segments = dashboard->findChild<SegmentedControl*>();
        int checked = 0;
        for (int i = 0; i < segments->count(); ++i) {
            QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(segments->segment(i));
            QCOMPARE(segment->role(), QAccessible::RadioButton);
            // Summed up over the segments, so that both no checked filter and two checked ones are
            // caught by the comparison with 1.
            checked += segment->state().checked ? 1 : 0;
        }
        QCOMPARE(checked, 1);
        // Looked up by object name. If there is no such widget, the interface is null as well, and
        // the check below reports both cases.
        QAccessibleInterface* phone = QAccessible::queryAccessibleInterface(
            dashboard->findChild<QWidget*>(QStringLiteral("speechRequestIcon")));
        QVERIFY(phone);
        // The expected name is the label of the status itself, so a changed wording needs no
        // change here.
        QCOMPARE(phone->text(QAccessible::Name), label(FmsStatus::Status5RequestSpeak));

        // The pages the dashboard pushes.
        PageStack* stack = PageStack::of(dashboard);
        // Pointers to the dashboard's methods, each of which pushes a page. The page is popped
        // after its check so that the next one opens over the dashboard again and not over its
        // predecessor.
        for (auto open : {&DashboardView::openUnitManagement, &DashboardView::openRadioChannels,
                          &DashboardView::openAlarmLoops}) {
            (dashboard->*open)();
            QCOMPARE(ligatureNames(dashboardWindow), QStringList());
            stack->pop();
        }
        dashboard->openIncidentDetail(incident);
        QCOMPARE(ligatureNames(dashboardWindow), QStringList());

        for (const QString type : {WindowType::kIncidentOverview, WindowType::kAlarmMonitor}) {
            AppWindow* window = h.openSubWindow(type);
            QVERIFY(window);
            QCOMPARE(ligatureNames(window), QStringList());
        }
        AppWindow* workspace = h.openSubWindow(
            QJsonObject{{WindowKey::kType, WindowType::kIncidentWorkspace},
                        {WindowKey::kData, QJsonObject{{WindowKey::kIncidentId, incident.id}}}});
        QVERIFY(workspace);
        auto* view = workspace->findChild<OperationWorkspaceView*>();
        // Without this wait the check could see the view before its incident is there, without the
        // unit rows and their icons.
        QVERIFY(waitUntil([&] { return !view->isWaitingForIncident(); }));
        QCOMPARE(ligatureNames(workspace), QStringList());

        // Every settings card opened, and the tactic monitor.
        SettingsView* settings = openSettingsWindow(h);
        QVERIFY(settings);
        for (const QString& id : SettingsCatalogue::defaultCardOrder()) {
            SettingsCard* card = settings->card(id);
            QVERIFY(card);
            // A click on the head toggles the card, so one that is already open is left alone;
            // clicking it would fold it up and take its content out of the check.
            if (!card->isExpanded())
                card->head()->click();
        }
        QCOMPARE(ligatureNames(settings->window()), QStringList());
        // Card names as shown, "&" and all.
        QCOMPARE(QAccessible::queryAccessibleInterface(settings->card(QStringLiteral("about"))->head())
                     ->text(QAccessible::Name),
                 QStringLiteral("Über die App & Info"));
        QCOMPARE(QAccessible::queryAccessibleInterface(settings->card(QStringLiteral("location"))->head())
                     ->text(QAccessible::Name),
                 QStringLiteral("Standort & Wetter-Zentrale"));
        AppWindow* tactic = h.openSubWindow(WindowType::kTacticMonitor);
        QVERIFY(tactic);
        QCOMPARE(ligatureNames(tactic), QStringList());
    }

    // The workspace's unit rows, its main control: buttons with a press action
    // that opens the status choice, a release action beside, and no scroll
    // area as an unnamed Tab stop.
    void workspaceUnitRowsArePressable() {
        // Goes through the row as a screen reader does: role, name, press action, the dialog this
        // opens, and then the release button beside it.
        UiHarness h;
        const Incident incident =
            makeIncident(QStringLiteral("2025-001"), QStringLiteral("B1"), IncidentStatus::Active);
        const Unit unit =
            makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), incident.id, FmsStatus::Status3Assigned);
        runTask(h.masterStore().saveUnit(unit));
        Incident bound = incident;
        bound.assignedUnits = {unit};
        runTask(h.masterStore().saveIncident(bound));
        AppWindow* workspace = h.openSubWindow(
            QJsonObject{{WindowKey::kType, WindowType::kIncidentWorkspace},
                        {WindowKey::kData, QJsonObject{{WindowKey::kIncidentId, incident.id}}}});
        QVERIFY(workspace);
        auto* view = workspace->findChild<OperationWorkspaceView*>();
        // The row appears once the incident with its assigned unit has reached this window, so its
        // presence also covers the wait for the incident.
        QVERIFY(waitUntil([&] { return view->unitPanel()->rows().size() == 1; }));
        UnitStatusRow* row = view->unitPanel()->rows().first();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("HLF 1"));
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The dialog may open only after doAction() has returned, so its presence is awaited
        // before its title is read.
        QVERIFY(waitUntil([&] { return !OverlayDialog::openDialogs(view).isEmpty(); }));
        QCOMPARE(OverlayDialog::openDialogs(view).first()->title(), QStringLiteral("Funkmeldesystem: HLF 1"));
        // Left without choosing a status, so the dialog is out of the way for the checks that
        // follow.
        OverlayDialog::openDialogs(view).first()->done(OverlayDialog::Rejected);
        QAccessibleInterface* release = QAccessible::queryAccessibleInterface(row->releaseButton());
        QCOMPARE(release->text(QAccessible::Name), QStringLiteral("Freigeben"));

        // Every Tab stop of the workspace is named (its log list was not).
        for (QAbstractScrollArea* area : workspace->findChildren<QAbstractScrollArea*>())
            QVERIFY2(!(area->focusPolicy() & Qt::TabFocus) || !area->accessibleName().isEmpty(),
                     qPrintable(area->objectName()));
    }

    // Forward Tab from the create form's last field reaches its save action.
    void createFormTabReachesSave() {
        // Starts at the time field of the planned alarm, leaves it by Tab and looks at where the
        // focus went. The order of the widgets in the form decides the result, so a control added
        // between this field and the save button makes it fail.
        UiHarness h;
        AppWindow* window = h.openSubWindow(WindowType::kDashboard);
        QVERIFY(window);
        auto* dashboard = window->findChild<DashboardView*>();
        dashboard->openCreateIncident();
        auto* form = window->findChild<CreateIncidentView*>();
        QVERIFY(form);
        window->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so nothing
        // below would work without this wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* planned = form->findChild<PlannedAlarmField*>();
        // The time field takes the focus only when it is enabled, and the switch enables it.
        planned->switchBox()->click();
        QVERIFY(planned->timeEdit()->isEnabled());
        planned->timeEdit()->setFocus();
        QTRY_VERIFY(planned->timeEdit()->hasFocus());
        // Tab steps through the field's day, month, year, hour and minute first.
        for (int i = 0; i < 8 && QApplication::focusWidget() == planned->timeEdit(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* save = qobject_cast<IconButton*>(QApplication::focusWidget());
        QVERIFY2(save, QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                   : "none");
        // Being an IconButton is not enough, as the form may have others; the name settles that it
        // is the save action.
        QCOMPARE(save->accessibleName(), QStringLiteral("Einsatz speichern"));
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_screen_reader.moc"
