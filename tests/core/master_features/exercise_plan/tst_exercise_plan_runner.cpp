// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/exercise_plan/exercise_plan_entries.h"
#include "core/master_features/exercise_plan/exercise_plan_runner.h"
#include "support/manual_clock.h"

#include <QtTest>

using namespace talvorn;
using namespace std::chrono_literals;

namespace {

// The clock starts at 14:00:00.
QDateTime at(int h, int m, int s = 0) {
    // The date has to be the day the manual clock starts on; otherwise the planned times would
    // already be past or out of reach.
    return QDateTime(QDate(2024, 5, 6), QTime(h, m, s));
}

struct Launch {
    QString incidentId;
    // The clock's time when the launch callback ran, not the planned time, so a test can see a
    // delay.
    QDateTime at;
};

// A runner on a manual clock whose launches are recorded, each "playing" its
// announcement for a given time.
struct Bench {
    test::ManualClock clock;
    QList<Launch> launches;
    QStringList notices;
    // Invalid until the first launch, which counts as nothing playing. With an announcement of 0 s
    // it equals the launch time and the "still playing" test is false at once.
    QDateTime playingUntil;
    std::chrono::seconds announcement{0};
    QStringList late;    // "id: reason"
    QStringList skipped; // "id: reason"
    // Declared after all the fields its callbacks write to: members are built in this order and
    // destroyed in reverse, so the runner never outlives the lists and the clock it uses.
    ExercisePlanRunner runner{clock,
                              {[this](QString id) -> QCoro::Task<> {
                                   launches.append({id, clock.now()});
                                   playingUntil = clock.now().addSecs(announcement.count());
                                   co_return;
                               },
                               [this] { return playingUntil.isValid() && clock.now() < playingUntil; },
                               [this](const QString& id) { notices.append(id); },
                               [this](const QString& id, const QDateTime&, const QString& reason) {
                                   late.append(id + ": " + reason);
                               },
                               [this](const QString& id, const QDateTime&, const QString& reason) {
                                   skipped.append(id + ": " + reason);
                               }}};

    // Moves the clock in steps, letting the event loop deliver what became due.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = 50ms) {
        // The last step is cut to what remains, so the clock lands exactly on the requested time.
        // For 4 min less 1 ms in steps of 1 s that is 239 full steps and one of 999 ms.
        for (auto done = 0ms; done < by; done += step) {
            clock.advance(std::min(step, by - done));
            QCoreApplication::processEvents();
            // A second round can deliver what the first one set off, before the clock moves again
            // and the recorded launch time would be a step too late.
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

// Each test builds its own Bench, starts a plan of id and time pairs, moves the clock and compares
// the recorded launches, notices and reasons. Launches are awaited with QTRY_COMPARE because they
// run as coroutines; checks that nothing was launched come straight after advance().
class TstExercisePlanRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void launchesAtItsMinuteAndNotBefore() {
        Bench b;
        b.runner.start({{"a", at(14, 5)}}, false);
        // Stops at 14:03:59.999, a millisecond short of the notice, which comes one minute before
        // the launch.
        b.advance(4min - 1ms, 1s);
        QVERIFY(b.notices.isEmpty());
        b.advance(1ms);
        QCOMPARE(b.notices, QStringList({"a"}));
        // The same edge for the launch itself: the clock stands at 14:04:59.999.
        b.advance(1min - 1ms, 1s);
        QVERIFY(b.launches.isEmpty());
        b.advance(1ms);
        QTRY_COMPARE(b.launches.size(), 1);
        QCOMPARE(b.launches[0].incidentId, QStringLiteral("a"));
        QCOMPARE(b.launches[0].at, at(14, 5));
        // Ten more minutes must repeat neither the launch nor the notice.
        b.advance(10min, 10s);
        QCOMPARE(b.launches.size(), 1);
        QCOMPARE(b.notices.size(), 1);
    }

    // Passed while the program was closed: shown as overdue, never launched.
    void timesPastAtStartAreNotLaunched() {
        Bench b;
        // The edge lies at the start time itself: 14:00 is equal to the clock and is still
        // launched, 13:59 is not.
        b.runner.start({{"past", at(13, 59)}, {"now", at(14, 0)}, {"later", at(14, 2)}}, false);
        b.advance(1h, 10s);
        QTRY_COMPARE(b.launches.size(), 2);
        QCOMPARE(b.launches[0].incidentId, QStringLiteral("now"));
        QCOMPARE(b.launches[1].incidentId, QStringLiteral("later"));
    }

    void pauseHoldsThePlan() {
        Bench b;
        b.runner.start({{"a", at(14, 3)}, {"b", at(14, 10)}}, false);
        b.runner.setPaused(true);
        // Takes the clock to 14:05, beyond the time of "a", which would have had its notice at
        // 14:02 and its launch at 14:03.
        b.advance(5min, 10s);
        QVERIFY(b.launches.isEmpty());
        QVERIFY(b.notices.isEmpty());
        b.runner.setPaused(false); // "a" passed meanwhile: overdue
        b.advance(5min, 10s);
        QTRY_COMPARE(b.launches.size(), 1);
        QCOMPARE(b.launches[0].incidentId, QStringLiteral("b"));
        QCOMPARE(b.launches[0].at, at(14, 10));
        // Only "b" is announced; resuming does not make up for the notice "a" missed.
        QCOMPARE(b.notices, QStringList({"b"}));
    }

    // Two at one minute: the second waits for the first announcement to end,
    // also a long one, but not for ever; it is logged as late, with why.
    void twoAtOneMinuteOneAfterTheOther_data() {
        QTest::addColumn<int>("announcementSeconds");
        QTest::addColumn<int>("secondAfter");
        QTest::newRow("12 s announcement") << 12 << 12;
        QTest::newRow("90 s announcement") << 90 << 90;
        // An announcement of 600 s outlasts the runner's patience: the second launch is expected
        // about 190 s after the first, while the first is still playing.
        QTest::newRow("endless announcement") << 600 << 190;
    }
    void twoAtOneMinuteOneAfterTheOther() {
        QFETCH(int, announcementSeconds);
        QFETCH(int, secondAfter);
        Bench b;
        b.announcement = std::chrono::seconds(announcementSeconds);
        b.runner.start({{"first", at(14, 1)}, {"second", at(14, 1)}}, false);
        b.advance(1min);
        QTRY_COMPARE(b.launches.size(), 1);
        // Brackets the second launch by 300 ms on either side. With 12 s there is still one launch
        // at 11.7 s and there are two by 12.3 s.
        b.advance(std::chrono::seconds(secondAfter) - 300ms);
        QCOMPARE(b.launches.size(), 1);
        b.advance(600ms);
        QTRY_COMPARE(b.launches.size(), 2);
        QCOMPARE(b.launches[1].incidentId, QStringLiteral("second"));
        QVERIFY(b.launches[1].at >= at(14, 1, secondAfter));
        // Only the second is reported; the first ran at its minute.
        QCOMPARE(b.late.size(), 1);
        QVERIFY2(b.late[0].startsWith("second: hinter der laufenden Durchsage"), qPrintable(b.late[0]));
    }

    // The clock set forward, or a computer asleep: the times passed meanwhile
    // are overdue, not fired in a burst; the next one comes at its minute
    // with its notice.
    void timesJumpedOverAreOverdue_data() {
        QTest::addColumn<bool>("sleeps");
        QTest::newRow("clock set forward") << false;
        QTest::newRow("computer asleep") << true;
    }
    void timesJumpedOverAreOverdue() {
        QFETCH(bool, sleeps);
        Bench b;
        // After one minute and the jump of nine the clock reads 14:10. "a" and "b" are then past,
        // while "c" still has its notice at 14:11 ahead of it.
        b.runner.start({{"a", at(14, 3)}, {"b", at(14, 5)}, {"c", at(14, 12)}}, false);
        b.advance(1min, 1s);
        if (sleeps)
            b.clock.sleep(9min);
        else
            b.clock.jump(9min);
        // Lets the runner wake up after the jump and find the times it missed.
        b.advance(2s, 100ms);
        QVERIFY(b.launches.isEmpty());
        QCOMPARE(b.skipped.size(), 2);
        // The prefix ends after the digit 5, which fits a jump of 540 s and leaves the following
        // digits open.
        QVERIFY2(b.skipped[0].startsWith("a: die Uhr sprang um 5"), qPrintable(b.skipped[0]));
        QVERIFY(b.skipped[1].startsWith("b: die Uhr sprang"));
        // Two seconds were used up above, so this ends exactly at 14:12.
        b.advance(2min - 2s, 1s);
        QCOMPARE(b.notices, QStringList({"c"}));
        QTRY_COMPARE(b.launches.size(), 1);
        QCOMPARE(b.launches[0].incidentId, QStringLiteral("c"));
        QCOMPARE(b.launches[0].at, at(14, 12));
        // A time jumped over is reported as skipped, not as late; late is for launches that do
        // happen.
        QVERIFY(b.late.isEmpty());
    }

    // Deleted or launched by hand while waiting its turn: not launched.
    void leftThePlanWhileWaiting() {
        Bench b;
        b.announcement = 20s;
        b.runner.start({{"first", at(14, 1)}, {"second", at(14, 1)}}, false);
        b.advance(1min);
        QTRY_COMPARE(b.launches.size(), 1);
        // At 14:01 the first announcement has 20 s to run and "second" is waiting behind it. The
        // minute that follows covers the end of the announcement, when its turn would have come.
        b.runner.setPlan({});
        b.advance(1min);
        QCOMPARE(b.launches.size(), 1);
    }

    void movedToALaterMinute() {
        Bench b;
        b.runner.start({{"a", at(14, 2)}}, false);
        b.advance(1min);
        // The same id with a new time replaces the old one. The clock then passes 14:02 without a
        // launch and reaches 14:04 only with the last advance.
        b.runner.setPlan({{"a", at(14, 4)}});
        b.advance(2min);
        QVERIFY(b.launches.isEmpty());
        b.advance(1min);
        QTRY_COMPARE(b.launches.size(), 1);
        QCOMPARE(b.launches[0].at, at(14, 4));
    }

    // What the windows show per planned incident, at 14:00:00.
    void entriesCountDown_data() {
        QTest::addColumn<QDateTime>("planned");
        QTest::addColumn<QString>("when");
        QTest::newRow("later") << at(14, 12, 30) << "in 12:30 min";
        QTest::newRow("within the second") << at(14, 0, 1) << "in 0:01 min";
        // From one hour on, hours are shown and the unit changes: 14:00 to 16:05 gives 2:05:00 h.
        QTest::newRow("hours") << at(16, 5) << "in 2:05:00 h";
        QTest::newRow("the minute itself") << at(14, 0) << "jetzt";
        QTest::newRow("a minute ago") << at(13, 59) << QString::fromUtf8("überfällig");
    }
    void entriesCountDown() {
        QFETCH(QDateTime, planned);
        QFETCH(QString, when);
        Incident prepared;
        prepared.id = "a";
        prepared.incidentNumber = "2024-001";
        Incident running = prepared;
        running.id = "b";
        running.status = IncidentStatus::Active;
        // Three ids are planned for the same time, but "b" is already active and "gone" has no
        // incident, so only "a" yields an entry. The prepared incident keeps its default status,
        // which therefore has to count as in preparation.
        const auto entries = exercisePlanEntries({{"a", planned}, {"b", planned}, {"gone", planned}},
                                                 {prepared, running}, at(14, 0));
        QCOMPARE(entries.size(), 1); // only what is still in preparation
        QCOMPARE(entries[0].incidentNumber, QStringLiteral("2024-001"));
        QCOMPARE(entries[0].when, when);
    }
};

QTEST_GUILESS_MAIN(TstExercisePlanRunner)
#include "tst_exercise_plan_runner.moc"
