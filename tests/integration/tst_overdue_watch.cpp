// SPDX-License-Identifier: GPL-3.0-or-later
// The master's watch over the expected times, on a clock the test moves: a
// unit alarmed at 10:00 and still in status 2 is overdue at 10:02:00 exactly.
#include "core/app/window_context.h"
#include "core/database/database_helper.h"
#include "core/master_features/overdue/overdue_watcher.h"
#include "core/model/overdue_rule.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/headless_windows.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/recording_services.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QTest>

using namespace talvorn;
using namespace std::chrono_literals;
using test::runTask;

namespace {
// All times fall on one day, which is also the day overdueRows() reads from the history.
QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2024, 5, 6), QTime(h, m, s));
}
// Compared as whole lines, so the minutes in them must match the default limits: 2 after the
// alarm, 10 after status 3.
const QString kLate3 = S("HLF 1: Status 3 überfällig (2 min nach Alarm)");
const QString kLate4 = S("HLF 1: Status 4 überfällig (10 min nach Status 3)");
} // namespace

// The slots watch the same moment from several sides: the incident's timeline, the status history,
// the chimes, and the level the rule gives. The first three come from the running watcher; the
// level is worked out afresh by the test.
class TstOverdueWatch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDocuments> m_docs;
    std::unique_ptr<test::ManualClock> m_clock;
    // Owned by the master's services and valid until m_windows is reset.
    test::RecordingSpeech* m_speech = nullptr;
    std::unique_ptr<test::HeadlessWindows> m_windows;

    WindowContext& master() { return m_windows->master(); }
    IncidentProvider& store() { return master().store(); }
    DatabaseHelper& db() { return master().database(); }

    // Moves in steps with a shortened last one, and handles events after each, so that the watcher
    // gets its turn at each second and not just at the end.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = 1s) {
        for (auto done = 0ms; done < by; done += step) {
            m_clock->advance(std::min(step, by - done));
            QCoreApplication::processEvents();
        }
    }
    // Picks the watcher's lines out of the timeline by their wording, since alarms and status
    // changes may be logged there too. Incident a must exist.
    QStringList overdueLines() {
        QStringList lines;
        const Incident incident = *store().findIncident(S("a"));
        for (const TimelineEntry& e : incident.timeline)
            if (e.message.contains(S("überfällig")) || e.message.contains(S("Funkkontakt")))
                lines << e.message;
        return lines;
    }
    QList<StatusChange> overdueRows() {
        QList<StatusChange> rows;
        // The history holds ordinary status changes as well; a row counts when its status name
        // maps to a kind of overdue.
        for (const StatusChange& c : db().readStatusHistory(at(10, 0).date()))
            if (OverdueRule::kindFromHistoryName(c.status))
                rows << c;
        return rows;
    }
    // Uses the current settings and the test clock, independent of what the watcher has already
    // logged.
    OverdueRule::Level level() {
        const OverdueRule rule(SettingsCatalogue::expectedTimes(store().getSettings()));
        return rule.level(*store().findUnit(S("u1")), m_clock->now());
    }
    // HLF 1 in status 2 since 8:00, alarmed with incident a at 10:00.
    void alarmAtTen() {
        m_windows->setClock(m_clock.get());
        m_windows->startMaster();
        // The status dates from 8:00, two hours before the alarm. If the time were measured from
        // there, the unit would be late at once; it has to count from the alarm at 10:00.
        const Unit u = test::makeUnit(S("HLF 1"), {.id = S("u1"), .since = at(8, 0)});
        runTask(store().saveUnit(u));
        runTask(store().saveIncident(test::makeIncident(S("2024-a"), S("B3"), {.id = S("a"), .units = {u}})));
        runTask(store().activateIncident(S("a")));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_clock = std::make_unique<test::ManualClock>(at(10, 0));
        m_windows = std::make_unique<test::HeadlessWindows>(m_docs->path(), [this](WindowContext&) {
            MasterServices s;
            auto speech = std::make_unique<test::RecordingSpeech>();
            m_speech = speech.get();
            s.speech = std::move(speech);
            s.alarmSheet = std::make_unique<test::RecordingAlarmSheet>();
            // The watch is asked for explicitly here.
            s.watchOverdue = true;
            return s;
        });
        m_windows->setClosedWindows(test::HeadlessWindows::ClosedWindows::Freed);
    }
    void cleanup() {
        // Windows first: they use the clock and the folder.
        m_windows.reset();
        m_clock.reset();
        m_docs.reset();
    }

    // A held exercise plan holds nothing here.
    void markedAtTheMinuteOnceThenRedThenCleared() {
        alarmAtTen();
        runTask(store().saveSetting(SettingsCatalogue::kExercisePlanPaused, S("true")));
        QCOMPARE(store().findUnit(S("u1"))->alarmedAt, std::optional(at(10, 0)));

        // 10:01:59, the last second at which nothing may show.
        advance(2min - 1s);
        QCOMPARE(level(), OverdueRule::Level::None);
        QVERIFY(overdueLines().isEmpty());
        QCOMPARE(m_speech->chimes, 0);

        advance(1s);
        QCOMPARE(m_clock->now(), at(10, 2));
        QCOMPARE(level(), OverdueRule::Level::Late);
        // Waited for, because the line is written by a task that may finish after the clock has
        // moved.
        QTRY_COMPARE(overdueLines(), QStringList{kLate3});
        QCOMPARE(m_speech->chimes, 1);
        QCOMPARE(overdueRows().size(), 1);
        QCOMPARE(overdueRows()[0].changedAt, at(10, 2));
        QCOMPARE(overdueRows()[0].incidentId, std::optional(S("a")));
        QCOMPARE(overdueRows()[0].unitId, std::optional(S("u1")));

        // 10:04. The level has risen, yet neither a line nor a chime is added.
        advance(2min);
        QCOMPARE(level(), OverdueRule::Level::VeryLate);
        QCOMPARE(overdueLines(), QStringList{kLate3}); // once per moment, not per tick or write
        QCOMPARE(m_speech->chimes, 1);

        // Status 3 begins at 10:04, so the next limit runs out at 10:14:00; the two steps below
        // stop at 10:13:59 and then reach it.
        runTask(store().updateUnitFmsStatus(S("u1"), FmsStatus::Status3Assigned));
        QCOMPARE(level(), OverdueRule::Level::None);
        advance(10min - 1s);
        QCOMPARE(level(), OverdueRule::Level::None);
        advance(1s);
        QTRY_COMPARE(overdueLines(), QStringList({kLate3, kLate4}));
        QCOMPARE(m_speech->chimes, 2);

        // After a restart the same moments are not logged again.
        OverdueWatcher again(*m_clock, store(), db(),
                             {.play = [this] { m_speech->chime(); }, .announcementPlaying = {}});
        // A new object on the same store and database, so it has to learn from them which moments
        // are already recorded. A repeated entry would show as a third line and a third chime.
        again.start();
        advance(1s);
        QCOMPARE(overdueLines(), QStringList({kLate3, kLate4}));
        QCOMPARE(m_speech->chimes, 2);
    }

    void radioContactOnlyWhenSwitchedOn() {
        alarmAtTen();
        // Zero switches this limit off; taken literally, it would be exceeded during the minute
        // spent in status 3 below.
        runTask(store().saveSetting(SettingsCatalogue::kExpectedStatus4Minutes, S("0")));
        runTask(store().updateUnitFmsStatus(S("u1"), FmsStatus::Status3Assigned));
        advance(1min);
        runTask(store().updateUnitFmsStatus(S("u1"), FmsStatus::Status4OnScene));
        // Runs to 11:01 without a line, since radio contact is not watched by default.
        advance(60min);
        QVERIFY(overdueLines().isEmpty());

        // Switched on at 11:01 for 15 minutes: status 4 since 10:01 is long past it.
        runTask(store().saveSetting(SettingsCatalogue::kExpectedRadioContactMinutes, S("15")));
        QTRY_COMPARE(overdueLines(), QStringList{S("HLF 1: kein Funkkontakt seit 15 min")});
        // Recorded at the moment it fell due, 10:01 plus 15 minutes, and not at 11:01 when it was
        // noticed.
        QCOMPARE(overdueRows()[0].changedAt, at(10, 16));
        QCOMPARE(level(), OverdueRule::Level::VeryLate);
    }

    // Bound again later, a unit let go is not taken for alarmed.
    void alarmTimeGoesWithTheBinding() {
        alarmAtTen();
        runTask(store().unassignUnit(S("u1")));
        QVERIFY(!store().findUnit(S("u1"))->alarmedAt);

        // The incident is already active, so joining it counts as an alarm now; the clock still
        // stands at 10:00.
        runTask(store().assignAdditionalUnits({S("u1")}, S("a")));
        QCOMPARE(store().findUnit(S("u1"))->alarmedAt, std::optional(at(10, 0))); // a follow-up alarm
        Incident a = *store().findIncident(S("a"));
        // The second way to let a unit go: the incident is saved without it. The alarm time must
        // vanish here as well.
        a.assignedUnits.clear();
        runTask(store().saveIncident(a));
        QVERIFY(!store().findUnit(S("u1"))->alarmedAt);
        // 10:05, well past the 2 minutes that would apply if the alarm time had remained.
        advance(5min);
        QVERIFY(overdueLines().isEmpty());
    }

    void chimeWaitsForTheAnnouncement() {
        bool announcing = true;
        alarmAtTen();
        m_speech->playing = [&] { return announcing; };
        advance(2min);
        // The line does not wait for the announcement; just the chime is held back.
        QTRY_COMPARE(overdueLines().size(), 1);
        advance(3s);
        QCOMPARE(m_speech->chimes, 0);
        announcing = false;
        // One polling interval after the announcement ends is enough for the chime, and it sounds
        // once although it waited several seconds.
        advance(OverdueWatcher::kChimePoll, 100ms);
        QCOMPARE(m_speech->chimes, 1);
    }
};

QTEST_MAIN(TstOverdueWatch)
#include "tst_overdue_watch.moc"
