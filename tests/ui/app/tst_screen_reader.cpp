// SPDX-License-Identifier: GPL-3.0-or-later
// The screens as a screen reader meets them: through the accessibility
// interfaces only, with their actions and names.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/segmented_control.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Runs the segment's own action (a checkable button offers "Toggle", a plain one "Press").
void actOn(QWidget* segment) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(segment);
    QVERIFY(iface);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    const QString action = names.contains(QAccessibleActionInterface::toggleAction())
                               ? QAccessibleActionInterface::toggleAction()
                               : QAccessibleActionInterface::pressAction();
    QVERIFY2(names.contains(action), qPrintable(names.join(QLatin1Char(','))));
    actions->doAction(action);
}

int listedRows(const QWidget* screen) {
    return screen->findChild<CardListView*>()->rowCount();
}

// Every name a screen reader would read out under `iface`.
void collectNames(QAccessibleInterface* iface, QStringList& names, int depth = 0) {
    if (!iface || depth > 40)
        return;
    if (!iface->state().invisible)
        names.append(iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i)
        collectNames(iface->child(i), names, depth + 1);
}

// Ligature names of the icon font ("search", "contact_phone") look like this;
// no German text the screens show does (a count such as a card's "2" is no name).
bool looksLikeLigature(const QString& name) {
    static const QRegularExpression ligature(QStringLiteral("^(?=.*[a-z])[a-z0-9]+(_[a-z0-9]+)*$"));
    return ligature.match(name).hasMatch();
}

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
        QWidget* screen = windowType == WindowType::kDashboard
                              ? static_cast<QWidget*>(window->findChild<DashboardView*>())
                              : window->findChild<IncidentOverviewView*>();
        QVERIFY(waitUntil([&] { return window->context().store().incidents().size() == 3; }));
        auto* segments = screen->findChild<SegmentedControl*>();
        QVERIFY(listedRows(screen) > rows);

        actOn(segments->segment(segment));
        QCOMPARE(segments->currentIndex(), segment);
        QCOMPARE(listedRows(screen), rows);
        // Exactly one segment stays chosen.
        for (int i = 0; i < segments->count(); ++i)
            QCOMPARE(segments->segment(i)->isChecked(), i == segment);
    }

    void iconGlyphsAreNotReadAsLigatureNames() {
        UiHarness h;
        const Incident incident =
            makeIncident(QStringLiteral("2025-001"), QStringLiteral("B1"), IncidentStatus::Active);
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
        QVERIFY(waitUntil([&] { return listedRows(dashboard) == 1; }));
        QCOMPARE(ligatureNames(dashboardWindow), QStringList());
        // The speech-request glyph says what it means.
        QAccessibleInterface* phone = QAccessible::queryAccessibleInterface(
            dashboard->findChild<QWidget*>(QStringLiteral("speechRequestIcon")));
        QVERIFY(phone);
        QCOMPARE(phone->text(QAccessible::Name), label(FmsStatus::Status5RequestSpeak));

        // The pages the dashboard pushes.
        PageStack* stack = PageStack::of(dashboard);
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
        QVERIFY(waitUntil([&] { return !view->isWaitingForIncident(); }));
        QCOMPARE(ligatureNames(workspace), QStringList());
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_screen_reader.moc"
