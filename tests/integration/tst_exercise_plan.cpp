// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise plan in the master, on a clock the test moves: planned
// incidents go off at their minute exactly as the overview's start button
// launches them, one announcement after the other.
#include "core/app/window_context.h"
#include "core/database/database_helper.h"
#include "core/hub/master_hub.h"
#include "core/ipc/window_protocol.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/state/record_state.h"
#include "core/text/utf8_text.h"
#include "support/headless_windows.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/recording_services.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using namespace std::chrono_literals;
using test::runTask;

namespace {

// The manual clock starts at 14:00:00.
QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2024, 5, 6), QTime(h, m, s));
}

} // namespace

// Each slot runs between init() and cleanup(), so it has its own documents folder, event log,
// clock and windows. A slot starts the master itself, which lets one of them fill the database
// beforehand. After that the slot moves the clock by hand and reads the effects from the event
// log, the spoken texts, the stores and the plan table.
class TstExercisePlan : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDocuments> m_docs;
    // Lent as a raw pointer to both recording services, so it has to outlive the windows that hold
    // them.
    std::unique_ptr<test::EventLog> m_events;
    std::unique_ptr<test::ManualClock> m_clock;
    // Not owned: the services callback in init() fills it, and it dangles once m_windows is reset.
    test::RecordingSpeech* m_speech = nullptr;
    std::unique_ptr<test::HeadlessWindows> m_windows;

    WindowContext& master() { return m_windows->master(); }
    IncidentProvider& store() { return master().store(); }
    DatabaseHelper& db() { return master().database(); }

    // Creates a window through the same facility call a sub-window would make and hands it the
    // hub's full state. The master must be running, since its hub is dereferenced here. The id
    // returned is that of the window created last.
    int open(const QString& type) {
        QJsonObject args{{WindowKey::kType, type},
                         {WindowKey::kInitState, master().hub()->collectFullState()}};
        runTask(m_windows->facility().invoke(0, 0, WindowMethod::kCreateWindow, args));
        return m_windows->lastId();
    }
    // Moves the clock in steps and lets each window's event loop follow.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = 1s) {
        // The last step is cut to what is left, so the clock never overshoots: 10 s in steps of 3
        // s goes 3, 3, 3, 1. Boundary checks such as one second before the minute rely on this.
        for (auto done = 0ms; done < by; done += step) {
            m_clock->advance(std::min(step, by - done));
            // Runs after each step, so whatever falls due in one step is handled before the clock
            // moves on.
            QCoreApplication::processEvents();
        }
    }
    // The master pauses between alarm sheet and announcement on the window clock:
    // once the sheet is out, the pause is moved past.
    void passAlarmPause(int sheets) {
        // The log is never emptied within a test, so sheets is the running total: 1 for the first
        // alarm, 2 for the second.
        QTRY_COMPARE(m_events->names().count(S("print")), sheets);
        // The length comes from a default-constructed Outputs, so the test follows the default
        // pause rather than repeating its number.
        advance(MasterHub::Outputs{}.alarmPause, 100ms);
    }
    // Asks each open sub-window for its type, so the size of the list tells how many workspaces a
    // launch has opened.
    QList<int> workspaces() {
        QList<int> found;
        for (int id : m_windows->facility().subWindowIds())
            if (m_windows->window(id).windowType() == WindowType::kIncidentWorkspace)
                found << id;
        return found;
    }

    void startMaster() {
        // The clock goes in before the start, so that the master runs on test time from its first
        // moment.
        m_windows->setClock(m_clock.get());
        m_windows->startMaster();
    }

private Q_SLOTS:
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_events = std::make_unique<test::EventLog>();
        m_clock = std::make_unique<test::ManualClock>();
        m_windows = std::make_unique<test::HeadlessWindows>(m_docs->path(), [this](WindowContext&) {
            MasterServices s;
            auto speech = std::make_unique<test::RecordingSpeech>(m_events.get());
            // Taken before the move on the next line, which leaves the local pointer empty.
            m_speech = speech.get();
            s.speech = std::move(speech);
            s.alarmSheet = std::make_unique<test::RecordingAlarmSheet>(m_events.get());
            return s;
        });
        m_windows->setClosedWindows(test::HeadlessWindows::ClosedWindows::Freed);
    }
    void cleanup() {
        // The windows go first, because they use the clock, the event log and the folder with the
        // database. The other three must still exist while the windows are being destroyed.
        m_windows.reset();
        m_clock.reset();
        m_events.reset();
        m_docs.reset();
    }

    void launchesAtItsMinuteAsTheStartButtonDoes() {
        startMaster();
        const Unit u = test::makeUnit(S("Florian 1"), {.id = S("u1"), .since = at(13, 0)});
        runTask(store().saveUnit(u));
        runTask(store().saveIncident(
            test::makeIncident(S("2024-a"), S("B3 – Zimmerbrand"), {.id = S("a"), .units = {u}})));
        const int monitor = open(WindowType::kAlarmMonitor);
        const int dashboard = open(WindowType::kDashboard);
        QSignalSpy notices(&m_windows->window(dashboard), &WindowContext::planNotice);
        // Written straight to the database and not through the store. The wait on the next line
        // shows that the entry still reaches the dashboard's own store.
        db().savePlannedAlarm({S("a"), at(14, 3)});
        QTRY_COMPARE(m_windows->window(dashboard).store().exercisePlan().size(), 1);

        // Stops at 14:01:59. The notice is due one minute ahead of 14:03, so it must be absent
        // here and present one second later.
        advance(2min - 1s);
        QCOMPARE(notices.size(), 0);
        advance(1s);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), S("In 1 Minute: B3 – Zimmerbrand"));
        // Now 14:02:59: the notice has been given, but nothing may have been printed or spoken
        // yet.
        advance(1min - 1s);
        QVERIFY(m_events->names().isEmpty());
        advance(1s);
        passAlarmPause(1);
        QTRY_VERIFY(m_events->names().contains(S("speak")));
        QTRY_COMPARE(store().findIncident(S("a"))->status, IncidentStatus::Active);
        // The log keeps the order of events, so this proves that the sheet came before the
        // announcement.
        QCOMPARE(m_events->names().first(), S("print"));
        QCOMPARE(m_speech->texts.size(), 1);
        QVERIFY(m_speech->texts[0].contains(S("Florian 1")));
        QCOMPARE(store().focusedIncidentId(), std::optional<QString>(S("a")));
        QTRY_COMPARE(workspaces().size(), 1);
        // The launch opened the workspace by itself; its arguments must name the launched
        // incident.
        const QJsonObject args = m_windows->window(workspaces()[0]).windowArguments();
        QCOMPARE(args.value(WindowKey::kData).toObject().value(WindowKey::kIncidentId).toString(), S("a"));
        // Launched: out of the plan, and not launched again.
        QTRY_VERIFY(db().readExercisePlan().isEmpty());
        advance(5min, 30s);
        QCOMPARE(m_speech->texts.size(), 1);
        // The monitor just has to be open; its id is not needed.
        Q_UNUSED(monitor);
    }

    void twoAtOneMinuteSpeakOneAfterTheOther() {
        startMaster();
        runTask(store().saveIncident(test::makeIncident(S("2024-a"), S("B3"), {.id = S("a")})));
        runTask(store().saveIncident(test::makeIncident(S("2024-b"), S("TH1"), {.id = S("b")})));
        open(WindowType::kAlarmMonitor);
        // Invalid until something is spoken, so playing() answers false before the first
        // announcement.
        QDateTime heardUntil;
        // Pretends that each announcement lasts 12 seconds of test time.
        m_speech->onSpeak = [&](const QString&) { heardUntil = m_clock->now().addSecs(12); };
        m_speech->playing = [&] { return heardUntil.isValid() && m_clock->now() < heardUntil; };
        db().savePlannedAlarm({S("a"), at(14, 1)});
        db().savePlannedAlarm({S("b"), at(14, 1)});

        advance(1min);
        passAlarmPause(1);
        QTRY_COMPARE(m_speech->texts.size(), 1);
        // 11 of the 12 seconds have passed, so the second incident must still be silent. The next
        // 2 seconds bring it to 13, past the end of the first announcement.
        advance(11s, 250ms);
        QCOMPARE(m_speech->texts.size(), 1);
        advance(2s, 250ms);
        passAlarmPause(2);
        QTRY_COMPARE(m_speech->texts.size(), 2);
        QTRY_COMPARE(store().findIncident(S("b"))->status, IncidentStatus::Active);
    }

    // Times that passed while the program was closed stay planned and overdue.
    void pastTimesAtStartAreNotLaunched() {
        {
            // A helper of its own on the same folder plays the earlier run; the block closes it
            // before the master starts.
            DatabaseHelper before(m_docs->path());
            before.initializeDatabase();
            before.saveIncident(test::makeIncident(S("2024-a"), S("B3"), {.id = S("a")}));
            // Two minutes before the clock's start at 14:00.
            before.savePlannedAlarm({S("a"), at(13, 58)});
        }
        startMaster();
        open(WindowType::kAlarmMonitor);
        advance(10min, 30s);
        QCOMPARE(m_speech->texts.size(), 0);
        QCOMPARE(store().findIncident(S("a"))->status, IncidentStatus::Dispatched);
        QCOMPARE(db().readExercisePlan().size(), 1);
    }

    void holdingThePlan() {
        startMaster();
        runTask(store().saveIncident(test::makeIncident(S("2024-a"), S("B3"), {.id = S("a")})));
        db().savePlannedAlarm({S("a"), at(14, 2)});
        runTask(store().saveSetting(SettingsCatalogue::kExercisePlanPaused, S("true")));
        // Passes the planned 14:02 while the plan is held and ends at 14:03.
        advance(3min, 10s);
        QCOMPARE(store().findIncident(S("a"))->status, IncidentStatus::Dispatched);
        runTask(store().saveSetting(SettingsCatalogue::kExercisePlanPaused, S("false")));
        // Releasing the hold does not catch up on a time that passed meanwhile: at 14:06 the
        // incident is still waiting.
        advance(3min, 10s);
        QCOMPARE(store().findIncident(S("a"))->status, IncidentStatus::Dispatched);
    }

    // A window opened as the launcher opens it (the records alone) shows the
    // plan and its hold switch at once, not only after the next change.
    void aWindowOpenedLaterHasThePlan() {
        startMaster();
        runTask(store().saveIncident(test::makeIncident(S("2024-a"), S("B3"), {.id = S("a")})));
        db().savePlannedAlarm({S("a"), at(14, 2)});
        runTask(store().saveSetting(SettingsCatalogue::kExercisePlanPaused, S("true")));
        QJsonObject args{{WindowKey::kType, WindowType::kDashboard},
                         {WindowKey::kInitState, recordState(store())}};
        runTask(m_windows->facility().invoke(0, 0, WindowMethod::kCreateWindow, args));
        const IncidentProvider& window = m_windows->window(m_windows->lastId()).store();
        // The state handed over holds the records without the plan, so the plan arrives separately
        // and is waited for.
        QTRY_COMPARE(window.exercisePlan(), (QList<PlannedAlarm>{{S("a"), at(14, 2)}}));
        QVERIFY(SettingsCatalogue::exercisePlanPaused(window.getSettings()));
    }

    // Deleting a planned incident takes it out of the plan.
    void deletingLeavesThePlan() {
        startMaster();
        runTask(store().saveIncident(test::makeIncident(S("2024-a"), S("B3"), {.id = S("a")})));
        db().savePlannedAlarm({S("a"), at(14, 2)});
        runTask(store().deleteIncident(S("a")));
        // Checked without waiting: the entry must be gone as soon as the delete has finished.
        QVERIFY(db().readExercisePlan().isEmpty());
    }
};

QTEST_MAIN(TstExercisePlan)
#include "tst_exercise_plan.moc"
