// SPDX-License-Identifier: GPL-3.0-or-later
// A write from a sub-window costs the master one reload of its store and every
// sub-window one push, whichever way the write reaches the database.
#include "core/app/window_context.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/headless_windows.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QHash>
#include <QTest>
#include <functional>

using namespace talvorn;
using test::incidentWithId;
using test::runTask;
using test::unitWithId;

using Write = std::function<QCoro::Task<>(IncidentProvider&)>;

namespace {
// A coroutine that takes day by value, so the copy lives in its frame and the caller's local may
// go out of scope before the task is finished. The store is held by reference and must outlive the
// task.
QCoro::Task<> importDay(IncidentProvider& store, ExerciseDay day, ExerciseDayImport::Mode mode) {
    co_await store.importExerciseDay(std::move(day), mode, QDateTime(QDate(2030, 1, 1), QTime(10, 0)));
}
} // namespace
// Lets the function type travel as a column of test data, between addColumn and QFETCH. The macro
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Write)

class TestOnePushPerWrite : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDocuments> m_docs;
    // Declared after the folder and therefore destroyed before it, even if cleanup() has not run.
    std::unique_ptr<test::HeadlessWindows> m_windows;
    // Ids in the order opened; the first window is the one that sends the writes.
    QList<int> m_subWindows;
    QHash<int, int> m_pushes; // per sub-window: state pushes received
    // Not set back between tests: it has to stay 0 over the whole run, and init() checks it each
    // time.
    int m_fullPushes = 0;     // of them, in the full form
    // Counts the reloaded signals of the master's store, from the end of init() on.
    int m_reloads = 0;

    IncidentProvider& masterStore() { return m_windows->master().store(); }
    MasterHub& hub() { return *m_windows->master().hub(); }

    // Opened as the launcher does it: the hub puts in its own state.
    int open(const QString& type, const QJsonObject& data = {}) {
        QJsonObject request = jsonObject(WindowKey::kType, type, WindowKey::kInitState, true);
        if (!data.isEmpty())
            request.insert(WindowKey::kData, data);
        const QJsonValue ok =
            runTask(m_windows->facility().invoke(0, 0, WindowMethod::kCreateWindow, request));
        // A helper that returns a value cannot use QVERIFY, which returns without one, so a
        // failure ends the program here.
        if (ok != QJsonValue(true))
            qFatal("create_window failed");
        const int id = m_windows->lastId();
        WindowContext* context = &m_windows->window(id);
        // Puts a counting handler in front of the window's own. It is installed once the window
        // exists, so what was sent during creation is not counted. The context pointer is captured
        // raw, so the window must live as long as the handler is called.
        m_windows->facility().setMessageHandler(
            id, [this, id, context](int, QString method, QJsonValue argument) -> QCoro::Task<QJsonValue> {
                // Both forms of push count for the window; the full form is counted a second time
                // below, so that a test can tell a complete state from a list of changes.
                if (method == WindowMethod::kSyncDbChanges || method == WindowMethod::kSyncDbState)
                    ++m_pushes[id];
                if (method == WindowMethod::kSyncDbState)
                    ++m_fullPushes;
                // Still passes the message on, otherwise the window's store would fall behind and
                // the comparisons of content would fail.
                co_return context->handleSubWindowMessage(method, argument);
            });
        return id;
    }

private Q_SLOTS:
    // The records are saved before the windows open, so they are part of the opening state and not
    // of later pushes. The counters are cleared last, when the hub is quiet, so a test counts just
    // its own write.
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_windows = std::make_unique<test::HeadlessWindows>(m_docs->path());
        m_windows->startMaster();
        for (const char* id : {"a", "b", "c"})
            runTask(masterStore().saveUnit(unitWithId(S(id))));
        // Incident i holds units a and b. Unit c stays free and j has no units, which gives the
        // rows below something to assign, delete and alarm without disturbing i.
        runTask(masterStore().saveIncident(incidentWithId(S("i"), {unitWithId(S("a")), unitWithId(S("b"))})));
        runTask(masterStore().saveIncident(incidentWithId(S("j"))));
        m_subWindows = {open(WindowType::kIncidentOverview), open(WindowType::kDashboard),
                        open(WindowType::kAlarmMonitor)};
        // A push still under way would otherwise be counted for the test that follows.
        QTRY_VERIFY(!hub().isPushing());
        QCOMPARE(m_fullPushes, 0);
        m_pushes.clear();
        m_reloads = 0;
        connect(&masterStore(), &IncidentProvider::reloaded, this, [this] { ++m_reloads; });
    }
    void cleanup() {
        m_windows.reset();
        m_docs.reset();
    }

    // The window begins with the master's state and its revision, the other
    // arguments intact; what follows is only what changed since.
    void aWindowOpensWithTheMastersStateAndIsSentOnlyChanges() {
        // Changed before the window opens, so the setting and the focus have to come with its
        // opening state.
        runTask(masterStore().saveSetting(SettingsCatalogue::kThemeMode, QJsonValue(S("light"))));
        masterStore().setFocusedIncident(S("i"));
        const int id = open(WindowType::kIncidentWorkspace, jsonObject(WindowKey::kIncidentId, S("i")));
        WindowContext& window = m_windows->window(id);
        // Plain comparisons without waiting: the state must be complete when open() returns.
        QCOMPARE(window.store().incidents(), masterStore().incidents());
        QCOMPARE(window.store().units(), masterStore().units());
        QCOMPARE(window.store().focusedIncidentId(), std::optional<QString>(S("i")));
        QCOMPARE(window.store().getSettings().value(SettingsCatalogue::kThemeMode), QJsonValue(S("light")));
        QCOMPARE(window.windowArguments().value(WindowKey::kType),
                 QJsonValue(WindowType::kIncidentWorkspace));
        QCOMPARE(window.windowArguments().value(WindowKey::kData).toObject().value(WindowKey::kIncidentId),
                 QJsonValue(S("i")));
        // The new window itself writes here, so the change goes to the master and comes back as a
        // push.
        runTask(m_windows->window(id).store().updateUnitFmsStatus(S("b"), FmsStatus::Status4OnScene));
        QTRY_VERIFY(!hub().isPushing());
        QCOMPARE(window.store().findUnit(S("b"))->currentStatus, FmsStatus::Status4OnScene);
        QCOMPARE(m_fullPushes, 0);
    }

    // Screens pull the state as they open: a window that holds it already
    // keeps its revision, and so keeps getting only what changed.
    void aPulledStateKeepsTheWindowOnChanges() {
        IncidentProvider& store = m_windows->window(m_subWindows.first()).store();
        runTask(store.rehydrateState());
        // Unit d is new to the window. Finding it there with no full push counted shows that it
        // came as a change on top of the pulled state.
        runTask(masterStore().saveUnit(unitWithId(S("d"))));
        QTRY_VERIFY(!hub().isPushing());
        QVERIFY(store.findUnit(S("d")));
        QCOMPARE(m_fullPushes, 0);
    }

    // Each row is a different way into the database. The slot runs once per row with a fresh
    // init(), so a row that deletes j or c does not affect the next one.
    void eachWriteReloadsOnceAndPushesOnce_data() {
        QTest::addColumn<Write>("write");
        const auto row = [](const char* name, Write write) { QTest::newRow(name) << write; };
        row("status change",
            [](IncidentProvider& s) { return s.updateUnitFmsStatus(S("a"), FmsStatus::Status3Assigned); });
        row("log line", [](IncidentProvider& s) { return s.addManualLogEntry(S("Lage"), S("i")); });
        // Starts from the sender's own copy of j and changes the keyword alone.
        row("save incident", [](IncidentProvider& s) {
            return s.saveIncident(s.findIncident(S("j"))->copyWith({.keyword = S("B2")}));
        });
        row("delete incident", [](IncidentProvider& s) { return s.deleteIncident(S("j")); });
        row("save unit", [](IncidentProvider& s) { return s.saveUnit(unitWithId(S("d"))); });
        row("delete unit", [](IncidentProvider& s) { return s.deleteUnit(S("c")); });
        row("setting", [](IncidentProvider& s) {
            return s.saveSetting(SettingsCatalogue::kThemeMode, QJsonValue(S("light")));
        });
        row("unassign", [](IncidentProvider& s) { return s.unassignUnit(S("a")); });
        row("reopen", [](IncidentProvider& s) { return s.reopenIncident(S("j")); });
        row("plan alarm", [](IncidentProvider& s) {
            return s.planAlarm(S("j"), QDateTime(QDate(2030, 1, 1), QTime(10, 0)));
        });
        row("assign to a prepared incident",
            [](IncidentProvider& s) { return s.assignAdditionalUnits({S("c")}, S("j")); });
        row("alarm", [](IncidentProvider& s) { return s.activateIncident(S("j")); });
        // A whole day in one transaction; replacing makes a backup before it.
        for (const auto mode : {ExerciseDayImport::Mode::Add, ExerciseDayImport::Mode::Replace})
            row(mode == ExerciseDayImport::Mode::Add ? "training day added" : "training day replacing",
                [mode](IncidentProvider& s) {
                    // Units x and y are not among the records of init(), so adding the day brings
                    // in new ones. The local day is copied into the task by importDay.
                    ExerciseDay day;
                    day.name = S("Tag");
                    day.units = {unitWithId(S("x")), unitWithId(S("y"))};
                    return importDay(s, day, mode);
                });
    }
    void eachWriteReloadsOnceAndPushesOnce() {
        QFETCH(Write, write);
        // Written through a sub-window's store, not the master's, so that the way through the hub
        // is part of what is measured.
        IncidentProvider& sender = m_windows->window(m_subWindows.first()).store();
        runTask(write(sender));
        QTRY_VERIFY(!hub().isPushing());
        // Exactly one: 0 would mean that the master missed the write, 2 that it read the database
        // twice for it.
        QCOMPARE(m_reloads, 1);
        QCOMPARE(m_fullPushes, 0);
        for (int id : std::as_const(m_subWindows)) {
            // The sender is in this list too. value() gives 0 for a window that received nothing,
            // so a missed window fails here instead of being passed over.
            QCOMPARE(m_pushes.value(id), 1);
            // One push must also be enough: after it, each window holds the same records as the
            // master.
            QCOMPARE(m_windows->window(id).store().units(), masterStore().units());
            QCOMPARE(m_windows->window(id).store().incidents(), masterStore().incidents());
        }
    }
};

// Q_OBJECT is used in a cpp file, so the moc output is included below, after the class.
QTEST_MAIN(TestOnePushPerWrite)
#include "tst_one_push_per_write.moc"
