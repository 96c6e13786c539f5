// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/master_features/hall_display/hall_display_server.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/free_port.h"
#include "support/hall_display_client.h"
#include "support/headless_windows.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/recording_services.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <limits>
#include <memory>

using namespace talvorn;
using test::incidentWithId;
using test::runTask;
using test::unitWithId;

namespace {

// Counts a waiter when its push has ended. Hub and counter come in as pointers because the
// coroutine goes on after the call that started it, so both must outlive the last waiter. A waiter
// resumed twice would show as a count that is too high.
QCoro::Task<> awaitPush(talvorn::MasterHub* hub, int* done) {
    co_await hub->broadcastState();
    ++*done;
}

// Text that does not parse, or is no object, gives an empty object and no error, so a typing
// mistake in a literal shows up only in the comparison that uses it.
QJsonObject obj(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Keeps the order of the list, so comparing the result also checks the order of the units.
QStringList ids(const QList<Unit>& units) {
    QStringList out;
    for (const auto& u : units)
        out << u.id;
    return out;
}

// Returns a copy, if there is one. The tests call it again after each step, because an earlier
// result does not follow later changes in the store.
std::optional<Incident> findIn(const IncidentProvider& store, const QString& id) {
    return store.findIncident(id);
}

// One message for every method the master answers, with the answer it gives
// on the seeded station. Structured answers are compared by kind only.
struct MasterMessage {
    QLatin1StringView method;
    QJsonValue argument;
    // A bool is compared by its value. For anything else only the JSON type counts, so an empty
    // object here stands for any object and an empty array for any array.
    QJsonValue answer;
};

// An empty training day, read into the store by `mode`.
QJsonObject importArgument(const QString& mode, int version = 1) {
    // The defaults give a day the master accepts. Tests that want a refusal change one part: an
    // unknown mode, a start that is no time, or version 2.
    const QJsonObject day{{S("format"), S("talvorn-uebung")}, {S("version"), version}};
    return QJsonObject{
        {WindowKey::kDay, day}, {WindowKey::kMode, mode}, {WindowKey::kStart, S("2025-06-14T08:00:00")}};
}

// Each row is sent to a freshly seeded master, since init() runs again for every data row. The
// rows therefore do not build on each other: the radio channel "k1" is deleted in its row without
// having been saved, and the answer is still true.
QList<MasterMessage> masterMessages() {
    namespace M = WindowMethod;
    namespace K = WindowKey;
    const RadioChannel channel{S("k1"), S("Kanal 1"), std::nullopt};
    AlarmLoop loop;
    loop.id = S("l1");
    loop.targetUnitIds = {S("a")};
    return {
        {M::kGetState, {}, QJsonObject()},
        {M::kCreateWindow, QJsonObject{{K::kType, WindowType::kSettings}}, true},
        {M::kSetFocusedIncident, QJsonObject{{K::kIncidentId, S("i")}}, QJsonObject()},
        {M::kAddLogEntry, QJsonObject{{K::kMessage, S("Lage")}, {K::kRemoteIncidentId, S("i")}}, true},
        {M::kUpdateUnitStatus, QJsonObject{{K::kUnitId, S("a")}, {K::kStatusIndex, 3}}, true},
        {M::kOpenBrowserUrl, QJsonObject{{K::kUrl, S("file:///tmp")}}, true},
        {M::kUnassignUnit, QJsonObject{{K::kUnitId, S("a")}}, true},
        {M::kCloseIncident, QJsonObject{{K::kIncidentId, S("nope")}}, false},
        {M::kCloseActiveIncident, {}, false},
        {M::kReopenIncident, S("j"), true},
        {M::kAssignUnits, QJsonObject{{K::kIncidentId, S("j")}, {K::kUnitIds, QJsonArray{S("c")}}}, true},
        {M::kActivateIncident, QJsonObject{{K::kIncidentId, S("j")}}, true},
        {M::kSaveIncident, incidentWithId(S("j")).toMap(), true},
        {M::kDeleteIncident, S("j"), true},
        {M::kReactivateIncident, S("j"), true},
        {M::kTriggerAlarmAudio, QJsonObject{{K::kText, S("")}}, true},
        {M::kCulConnect, QJsonObject{{K::kPort, S("")}}, false},
        {M::kCulDisconnect, {}, true},
        {M::kGetPrinters, {}, QJsonArray()},
        {M::kSaveSetting, QJsonObject{{K::kKey, S("theme_mode")}, {K::kValue, S("light")}}, true},
        {M::kReprintAlarmFax, QJsonObject{{K::kIncidentId, S("i")}}, true},
        {M::kSaveUnit, unitWithId(S("d")).toMap(), true},
        {M::kDeleteUnit, S("c"), true},
        {M::kSaveRadioChannel, channel.toMap(), true},
        {M::kDeleteRadioChannel, S("k1"), true},
        {M::kSaveAlarmLoop, loop.toMap(), true},
        {M::kDeleteAlarmLoop, S("l1"), true},
        {M::kLogMessage, S("hallo"), true},
        {M::kHallDisplayStatus, {}, QJsonObject()},
        {M::kRenewHallDisplayKey, {}, true},
        {M::kTestAnnouncement, {}, false},
        {M::kPrintTestSheet, {}, QJsonObject{{K::kSelected, 0}, {K::kAccepted, 0}}},
        {M::kCheckAlarmChain, {}, QJsonObject{{K::kRows, QJsonArray{}}}},
        {M::kGetHealth, {}, QJsonArray{}},
        {M::kReportHealthSign, QJsonObject{{K::kKey, S("map")}, {K::kSuccess, true}}, true},
        {M::kAuditionAnnouncement, QJsonObject{{K::kIncidentId, S("i")}}, QJsonObject()},
        {M::kMakeDayReport, QJsonObject{{K::kDate, S("kein Datum")}}, QJsonObject()},
        {M::kOpenDayReport, QJsonObject{{K::kDate, S("2025-06-14")}}, false},
        {M::kCreateBackup, QJsonObject(), QJsonObject()},
        {M::kRestoreBackup, QJsonObject{{K::kPath, S("/keine/sicherung.db")}}, QJsonObject()},
        {M::kPlanAlarm, QJsonObject{{K::kIncidentId, S("j")}, {K::kPlannedAt, S("gestern")}}, false},
        {M::kExportExerciseDay, QJsonObject{{K::kPath, S("/keine/datei.talvorn-uebung")}}, QJsonObject()},
        {M::kReadExerciseDay, QJsonObject{{K::kPath, S("/keine/datei.talvorn-uebung")}}, QJsonObject()},
        {M::kImportExerciseDay, importArgument(S("add")), QJsonObject()},
    };
}

} // namespace

// Messages between a master window and its sub-windows, run in one process without a screen.
// init() gives each test and each data row a new document folder, event log and master; open()
// adds sub-windows and call() sends a message as any window. Results are read in three places: the
// master's store, the mirrors in the sub-windows, and the recorders that stand in for speech,
// print and reports. The log file serves as a fourth witness for steps that leave no other trace.
class TestWindowMessaging : public QObject {
    Q_OBJECT

private:
    // Holds the folder the windows keep their files in, so it has to outlive m_windows.
    std::unique_ptr<test::TempDocuments> m_docs;
    test::ManualClock m_clock; // outlives every window that reads it
    std::unique_ptr<test::EventLog> m_events;
    // This and the next three pointers look into recorders owned by the master's services. They
    // are set when the services factory runs and dangle once those windows are gone.
    test::RecordingSpeech* m_speech = nullptr;
    test::RecordingAlarmSheet* m_sheet = nullptr;
    test::RecordingPrinterDirectory* m_printers = nullptr;
    test::RecordingReportWriter* m_report = nullptr;
    std::unique_ptr<test::HeadlessWindows> m_windows;

    WindowContext& master() { return m_windows->master(); }
    IncidentProvider& masterStore() { return master().store(); }

    // Window 0 is the master, and `from` is the sender the receiver sees, which matters where an
    // answer depends on it: closing an incident closes the window that asked. An exception raised
    // by the receiver comes out of this call, and the refusal tests catch it here.
    QJsonValue call(int from, int to, const QString& method, const QJsonValue& argument = {}) {
        return runTask(m_windows->facility().invoke(from, to, method, argument));
    }

    // A sub-window opened as the launcher does it: "create_window" sent to the hub.
    int open(const QString& type, bool withState = true) {
        QJsonObject args;
        args.insert(WindowKey::kType, type);
        // The state is a snapshot taken now. Changes made after the window has opened reach it as
        // pushes.
        if (withState)
            args.insert(WindowKey::kInitState, master().hub()->collectFullState());
        const QJsonValue ok = call(0, 0, WindowMethod::kCreateWindow, args);
        // QVERIFY cannot be used here, because on failure it returns without a value and this
        // function returns an id. qFatal ends the whole test program instead.
        if (ok != QJsonValue(true))
            qFatal("create_window failed");
        return m_windows->lastId();
    }

    // Reads the file anew on each call. If it cannot be opened the result is empty, so a search in
    // it fails and the polling checks try again.
    QString masterLog() const {
        QFile f(m_windows->master().logger().filePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Messages of the master's log, without time stamps.
    QStringList logMessages() const {
        // Turns "[2025-06-14 08:00:00.000] [INFO] Text" into "INFO Text", so that tests can
        // compare whole messages. Lines without such a head, for example the further lines of a
        // long message, are left out.
        static const QRegularExpression stamp(S("^\\[[^\\]]+\\] \\[(INFO|WARN|ERROR)\\] "));
        QStringList out;
        for (const QString& line : masterLog().split(QLatin1Char('\n')))
            if (const auto m = stamp.match(line); m.hasMatch())
                out << m.captured(1) + S(" ") + line.mid(m.capturedLength());
        return out;
    }

    // The master's outputs, recorded for the test.
    test::HeadlessWindows::ServicesFactory recordingServices() {
        // A new set of recorders is made each time the factory runs, and the members follow the
        // newest set. A test that builds its windows again can go on using m_speech and the
        // others.
        return [this](WindowContext&) {
            MasterServices s;
            auto speech = std::make_unique<test::RecordingSpeech>(m_events.get());
            auto sheet = std::make_unique<test::RecordingAlarmSheet>(m_events.get());
            auto printers = std::make_unique<test::RecordingPrinterDirectory>();
            auto report = std::make_unique<test::RecordingReportWriter>(m_events.get());
            // The raw pointers must be taken before the moves below, which leave the local owners
            // empty.
            m_speech = speech.get();
            m_sheet = sheet.get();
            m_printers = printers.get();
            m_report = report.get();
            s.speech = std::move(speech);
            s.alarmSheet = std::move(sheet);
            s.printers = std::move(printers);
            s.report = std::move(report);
            return s;
        };
    }

    // Units a, b, c; incident i with a and b; incident j without units.
    void seed() {
        // The units come first, so that the incident binds units the store already knows.
        for (const char* id : {"a", "b", "c"})
            runTask(masterStore().saveUnit(unitWithId(S(id))));
        runTask(masterStore().saveIncident(incidentWithId(S("i"), {unitWithId(S("a")), unitWithId(S("b"))})));
        runTask(masterStore().saveIncident(incidentWithId(S("j"))));
    }

private Q_SLOTS:
    // The folder and the event log must exist before the windows that use them, and the windows
    // are configured before startMaster() brings the master up.
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_events = std::make_unique<test::EventLog>();
        m_windows = std::make_unique<test::HeadlessWindows>(m_docs->path(), recordingServices());
        // As in the program: a call that resumes in a closed window meets freed memory.
        m_windows->setClosedWindows(test::HeadlessWindows::ClosedWindows::Freed);
        m_windows->startMaster();
    }
    // The reverse of init(): the windows go first, since their recorders write to the event log
    // and their files lie in the temporary folder.
    void cleanup() {
        m_windows.reset();
        m_events.reset();
        m_docs.reset();
    }

    // A value crosses as JSON text would carry it, whether or not it is written out.
    void valuesCrossAsJsonText_data() {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QJsonValue>("received");
        // JSON has no way to write these two numbers. Both must arrive as null, alone as well as
        // deep inside a map.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("large whole number") << QJsonValue(qint64(1) << 60) << QJsonValue(qint64(1) << 60);
        QTest::newRow("text") << QJsonValue(S("Florian \"1\"")) << QJsonValue(S("Florian \"1\""));
        QTest::newRow("not a number") << QJsonValue(nan) << QJsonValue(QJsonValue::Null);
        QTest::newRow("infinite in a map") << QJsonValue(QJsonObject{{S("a"), 1}, {S("b"), inf}})
                                           << QJsonValue(QJsonObject{{S("a"), 1}, {S("b"), QJsonValue()}});
        // The undefined entry becomes null and keeps its place, so the list still has two entries
        // and nothing behind it would move up.
        QTest::newRow("undefined in a list") << QJsonValue(QJsonArray{1, QJsonValue(QJsonValue::Undefined)})
                                             << QJsonValue(QJsonArray{1, QJsonValue()});
        QTest::newRow("nested map") << QJsonValue(obj(R"({"a":[{"b":true,"c":null}],"d":2.5})"))
                                    << QJsonValue(obj(R"({"a":[{"b":true,"c":null}],"d":2.5})"));
    }
    void valuesCrossAsJsonText() {
        QFETCH(QJsonValue, sent);
        QFETCH(QJsonValue, received);
        QCOMPARE(copyThroughJson(sent), received);
    }

    // The pause between the print and the announcement runs on the master's clock.
    void alarmPauseRunsOnTheWindowsClock() {
        // init() has already started a master without the manual clock. The clock has to be set
        // before the start, so the windows are built again on the same folder; the recorder
        // pointers then belong to the new master.
        m_windows = std::make_unique<test::HeadlessWindows>(m_docs->path(), recordingServices());
        m_windows->setClock(&m_clock);
        m_windows->startMaster();
        seed();
        open(WindowType::kAlarmMonitor);
        const int overview = open(WindowType::kIncidentOverview);
        // startTask returns at once. Waiting for the answer here would block for good, because the
        // alarm pauses on a clock that only the lines below move.
        auto answer = test::startTask(m_windows->facility().invoke(
            overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("i"))));
        QTRY_COMPARE(m_sheet->calls.size(), 1);
        // One millisecond short of the 300 the pause lasts. The loop gets a turn so that an
        // announcement that came too early would be seen, then the last millisecond releases it.
        m_clock.advance(std::chrono::milliseconds(299));
        QCoreApplication::processEvents();
        QVERIFY(m_speech->texts.isEmpty());
        QVERIFY(!answer->done);
        m_clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(m_speech->texts.size(), 1);
        QTRY_VERIFY(answer->done);
        QCOMPARE(findIn(masterStore(), S("i"))->status, IncidentStatus::Active);
    }

    void masterStartsAndWindowsBeginWithItsState() {
        QVERIFY(!master().isSubWindow());
        QVERIFY(master().database().isOpen());
        QVERIFY(logMessages().contains(S("INFO Talvorn Hauptanwendung wird gestartet...")));
        seed();
        masterStore().setFocusedIncident(S("i"));

        const int dash = open(WindowType::kDashboard);
        WindowContext& w = m_windows->window(dash);
        QVERIFY(w.isSubWindow());
        // The lists are compared whole, so a field lost on the way to the window fails here and
        // not only a missing record.
        QCOMPARE(w.store().incidents(), masterStore().incidents());
        QCOMPARE(w.store().units(), masterStore().units());
        QCOMPARE(w.store().focusedIncidentId(), std::optional<QString>(S("i")));
        QCOMPARE(w.store().getSettings().value(SettingsCatalogue::kCulConnectedState),
                 QJsonValue(S("false")));

        // Without init_state a window starts empty and can pull the state.
        const int bare = open(WindowType::kIncidentOverview, false);
        IncidentProvider& mirror = m_windows->window(bare).store();
        QVERIFY(mirror.incidents().isEmpty());
        runTask(mirror.rehydrateState());
        QCOMPARE(mirror.incidents(), masterStore().incidents());
        // The ids come in the order of opening, and the master itself is not among them.
        QCOMPARE(m_windows->facility().subWindowIds(), QList<int>({dash, bare}));
    }

    void saveFromSubWindowArrivesWithPush() {
        seed();
        const int a = open(WindowType::kDashboard);
        const int b = open(WindowType::kTacticMonitor);
        IncidentProvider& mirror = m_windows->window(a).store();
        // A copy is edited and sent to the master. The window's own record changes when the push
        // brings it back.
        Unit renamed = *mirror.findUnit(S("c"));
        renamed.callsign = S("RW 1");
        runTask(mirror.saveUnit(renamed));
        // The answer comes after the push: both windows show it now.
        QCOMPARE(mirror.findUnit(S("c"))->callsign, S("RW 1"));
        QCOMPARE(m_windows->window(b).store().findUnit(S("c"))->callsign, S("RW 1"));
        QCOMPARE(masterStore().findUnit(S("c"))->callsign, S("RW 1"));

        // Other records travel the same way.
        Incident changed = *mirror.findIncident(S("j"));
        changed.keyword = S("TH1");
        // The binding is given on both sides: the unit is in the incident's list and carries the
        // incident's id.
        changed.assignedUnits = {mirror.findUnit(S("c"))->copyWith({.assignedIncidentId = S("j")})};
        runTask(mirror.saveIncident(changed));
        QCOMPARE(ids(m_windows->window(b).store().findIncident(S("j"))->assignedUnits), QStringList({"c"}));
        runTask(mirror.saveSetting(S("theme_mode"), S("light")));
        // No polling is needed in these checks, because the call is answered only after the push
        // has reached the windows.
        QCOMPARE(m_windows->window(b).store().getSettings().value(S("theme_mode")), QJsonValue(S("light")));
        QVERIFY(logMessages().contains(
            S("INFO [Master IPC] Speichere Einstellung \"theme_mode\" = \"light\" in SQLite")));
        runTask(mirror.deleteIncident(S("j")));
        QVERIFY(!m_windows->window(b).store().findIncident(S("j")));
    }

    void subWindowWithoutMasterRaises() {
        // No window 0 is registered in this facility, so there is nobody to take the message and
        // the call ends in a channel error.
        LocalWindowFacility lonely;
        WindowContext::Options options;
        options.documentsDir = m_docs->path();
        WindowContext w(lonely, 1, options);
        w.startSubWindow(
            QString::fromUtf8(QJsonDocument(jsonObject(WindowKey::kType, WindowType::kDashboard)).toJson()));
        QVERIFY_THROWS_EXCEPTION(WindowChannelError, runTask(w.store().saveUnit(unitWithId(S("x")))));
        // The mirror did not keep the unit for itself. A sub-window must not show a record the
        // master never stored.
        QVERIFY(w.store().units().isEmpty());
    }

    void formIsolationDropsPushes() {
        seed();
        const int id = open(WindowType::kIncidentOverview);
        IncidentProvider& mirror = m_windows->window(id).store();
        mirror.setEditingStatus(true);
        runTask(masterStore().saveUnit(unitWithId(S("d"))));
        // The push is answered true although the window drops it while a form is being edited.
        // True therefore does not mean that the window now shows the new state.
        QCOMPARE(call(0, id, WindowMethod::kSyncDbState, S(master().hub()->collectFullStateJson())),
                 QJsonValue(true));
        QVERIFY(!mirror.findUnit(S("d")));

        mirror.setEditingStatus(false);
        // Only "e" is new here, but "d", dropped before, arrives with it, because a push carries
        // the full state and not just the change. saveUnit does not wait for the push, hence the
        // polling.
        runTask(masterStore().saveUnit(unitWithId(S("e"))));
        QTRY_VERIFY(mirror.findUnit(S("e")));
        QVERIFY(mirror.findUnit(S("d"))); // the full state came back
    }

    void brokenWindowIsSkippedByPush() {
        seed();
        const int broken = open(WindowType::kDashboard);
        const int healthy = open(WindowType::kDashboard);
        m_windows->window(broken).port().setMessageHandler(
            [](int, QString, QJsonValue) -> QCoro::Task<QJsonValue> {
                // The co_return after the throw is never reached, but it makes the lambda a
                // coroutine. The exception then ends up in the task the hub awaits instead of
                // leaving the call directly.
                throw std::runtime_error("Fenster schließt gerade");
                co_return QJsonValue();
            });
        runTask(masterStore().saveUnit(unitWithId(S("z"))));
        // The save does not wait for its push. Awaiting one here makes sure that the healthy
        // window has been served before it is checked, and that the broken one did not end the
        // round.
        runTask(master().hub()->broadcastState());
        QVERIFY(m_windows->window(healthy).store().findUnit(S("z")));
        // The alarm-monitor search skips it too.
        QCOMPARE(runTask(master().hub()->findAlarmMonitor()), false);
    }

    // Every write asks for a full push; a burst shares the push under way and at
    // most one more, and whoever waits for a push sees the latest state.
    void burstOfWritesSharesPushes() {
        seed();
        const int id = open(WindowType::kDashboard);
        WindowContext& w = m_windows->window(id);
        // Shared, not a local: the handler also serves the pushes of the teardown after this returns.
        const auto pushes = std::make_shared<int>(0);
        w.port().setMessageHandler(
            [&w, pushes](int, QString method, QJsonValue argument) -> QCoro::Task<QJsonValue> {
                // Only state pushes are counted and passed on. Other methods get a null answer, so
                // they cannot disturb the numbers below.
                if (method != WindowMethod::kSyncDbState)
                    co_return QJsonValue();
                ++*pushes;
                // The push is still applied to the window's store; without this the unit count
                // below would stay at three.
                co_return w.applyStatePush(argument);
            });
        for (const char* u : {"d", "e", "f", "g", "h"})
            runTask(masterStore().saveUnit(unitWithId(S(u))));
        runTask(master().hub()->broadcastState());
        // Three units from seed() and five from the loop. That all eight are there shows that
        // sharing a push loses no write.
        QCOMPARE(w.store().units().size(), 8);
        // Five writes and the awaited call make six requests, met by two pushes: the one under
        // way, and one more that carries everything written in the meantime.
        QCOMPARE(*pushes, 2);
        runTask(master().hub()->broadcastState()); // nothing under way: a push of its own
        QCOMPARE(*pushes, 3);
    }

    // The last window closes while a push is under way: the push after it finds
    // no window and is served in the same loop turn. Every waiter ends once.
    void pushesServedInOneLoopTurnEndEveryWaiterOnce() {
        const int id = open(WindowType::kDashboard);
        int done = 0;
        // All three ask before the event loop has turned. The first starts a push to the open
        // window; the others have to wait for the one after it.
        for (int i = 0; i < 3; ++i)
            startDetached(awaitPush(master().hub(), &done));
        m_windows->facility().close(id);
        QTRY_COMPARE(done, 3);
        // A waiter resumed twice would be resumed by a queued call before the
        // one that ends this later push.
        runTask(master().hub()->broadcastState());
        QCOMPARE(done, 3);
    }

    void unusablePushesAreAnsweredFalse_data() {
        QTest::addColumn<QJsonValue>("argument");
        // A push has to be JSON written out as text. The same content sent as a map is refused.
        QTest::newRow("not a text") << QJsonValue(obj(R"({"units":[]})"));
        QTest::newRow("invalid JSON") << QJsonValue(S("{kaputt"));
        QTest::newRow("a list") << QJsonValue(S("[]"));
        // Valid JSON with a field of the wrong type. The empty incident list matters: if the state
        // were applied in part before the bad unit was noticed, the incidents would vanish, and
        // the comparison in the test would catch it.
        QTest::newRow("non-text callsign")
            << QJsonValue(S(R"({"units":[{"id":"x","callsign":5}],"incidents":[]})"));
    }
    void unusablePushesAreAnsweredFalse() {
        QFETCH(QJsonValue, argument);
        seed();
        const int id = open(WindowType::kDashboard);
        const QList<Incident> before = m_windows->window(id).store().incidents();
        QCOMPARE(call(0, id, WindowMethod::kSyncDbState, argument), QJsonValue(false));
        QCOMPARE(m_windows->window(id).store().incidents(), before);
        // The error line reaches the master's file some time after the answer, hence the polling.
        // For the row "a list" only the answer and the unchanged store are checked.
        if (QTest::currentDataTag() != QLatin1String("a list"))
            QTRY_VERIFY(masterLog().contains(S("] [ERROR] [IPC-SubWindow] Live-Sync Fehler | Fehler: ")));
    }

    void everyMasterMethodIsAnswered_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonValue>("argument");
        QTest::addColumn<QJsonValue>("answer");
        for (const MasterMessage& m : masterMessages())
            QTest::newRow(m.method.data()) << QString(m.method) << m.argument << m.answer;
    }
    void everyMasterMethodIsAnswered() {
        QFETCH(QString, method);
        QFETCH(QJsonValue, argument);
        QFETCH(QJsonValue, answer);
        seed();
        const int id = open(WindowType::kDashboard);
        const QJsonValue got = call(id, 0, method, argument);
        // See MasterMessage::answer: the value is compared for a bool, and for everything else
        // just the type.
        if (answer.isBool())
            QCOMPARE(got, answer);
        else
            QCOMPARE(got.type(), answer.type());
    }

    // The messages above and the hub's table name the same methods.
    void masterMessagesCoverTheHubsTable() {
        // Both lists are sorted, as the order of the tables does not matter, but a method listed
        // twice does. A method added to the hub without a row in masterMessages() fails here.
        QStringList sent;
        for (const MasterMessage& m : masterMessages())
            sent << QString(m.method);
        QStringList handled;
        for (QLatin1StringView m : MasterHub::handledMethods())
            handled << QString(m);
        sent.sort();
        handled.sort();
        QCOMPARE(sent, handled);
    }

    void unlistedMethods() {
        const int id = open(WindowType::kDashboard);
        // The two sides differ for a method they do not know: the master answers null, a
        // sub-window false.
        QVERIFY(call(id, 0, "no_such_method", S("x")).isNull());
        QCOMPARE(call(0, id, "no_such_method"), QJsonValue(false));
        // The constant exists in the protocol, yet a sub-window treats it like an unknown method.
        QCOMPARE(call(0, id, WindowMethod::kSyncCulState, jsonObject(WindowKey::kConnected, true)),
                 QJsonValue(false));
    }

    void updateUnitStatusArguments_data() {
        QTest::addColumn<QJsonValue>("given");
        QTest::addColumn<int>("expected"); // -1: refused, unchanged
        // Valid indexes run from 0 to 5. A number must be whole and in range, so 6 and 2.5 are
        // refused, and 1e300 has to be caught before any conversion, since casting it to int is
        // undefined. The text "3" is accepted as 3.
        QTest::newRow("6") << QJsonValue(6) << -1;
        QTest::newRow("-1") << QJsonValue(-1) << -1;
        QTest::newRow("abc") << QJsonValue(S("abc")) << -1;
        QTest::newRow("2.5") << QJsonValue(2.5) << -1;
        QTest::newRow("1e300") << QJsonValue(1e300) << -1;
        QTest::newRow("-1e300") << QJsonValue(-1e300) << -1;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << -1;
        QTest::newRow("\"3\"") << QJsonValue(S("3")) << 3;
        QTest::newRow("0") << QJsonValue(0) << 0;
        QTest::newRow("5") << QJsonValue(5) << 5;
    }
    void updateUnitStatusArguments() {
        QFETCH(QJsonValue, given);
        QFETCH(int, expected);
        seed();
        const int id = open(WindowType::kIncidentWorkspace);
        // The number of timeline lines in the database is taken before the call, so that a refused
        // change can be shown to have left no entry either.
        const int lines = master().database().getAllTimelineEntries().size();
        QJsonObject arg{{WindowKey::kUnitId, S("a")}};
        if (!given.isUndefined())
            arg.insert(WindowKey::kStatusIndex, given);
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(WindowArgumentError, call(id, 0, WindowMethod::kUpdateUnitStatus, arg));
            QCOMPARE(masterStore().findUnit(S("a"))->currentStatus, FmsStatus::Status2ReadyStation);
            QCOMPARE(master().database().getAllTimelineEntries().size(), lines);
            return;
        }
        QCOMPARE(call(id, 0, WindowMethod::kUpdateUnitStatus, arg), QJsonValue(true));
        QCOMPARE(index(masterStore().findUnit(S("a"))->currentStatus), expected);
        // The master's own store has the status when the call returns; the sender's mirror is
        // polled until the push has arrived.
        QTRY_COMPARE(index(m_windows->window(id).store().findUnit(S("a"))->currentStatus), expected);
    }

    void unknownUnitStatusFailsTheCall() {
        seed();
        const int id = open(WindowType::kIncidentWorkspace);
        // The argument has the right form, so it is not refused as a bad argument. The master
        // fails while carrying it out, and that comes back as a channel error.
        QVERIFY_THROWS_EXCEPTION(
            WindowChannelError, call(id, 0, WindowMethod::kUpdateUnitStatus,
                                     jsonObject(WindowKey::kUnitId, S("ghost"), WindowKey::kStatusIndex, 2)));
    }

    void closeIncidentFromWorkspace() {
        seed();
        runTask(masterStore().activateIncident(S("i")));
        // A unit that is still on its way keeps the incident open. The close below must be
        // answered false, leave the window standing and write no report.
        runTask(masterStore().updateUnitFmsStatus(S("a"), FmsStatus::Status3Assigned));
        const int ws = open(WindowType::kIncidentWorkspace);

        QCOMPARE(call(ws, 0, WindowMethod::kCloseIncident, jsonObject(WindowKey::kIncidentId, S("i"))),
                 QJsonValue(false));
        QVERIFY(m_windows->facility().isOpen(ws));
        QVERIFY(!m_windows->control(ws).closed);
        QVERIFY(m_report->calls.isEmpty());

        // With the unit free again the same message succeeds, and now it does three things: it
        // closes the incident, writes one report and closes the window that sent it.
        runTask(masterStore().updateUnitFmsStatus(S("a"), FmsStatus::Status1ReadyRadio));
        QCOMPARE(call(ws, 0, WindowMethod::kCloseIncident, jsonObject(WindowKey::kIncidentId, S("i"))),
                 QJsonValue(true));
        QVERIFY(m_windows->control(ws).closed);
        QVERIFY(!m_windows->facility().isOpen(ws));
        QVERIFY(!m_windows->facility().subWindowIds().contains(ws));
        QCOMPARE(m_report->calls.size(), 1);
        QCOMPARE(findIn(masterStore(), S("i"))->status, IncidentStatus::Closed);
    }

    void closeIncidentNamesItsIncident() {
        seed();
        runTask(masterStore().activateIncident(S("i")));
        // Makes "j" the incident the master would pick by itself. The message names "i", so a
        // close that ignored the id would hit the wrong one.
        runTask(masterStore().activateIncident(S("j"))); // the master's last activated
        const int ws = open(WindowType::kIncidentWorkspace);
        const int other = open(WindowType::kAlarmMonitor);

        QCOMPARE(call(ws, 0, WindowMethod::kCloseIncident, jsonObject(WindowKey::kIncidentId, S("i"))),
                 QJsonValue(true));
        QCOMPARE(findIn(masterStore(), S("i"))->status, IncidentStatus::Closed);
        QCOMPARE(findIn(masterStore(), S("j"))->status, IncidentStatus::Active);
        QCOMPARE(findIn(m_windows->window(other).store(), S("i"))->status, IncidentStatus::Closed);

        // An id the master does not know: nothing closes.
        const int ws2 = open(WindowType::kIncidentWorkspace);
        QCOMPARE(call(ws2, 0, WindowMethod::kCloseIncident, jsonObject(WindowKey::kIncidentId, S("nope"))),
                 QJsonValue(false));
        // A failed close must not take the operator's window away.
        QVERIFY(m_windows->facility().isOpen(ws2));
        QCOMPARE(findIn(masterStore(), S("j"))->status, IncidentStatus::Active);
    }

    // The sub-window's own incident travels with its close and log calls.
    void remoteCloseAndLogCarryTheWindowsIncident() {
        seed();
        runTask(masterStore().activateIncident(S("i")));
        runTask(masterStore().activateIncident(S("j")));
        const int id = open(WindowType::kIncidentOverview);
        IncidentProvider& mirror = m_windows->window(id).store();

        // The selection lives in this window alone. Calls without an incident id now refer to "i",
        // even though the master's active incident is "j".
        mirror.selectIncidentForPreparation(*mirror.findIncident(S("i")));
        // Sent without an id, so it goes to the selected incident. The blanks around the text are
        // cut off.
        runTask(mirror.addManualLogEntry(S("  Lage unklar ")));
        QCOMPARE(findIn(masterStore(), S("i"))->timeline.last().message, S("Lage unklar"));
        // An id given with the call wins over the selection.
        runTask(mirror.addManualLogEntry(S("an j"), S("j")));
        QTRY_COMPARE(findIn(masterStore(), S("j"))->timeline.last().message, S("an j"));

        QVERIFY(runTask(mirror.closeActiveIncident()));
        QCOMPARE(findIn(masterStore(), S("i"))->status, IncidentStatus::Closed);
        QCOMPARE(findIn(masterStore(), S("j"))->status, IncidentStatus::Active);
        QVERIFY(m_windows->facility().isOpen(id)); // this message never closes its sender

        // Nothing selected in the window: the master's own active incident, which
        // the named close above replaced and cleared.
        mirror.selectIncidentForPreparation(std::nullopt);
        // The window names no incident and the master has no active one left, so nothing is closed
        // and "j" stays as it is.
        QCOMPARE(runTask(mirror.closeActiveIncident()), false);
        QCOMPARE(findIn(masterStore(), S("j"))->status, IncidentStatus::Active);
    }

    void remoteCloseNeedsAFlag() {
        LocalWindowFacility facility;
        test::RecordingWindowControl masterControl(facility, 0);
        facility.registerWindow(0, &masterControl);
        facility.setMessageHandler(0, [](int, QString, QJsonValue) -> QCoro::Task<QJsonValue> {
            co_return QJsonValue(QString::fromUtf8("ja"));
        });
        const WindowPort port(facility, 1);
        IncidentProvider mirror(port, m_clock);
        // The text "ja" is no bool, so the mirror reports that nothing was closed. Taking any
        // non-empty answer as a yes would tell the operator of a close that did not happen.
        QCOMPARE(runTask(mirror.closeActiveIncident()), false);
    }

    void windowTypeAnswers() {
        const int monitor = open(WindowType::kAlarmMonitor);
        QCOMPARE(call(0, monitor, WindowMethod::kGetWindowType), QJsonValue(WindowType::kAlarmMonitor));
        // An empty object still makes a sub-window. It has no type, answers with an empty text and
        // starts with an empty store.
        const int plain = m_windows->openSubWindow(S("{}"));
        QVERIFY(m_windows->window(plain).isSubWindow());
        QCOMPARE(m_windows->window(plain).windowType(), QString());
        QCOMPARE(call(0, plain, WindowMethod::kGetWindowType), QJsonValue(S("")));
        QVERIFY(m_windows->window(plain).store().incidents().isEmpty());
    }

    void createWindowSetsTitleAndFrame_data() {
        QTest::addColumn<QJsonObject>("arguments");
        QTest::addColumn<QString>("title"); // empty: none set
        QTest::newRow("settings") << jsonObject(WindowKey::kType, WindowType::kSettings) << "Einstellungen";
        QTest::newRow("workspace with data")
            << jsonObject(WindowKey::kType, WindowType::kIncidentWorkspace, WindowKey::kData,
                          jsonObject(WindowKey::kIncidentId, S("i")))
            << "Leitstelle";
        // A type without a title of its own gets the general one, while arguments without any type
        // leave the title unset.
        QTest::newRow("unlisted type")
            << jsonObject(WindowKey::kType, S("kaffee")) << "Talvorn - Fire Department Dispatch";
        QTest::newRow("no type") << jsonObject(WindowKey::kData, QJsonObject()) << "";
    }
    void createWindowSetsTitleAndFrame() {
        QFETCH(QJsonObject, arguments);
        QFETCH(QString, title);
        // The id before the call is kept to prove that the message opened a new window, and that
        // the checks below do not look at an older one.
        const int before = m_windows->lastId();
        QCOMPARE(call(0, 0, WindowMethod::kCreateWindow, arguments), QJsonValue(true));
        const int id = m_windows->lastId();
        QVERIFY(id > before);
        const auto& control = m_windows->control(id);
        QCOMPARE(control.title, title);
        QCOMPARE(control.frame, QRect(100, 100, 1280, 720));
        QVERIFY(control.shown);
        // The window gets the arguments exactly as they were sent, including a type the program
        // does not know.
        QCOMPARE(m_windows->window(id).windowArguments(), arguments);
    }

    // The gong follows the incident's priority, for the first and the follow-up alarm.
    void alarmGongFollowsThePriority() {
        seed();
        // The setting is JSON text that maps a priority to a gong. Here "medium" is set to none,
        // and both alarms of incident "i" have to follow it.
        runTask(
            masterStore().saveSetting(QString(SettingsCatalogue::kAlarmGongs), S(R"({"medium":"none"})")));
        open(WindowType::kAlarmMonitor);
        const int overview = open(WindowType::kIncidentOverview);
        QCOMPARE(
            call(overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("i"))),
            QJsonValue(true));
        // The incident is active by now, so adding a unit raises a follow-up alarm with an
        // announcement of its own. This gives the second entry in the list of gongs.
        call(overview, 0, WindowMethod::kAssignUnits,
             jsonObject(WindowKey::kIncidentId, S("i"), WindowKey::kUnitIds, QJsonArray{S("c")}));
        QTRY_COMPARE(m_speech->gongs, (QList<AlarmGong>{AlarmGong::None, AlarmGong::None}));
        QCOMPARE(m_speech->texts.size(), 2);
    }

    void firstAlarmSequence() {
        seed();
        const int monitor = open(WindowType::kAlarmMonitor);
        const int overview = open(WindowType::kIncidentOverview);
        std::optional<IncidentStatus> statusAtSpeech;
        // Notes the status at the moment of speaking. Checked afterwards, it proves the order: the
        // incident was still dispatched while the text was spoken and became active only then.
        m_speech->onSpeak = [&](const QString&) { statusAtSpeech = findIn(masterStore(), S("i"))->status; };
        // With the gate closed the print cannot finish. If the sequence waited for the printer,
        // the answer below would never come and the wait would run out.
        m_sheet->gate.close(); // the print takes as long as the test wants

        auto answer = test::startTask(m_windows->facility().invoke(
            overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("i"))));
        QTRY_VERIFY_WITH_TIMEOUT(answer->done, 10000);
        QVERIFY(!answer->error);
        QCOMPARE(*answer->result, QJsonValue(true));

        // Print started with the bound units and not awaited.
        QCOMPARE(m_sheet->calls.size(), 1);
        QCOMPARE(ids(m_sheet->calls.first().units), QStringList({"a", "b"}));
        QCOMPARE(m_sheet->calls.first().incident.id, S("i"));
        QVERIFY(!m_sheet->calls.first().followUp);
        QCOMPARE(m_sheet->finished, 0);
        // Then at least 300 ms, then speech (before activation), then activation and push.
        QVERIFY2(m_events->timeOf(S("speak")) - m_events->timeOf(S("print")) >= 300,
                 qPrintable(QString::number(m_events->timeOf(S("speak")) - m_events->timeOf(S("print")))));
        QCOMPARE(m_speech->texts,
                 QStringList({S(
                     "Achtung . . . . Einsatz . . . . Es rücken aus . . Florian a, Florian b. Stichwort B2. "
                     "Einsatzort Hauptstraße 1.")}));
        QCOMPARE(statusAtSpeech, std::optional<IncidentStatus>(IncidentStatus::Dispatched));
        const Incident active = *findIn(masterStore(), S("i"));
        QCOMPARE(active.status, IncidentStatus::Active);
        QCOMPARE(active.timeline.last().message, S("Einsatz übernommen / gestartet."));
        // Both windows show the active incident without polling, because the push comes before the
        // answer.
        for (int id : {monitor, overview})
            QCOMPARE(findIn(m_windows->window(id).store(), S("i"))->status, IncidentStatus::Active);

        const QStringList log = logMessages();
        const qsizetype one =
            log.indexOf(S("INFO [Master IPC] 1/3 Starte Erstalarm-Druck im Spooler-Hintergrund..."));
        const qsizetype two =
            log.indexOf(S("INFO [Master IPC] 2/3 Generiere Sprachdatei via Piper (UI bleibt stumm)..."));
        const qsizetype three =
            log.indexOf(S("INFO [Master IPC] 3/3 Aktiviere Einsatz in DB & schalte UI synchron zum Gong..."));
        // A message that is not in the log has the index -1. Checking the first against 0 is
        // enough, since the other two must be greater than it.
        QVERIFY(one >= 0 && one < two && two < three);

        // Lets the held print run to its end, so that no unfinished job is left when the windows
        // are taken down.
        m_sheet->gate.open();
        QTRY_COMPARE(m_sheet->finished, 1);
    }

    void firstAlarmWithoutMonitorOrUnits() {
        seed();
        const int overview = open(WindowType::kIncidentOverview);
        QCOMPARE(
            call(overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("j"))),
            QJsonValue(true));
        // The sheet is printed even for an incident without units and with nobody listening; only
        // the announcement needs a listener.
        QCOMPARE(m_sheet->calls.size(), 1);
        QVERIFY(m_sheet->calls.first().units.isEmpty());
        QVERIFY(m_speech->texts.isEmpty());
        QVERIFY(!logMessages().contains(
            S("INFO [Master IPC] 2/3 Generiere Sprachdatei via Piper (UI bleibt stumm)...")));
        QCOMPARE(findIn(m_windows->window(overview).store(), S("j"))->status, IncidentStatus::Active);

        // With a monitor, the announcement names the alerted forces in general.
        open(WindowType::kAlarmMonitor);
        // Alarming the same incident again runs the whole sequence again, so a second sheet is
        // printed.
        QCOMPARE(
            call(overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("j"))),
            QJsonValue(true));
        QCOMPARE(m_speech->texts.last(),
                 S("Achtung . . . . Einsatz . . . . Es rücken aus . . die alarmierten Kräfte. "
                   "Stichwort B2. Einsatzort Hauptstraße 1."));

        // An unknown incident: logged, answered true, nothing printed.
        QCOMPARE(
            call(overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("nope"))),
            QJsonValue(true));
        // The two sheets belong to the two alarms of "j". The unknown incident added none, and
        // since its call was answered true as well, the log is the only place that shows the
        // failure.
        QCOMPARE(m_sheet->calls.size(), 2);
        QVERIFY(
            logMessages().last().startsWith(S("ERROR [Master IPC] Fehler bei Erstalarmierung | Fehler: ")));
    }

    void assignUnitsFollowUpOrPlain() {
        seed();
        const int monitor = open(WindowType::kAlarmMonitor);
        // Activating through the store only changes the status. It prints and speaks nothing,
        // which is why the follow-up below is the first sheet in the recorder.
        runTask(masterStore().activateIncident(S("i")));

        // Active incident: follow-up alarm with its own sheet and announcement.
        QCOMPARE(call(monitor, 0, WindowMethod::kAssignUnits,
                      jsonObject(WindowKey::kIncidentId, S("i"), WindowKey::kUnitIds, QJsonArray{S("c")})),
                 QJsonValue(true));
        QCOMPARE(m_sheet->calls.size(), 1);
        // The sheet lists all units of the incident, while the announcement names only the added
        // one, Florian c.
        QCOMPARE(ids(m_sheet->calls.first().units), QStringList({"a", "b", "c"}));
        QVERIFY(m_sheet->calls.first().followUp);
        const QString followUp = S("Achtung. Nachalarmierung. Es rücken zusätzlich aus: Florian c. Stichwort "
                                   "B2. Einsatzort Hauptstraße 1.");
        QCOMPARE(m_speech->texts, QStringList({followUp}));
        QVERIFY(logMessages().contains(S("INFO [Master IPC] Starte Druck für Nachalarmierung...")));
        QVERIFY(logMessages().contains(S("INFO [Master IPC] Starte Sprachausgabe für Nachalarmierung: \"") +
                                       followUp + S("\"")));
        QCOMPARE(m_windows->window(monitor).store().findUnit(S("c"))->assignedIncidentId,
                 std::optional<QString>(S("i")));

        // Dispatched incident: binding and one line, no print, no speech.
        runTask(masterStore().unassignUnit(S("c")));
        QCOMPARE(call(monitor, 0, WindowMethod::kAssignUnits,
                      jsonObject(WindowKey::kIncidentId, S("j"), WindowKey::kUnitIds, QJsonArray{S("c")})),
                 QJsonValue(true));
        QCOMPARE(m_sheet->calls.size(), 1);
        QCOMPARE(m_speech->texts.size(), 1);
        QVERIFY(logMessages().contains(
            S("INFO [Master IPC] Fahrzeuge für vorbereiteten Einsatz zugeordnet (kein Alarm ausgelöst).")));
        QCOMPARE(masterStore().findUnit(S("c"))->assignedIncidentId, std::optional<QString>(S("j")));

        // An empty list does nothing.
        const QList<Unit> before = masterStore().units();
        QCOMPARE(call(monitor, 0, WindowMethod::kAssignUnits,
                      jsonObject(WindowKey::kIncidentId, S("i"), WindowKey::kUnitIds, QJsonArray())),
                 QJsonValue(true));
        QCOMPARE(masterStore().units(), before);
        QCOMPARE(m_sheet->calls.size(), 1);
    }

    void speechOnly() {
        const int overview = open(WindowType::kIncidentOverview);
        // The empty text is noticed before anyone looks for a monitor, as the log line shows. A
        // skipped announcement is still answered true, so the caller cannot tell it from a spoken
        // one.
        QCOMPARE(call(overview, 0, WindowMethod::kTriggerAlarmAudio, jsonObject(WindowKey::kText, S(""))),
                 QJsonValue(true));
        QCOMPARE(logMessages().last(), S("INFO [Master IPC] Sprachausgabe übersprungen: Text ist leer."));
        QCOMPARE(call(overview, 0, WindowMethod::kTriggerAlarmAudio,
                      jsonObject(WindowKey::kText, S("Probealarm"))),
                 QJsonValue(true));
        QCOMPARE(logMessages().last(),
                 S("INFO [Master IPC] Sprachausgabe übersprungen: Kein Alarm-Monitor geöffnet."));
        QVERIFY(m_speech->texts.isEmpty());

        open(WindowType::kAlarmMonitor);
        QCOMPARE(call(overview, 0, WindowMethod::kTriggerAlarmAudio,
                      jsonObject(WindowKey::kText, S("Probealarm"))),
                 QJsonValue(true));
        QCOMPARE(logMessages().last(),
                 S("INFO [Master IPC] Alarm-Monitor aktiv. Starte Sprachausgabe: \"Probealarm\""));
        // The call can return before the text has been spoken, hence the polling.
        QTRY_COMPARE(m_speech->texts, QStringList({S("Probealarm")}));
    }

    // The settings window's self-tests: the sentence only with an alarm monitor,
    // the sheet only to printers named in the settings.
    void selfTests() {
        const int settings = open(WindowType::kSettings);
        QCOMPARE(call(settings, 0, WindowMethod::kTestAnnouncement), QJsonValue(false));
        QVERIFY(m_speech->texts.isEmpty());
        open(WindowType::kAlarmMonitor);
        QCOMPARE(call(settings, 0, WindowMethod::kTestAnnouncement), QJsonValue(true));
        QTRY_COMPARE(m_speech->texts, QStringList{QString(MasterHub::kTestAnnouncementText)});

        // Without a chosen printer the answer is a plain 0 of 0 and not an error, and no job is
        // made.
        QCOMPARE(call(settings, 0, WindowMethod::kPrintTestSheet),
                 QJsonValue(obj(R"({"selected":0,"accepted":0})")));
        QVERIFY(m_sheet->testSheets.isEmpty());
        // The setting is one text split at the commas. It gives three pieces here; the blank one
        // is dropped and the others are trimmed, which leaves two printers.
        runTask(masterStore().saveSetting(S("printer_names"), S(" Wache1, ,Wache2")));
        QCOMPARE(call(settings, 0, WindowMethod::kPrintTestSheet),
                 QJsonValue(obj(R"({"selected":2,"accepted":2})")));
        QCOMPARE(m_sheet->testSheets.size(), 1);
        // A test sheet is recorded apart from alarm sheets, so a self-test must leave this list
        // empty.
        QVERIFY(m_sheet->calls.isEmpty());
    }

    // An audition is heard at the operator's PC only: no alarm, no sheet, no
    // write, and refused while an alarm is heard.
    void auditionChangesNothing() {
        seed();
        const int overview = open(WindowType::kIncidentOverview);
        const Incident before = *findIn(masterStore(), S("i"));
        const QJsonObject answer =
            call(overview, 0, WindowMethod::kAuditionAnnouncement, jsonObject(WindowKey::kIncidentId, S("i")))
                .toObject();
        // The expected text is built with the hub's own function from the stored callsigns,
        // keyword and address. An audition has to sound like the real first alarm of this
        // incident.
        QStringList callsigns;
        for (const Unit& unit : masterStore().unitsOfIncident(S("i")))
            callsigns << unit.callsign;
        const QString announcement =
            MasterHub::announcementForFirstAlarm(callsigns, before.keyword, before.address);
        QCOMPARE(answer.value(WindowKey::kAccepted), QJsonValue(true));
        QTRY_COMPARE(m_speech->auditions, QStringList{announcement});
        QVERIFY(m_speech->texts.isEmpty());
        QVERIFY(m_sheet->calls.isEmpty());
        QCOMPARE(*findIn(masterStore(), S("i")), before);

        // A list being edited stands in for the stored one.
        const QJsonArray rows{QJsonObject{{S("written"), S("HLF")}, {S("spoken"), S("H L F")}}};
        // The row replaces "HLF" by "H L F", so "HLF 1" is heard as "H L F 1". The rows come with
        // the message and are not saved before.
        call(overview, 0, WindowMethod::kAuditionAnnouncement,
             jsonObject(WindowKey::kText, S("HLF 1"), WindowKey::kRows, rows));
        QTRY_COMPARE(m_speech->auditions.size(), 2);
        QCOMPARE(m_speech->auditions.last(), S("H L F 1"));

        // From here on the recorder claims that an alarm is being heard. The audition must be
        // refused with a reason, and the number of auditions stays at two.
        m_speech->playing = [] { return true; };
        const QJsonObject refused =
            call(overview, 0, WindowMethod::kAuditionAnnouncement, jsonObject(WindowKey::kIncidentId, S("i")))
                .toObject();
        QCOMPARE(refused.value(WindowKey::kAccepted), QJsonValue(false));
        QCOMPARE(refused.value(WindowKey::kError).toString(), S(MasterHub::kAuditionRefusedText));
        QCOMPARE(m_speech->auditions.size(), 2);
    }

    // A screen of the master alarms through its store as one of a sub-window
    // does: the hub's sequence prints, speaks and then writes.
    void mastersStoreAlarmsThroughTheHub() {
        seed();
        open(WindowType::kAlarmMonitor);
        // Unlike activateIncident(), this call raises the alarm. When it returns, the incident is
        // active and the sheet has been handed over.
        runTask(masterStore().alarmIncident(S("i")));
        QCOMPARE(findIn(masterStore(), S("i"))->status, IncidentStatus::Active);
        QCOMPARE(masterStore().activeIncident()->id, S("i"));
        QCOMPARE(m_sheet->calls.size(), 1);
        QTRY_COMPARE(m_speech->texts.size(), 1);
        // The same path for a unit added later: one more sheet and one more announcement.
        runTask(masterStore().alarmUnits(S("i"), {S("c")}));
        QCOMPARE(masterStore().findUnit(S("c"))->assignedIncidentId, std::optional<QString>(S("i")));
        QCOMPARE(m_sheet->calls.size(), 2);
        QTRY_COMPARE(m_speech->texts.size(), 2);
    }

    // An argument without what its method needs is refused with one error type
    // the sender's co_await sees, and nothing changes.
    void badArgumentsAreRefused_data() {
        namespace M = WindowMethod;
        namespace K = WindowKey;
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonValue>("argument");
        // Names a row after its method and what is wrong with the argument, for instance
        // "save_unit: no map" if that were the method's text. The name is formatted printf style,
        // so both parts must be plain zero-terminated texts.
        const auto row = [](QLatin1StringView method, const char* what, const QJsonValue& argument) {
            QTest::addRow("%s: %s", method.data(), what) << QString(method) << argument;
        };
        row(M::kUpdateUnitStatus, "no map", S("a"));
        row(M::kUpdateUnitStatus, "no unit", QJsonObject{{K::kStatusIndex, 3}});
        // The status index itself: updateUnitStatusArguments.
        row(M::kUnassignUnit, "no unit", QJsonObject());
        row(M::kUnassignUnit, "empty unit", QJsonObject{{K::kUnitId, S("")}});
        row(M::kAddLogEntry, "no map", S("Lage"));
        row(M::kAddLogEntry, "message a number", QJsonObject{{K::kMessage, 5}});
        row(M::kReopenIncident, "empty id", S(""));
        // Some methods take a bare id and others a map that holds it, and neither accepts the
        // other form. Here a map goes to a method that wants the bare id; for kActivateIncident
        // below it is the other way round.
        row(M::kReopenIncident, "id a map", QJsonObject{{K::kIncidentId, S("j")}});
        row(M::kAssignUnits, "no incident", QJsonObject{{K::kUnitIds, QJsonArray{S("c")}}});
        row(M::kAssignUnits, "units no list", QJsonObject{{K::kIncidentId, S("i")}, {K::kUnitIds, S("c")}});
        // One good id and one empty id. The whole list is refused, so "c" must not be bound
        // either.
        row(M::kAssignUnits, "empty unit id",
            QJsonObject{{K::kIncidentId, S("i")}, {K::kUnitIds, QJsonArray{S("c"), S("")}}});
        row(M::kActivateIncident, "no incident", QJsonObject());
        row(M::kActivateIncident, "bare id", S("j"));
        row(M::kSaveUnit, "no map", S("d"));
        row(M::kSaveIncident, "no map", QJsonArray());
        row(M::kDeleteUnit, "empty id", S(""));
        row(M::kDeleteIncident, "id a number", 7);
        row(M::kSaveSetting, "no key", QJsonObject{{K::kValue, S("dark")}});
        row(M::kReprintAlarmFax, "no incident", QJsonObject());
        row(M::kReportHealthSign, "unknown service",
            QJsonObject{{K::kKey, S("printers")}, {K::kSuccess, false}});
        row(M::kReportHealthSign, "no result", QJsonObject{{K::kKey, S("weather")}});
        row(M::kExportExerciseDay, "no path", QJsonObject{{K::kName, S("Tag")}});
        row(M::kReadExerciseDay, "no map", S("/tmp/tag.talvorn-uebung"));
        row(M::kImportExerciseDay, "no day", QJsonObject{{K::kMode, S("add")}});
        row(M::kImportExerciseDay, "unknown mode", importArgument(S("merge")));
        // Starts from a valid argument and spoils only the start time, so the refusal can have no
        // other cause.
        row(M::kImportExerciseDay, "no time", [] {
            QJsonObject a = importArgument(S("add"));
            a.insert(K::kStart, S("morgen"));
            return a;
        }());
        row(M::kImportExerciseDay, "a day of another version", importArgument(S("replace"), 2));
    }

    void badArgumentsAreRefused() {
        QFETCH(QString, method);
        QFETCH(QJsonValue, argument);
        seed();
        const int overview = open(WindowType::kIncidentOverview);
        // Units, incidents and settings are kept as they were before the call. A refusal has to
        // come before the first write, or one of the comparisons below fails.
        const QList<Unit> units = masterStore().units();
        const QList<Incident> incidents = masterStore().incidents();
        const QJsonObject settings = masterStore().getSettings();
        QVERIFY_THROWS_EXCEPTION(WindowArgumentError, call(overview, 0, method, argument));
        QCOMPARE(masterStore().units(), units);
        QCOMPARE(masterStore().incidents(), incidents);
        QCOMPARE(masterStore().getSettings(), settings);
        QVERIFY(m_sheet->calls.isEmpty());
        // The last line of the log must be the refusal and must name the method. Anything logged
        // after it would show that the master had gone on working.
        QVERIFY(logMessages().last().startsWith(S("WARN [Master IPC] Nachricht \"") + method +
                                                S("\" abgelehnt: ")));
    }

    // The test announcement and a real alarm are heard by the same listeners:
    // an open alarm monitor or a connected hall display.
    void oneRuleDecidesWhetherAnyoneListens_data() {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<bool>("heard");
        QTest::newRow("nobody") << QString() << false;
        QTest::newRow("alarm monitor") << S("monitor") << true;
        QTest::newRow("hall display") << S("hall") << true;
    }

    void oneRuleDecidesWhetherAnyoneListens() {
        QFETCH(QString, listener);
        QFETCH(bool, heard);
        seed();
        std::unique_ptr<test::HallClient> display;
        if (listener == S("monitor"))
            open(WindowType::kAlarmMonitor);
        if (listener == S("hall")) {
            const quint16 port = test::freePort();
            // The port is stored before the display is switched on, so the server starts on the
            // free port and not on the one set by default.
            runTask(masterStore().saveSetting(QString(SettingsCatalogue::kHallDisplayPort),
                                              QString::number(port)));
            runTask(masterStore().saveSetting(QString(SettingsCatalogue::kHallDisplayEnabled), S("true")));
            HallDisplay& hall = *master().hallDisplay();
            QTRY_VERIFY(hall.server().isListening());
            // The key is part of the address a display connects to, so it is read from the
            // settings the master is using at this moment.
            const QString key = SettingsCatalogue::hallDisplayKey(masterStore().getSettings());
            display =
                std::make_unique<test::HallClient>(QUrl(S("ws://127.0.0.1:%1/%2/live").arg(port).arg(key)));
            // The server counts a display only once its connection is complete. Without this wait
            // the test announcement could be sent while nobody is listening yet.
            QTRY_VERIFY(hall.hasDisplays());
        }
        const int settings = open(WindowType::kSettings);
        QCOMPARE(call(settings, 0, WindowMethod::kTestAnnouncement), QJsonValue(heard));
        call(settings, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("i")));
        // The incident becomes active in all three rows. A missing listener silences the alarm but
        // does not stop it.
        QCOMPARE(findIn(masterStore(), S("i"))->status, IncidentStatus::Active);
        // With a listener there are two texts, the test announcement and then the alarm. Without
        // one both are left out, so the count is 0 and not 1.
        QTRY_COMPARE(m_speech->texts.size(), heard ? 2 : 0);
        if (heard)
            QCOMPARE(m_speech->texts.first(), QString(MasterHub::kTestAnnouncementText));
    }

    void subWindowLogLinesReachTheMasterFile() {
        const int id = open(WindowType::kDashboard);
        m_windows->window(id).logger().warning(S("Karte lädt langsam"));
        // The master writes the window's line as a message of its own. The outer head has the
        // master's time and INFO, the inner one the window's time and its real level. Each time
        // stamp is 23 characters long, like "2025-06-14 08:00:00.000".
        static const QRegularExpression forwarded(S("\\n\\[[0-9: .-]{23}\\] \\[INFO\\] \\[SubWindow\\] "
                                                    "\\[[0-9: .-]{23}\\] \\[WARN\\] Karte lädt langsam\\n"));
        QTRY_VERIFY2(forwarded.match(masterLog()).hasMatch(), qPrintable(masterLog()));
    }

    void windowArgumentText_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << "";
        // None of these is enclosed in braces: a plain word, a list, and a text whose brace is
        // never closed.
        QTest::newRow("plain words and a list") << QStringList{"talvorn", "[1,2]", "{offen"} << "";
        QTest::newRow("white space around")
            << QStringList{"prog", "  {\"type\":\"dashboard\"}\n"} << "{\"type\":\"dashboard\"}";
        QTest::newRow("first of several")
            << QStringList{"{\"type\":\"a\"}", "{\"type\":\"b\"}"} << "{\"type\":\"a\"}";
        QTest::newRow("empty object") << QStringList{"{}"} << "{}";
        // Only the outer braces are looked at, not the content. Such a text gets through here and
        // fails later, when the window parses it.
        QTest::newRow("braced but no JSON") << QStringList{"x", "{kaputt}"} << "{kaputt}";
    }
    void windowArgumentText() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(WindowContext::windowArgumentText(arguments), expected);
    }

    // A braced text that is no JSON object: the window runs the master's state
    // sequence instead (on the same file) and says so in the log.
    // A status change sent by any window is in the master's history, and the
    // day report a window asks for is made from it.
    void dayReportHoldsStatusChangesOfEveryWindow() {
        // The variable stays set for the tests that run after this one in the same process.
        qputenv("TALVORN_DATA_DIR", qgetenv("TALVORN_SOURCE_DIR"));
        seed();
        const int dash = open(WindowType::kDashboard);
        const int overview = open(WindowType::kIncidentOverview);
        call(overview, 0, WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, S("i")));
        // The index counts from zero, one below the number in the status name: 3 appears in the
        // report as "Status 4" and the 2 sent for unit "b" as "Status 3".
        call(dash, 0, WindowMethod::kUpdateUnitStatus,
             jsonObject(WindowKey::kUnitId, S("a"), WindowKey::kStatusIndex, 3));
        call(overview, 0, WindowMethod::kUpdateUnitStatus,
             jsonObject(WindowKey::kUnitId, S("b"), WindowKey::kStatusIndex, 2));
        const QDate today = QDate::currentDate();
        // The start, its alarm with a and b, and the statuses of a and b.
        QCOMPARE(master().database().readStatusHistory(today).size(), 6);

        const QJsonObject answer = call(dash, 0, WindowMethod::kMakeDayReport,
                                        jsonObject(WindowKey::kDate, today.toString(Qt::ISODate)))
                                       .toObject();
        QVERIFY(answer.value(WindowKey::kSuccess).toBool());
        QFile csv(answer.value(WindowKey::kCsv).toString());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains(S("2025-i;Florian a;Status;Status 4 – Einsatzort an")));
        QVERIFY(text.contains(S("2025-i;Florian b;Status;Status 3 – Einsatz übernommen")));
        // The second column is empty because this line belongs to the incident as a whole and not
        // to one of its units.
        QVERIFY(text.contains(S("2025-i;;Einsatz;Aktiv")));
        QVERIFY(QFileInfo(answer.value(WindowKey::kPdf).toString()).size() > 0);
    }

    void invalidArgumentsFallBackToMasterSequence() {
        seed();
        const int id = m_windows->openSubWindow(S("{kaputt}"));
        WindowContext& w = m_windows->window(id);
        // The window is treated as a master: it has a hub and reads both seeded incidents from the
        // database instead of receiving them from window 0.
        QVERIFY(!w.isSubWindow());
        QCOMPARE(w.store().incidents().size(), 2);
        QVERIFY(w.hub());
        QTRY_VERIFY(masterLog().contains(S("[SubWindow] ")) &&
                    masterLog().contains(
                        S("[ERROR] [Main] Fehler beim Parsen der Sub-Fenster-Argumente | Fehler: ")));
    }

    void unusableInitStateStartsEmpty() {
        seed();
        const int id =
            m_windows->openSubWindow(jsonObject(WindowKey::kType, WindowType::kDashboard,
                                                WindowKey::kInitState, obj(R"({"units":[{"callsign":1}]})")));
        // Only the state is unusable, not the type. The window must stay a sub-window, start
        // without records and log the error.
        QVERIFY(m_windows->window(id).isSubWindow());
        QVERIFY(m_windows->window(id).store().units().isEmpty());
        QTRY_VERIFY(
            masterLog().contains(S("[ERROR] [SubWindow-Init] Fehler beim Parsen des init_state | Fehler: ")));
        // The next push fills it.
        runTask(master().hub()->broadcastState());
        // All three seeded units arrive with one push, because a push does not depend on what the
        // window held before.
        QCOMPARE(m_windows->window(id).store().units().size(), 3);
    }

    void focusPrintersAndBrowser() {
        seed();
        const int id = open(WindowType::kIncidentWorkspace);
        const QJsonValue focus =
            call(id, 0, WindowMethod::kSetFocusedIncident, jsonObject(WindowKey::kIncidentId, S("i")));
        // The answer carries a success flag and the state with the new focus, so the sender need
        // not wait for the push. Its own store is polled because the push comes separately.
        QCOMPARE(focus[WindowKey::kSuccess], QJsonValue(true));
        QCOMPARE(focus[WindowKey::kState][SnapshotKey::kFocusedIncidentId], QJsonValue(S("i")));
        QTRY_COMPARE(m_windows->window(id).store().focusedIncidentId(), std::optional<QString>(S("i")));

        m_printers->printers = {{S("Wache"), false}, {S("Büro"), true}};
        const QJsonArray expected{jsonObject(WindowKey::kName, S("Wache"), WindowKey::kIsDefault, false),
                                  jsonObject(WindowKey::kName, S("Büro"), WindowKey::kIsDefault, true)};
        QCOMPARE(call(id, 0, WindowMethod::kGetPrinters), QJsonValue(expected));
        // A failed query gives an empty list and an error in the log, so the caller sees the same
        // answer as for a computer without printers.
        m_printers->fail = true;
        QCOMPARE(call(id, 0, WindowMethod::kGetPrinters), QJsonValue(QJsonArray()));
        QVERIFY(logMessages().last().startsWith(
            S("ERROR [Master IPC] Fehler beim Abrufen der OS-Drucker | Fehler: ")));
        // No printing system at all: the settings window is told so, in German.
        m_printers->noPrintingSystem = true;
        // This case is answered with a map that holds an error text, not with a list. Whoever
        // reads the answer has to expect both forms.
        QVERIFY(call(id, 0, WindowMethod::kGetPrinters)[WindowKey::kError].toString().startsWith(
            S("Kein Drucksystem antwortet")));
        m_printers->noPrintingSystem = false;

        // Only web addresses are opened; anything else is logged and refused.
        QCOMPARE(
            call(id, 0, WindowMethod::kOpenBrowserUrl, jsonObject(WindowKey::kUrl, S("file:///etc/passwd"))),
            QJsonValue(true));
        // The refused address is answered true like an opened one. The warning in the log is what
        // tells the two apart.
        QVERIFY(logMessages().last().startsWith(S("WARN [Master IPC] Adresse nicht geöffnet")));
    }
};

// Creates the application object the windows' event loop needs and runs the slots in the order
// they are declared.
QTEST_MAIN(TestWindowMessaging)
#include "tst_window_messaging.moc"
