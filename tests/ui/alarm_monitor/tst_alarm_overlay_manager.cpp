// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "ui/alarm_monitor/alarm_overlay_manager.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"

#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using namespace std::chrono_literals;

namespace {

// The inputs the monitor hands over, kept as one world the test edits.
struct World {
    // The order counts: cards are shown in the order of this list, not in the order of the alarms.
    QList<Incident> incidents;
    QList<Unit> units;

    // Adds a new unit each time and does not look for an existing one, so a test uses each call
    // sign once.
    void bind(const QString& callsign, const QString& incidentId) {
        units.append(test::makeUnit(callsign, {.incidentId = incidentId}));
    }
    // The unit stays in the list and loses only its incident, as one that has been freed for other
    // work.
    void release(const QString& callsign) {
        for (Unit& u : units)
            if (u.callsign == callsign)
                u.assignedIncidentId.reset();
    }
    // Changes the record in place, so its position in the list stays the same. An unknown id
    // changes nothing.
    void setStatus(const QString& id, IncidentStatus s) {
        for (Incident& i : incidents)
            if (i.id == id)
                i.status = s;
    }
};

QStringList ids(const QList<Incident>& incidents) {
    QStringList out;
    for (const Incident& i : incidents)
        out.append(i.id);
    return out;
}

} // namespace

// The tests hand complete lists to update() and move a manual clock. Two results are told apart
// throughout: shownAlarmIds() holds the alarms whose 90 s are still running, in the order they
// were raised, while cardIncidents() holds what is to be drawn, which is active incidents only, at
// most four, in list order. The remembered unit count of each incident decides whether a later
// update is a new alarm.
class TestAlarmOverlayManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newAlarmShowsForNinetySeconds() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        // Counts the signals, to show that an update without news does not announce a change.
        QSignalSpy spy(&m, &AlarmOverlayManager::cardsChanged);
        World w;
        w.incidents = {test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active}),
                       test::incidentWithId(QStringLiteral("prep"))};
        w.bind(QStringLiteral("HLF 1"), QStringLiteral("a"));
        w.bind(QStringLiteral("DLK"), QStringLiteral("a"));
        w.bind(QStringLiteral("RTW"), QStringLiteral("prep"));

        m.update(w.incidents, w.units);
        QCOMPARE(m.shownAlarmIds(), QStringList{QStringLiteral("a")});
        QCOMPARE(m.knownUnitCount(QStringLiteral("a")), 2);
        QVERIFY(!m.knownUnitCount(QStringLiteral("prep"))); // not active: never alarmed
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m.unitsOf(QStringLiteral("a")).size(), 2);

        // The same inputs again (the one-second redraw) change nothing.
        m.update(w.incidents, w.units);
        QCOMPARE(spy.count(), 1);

        // The card stands at 89.999 s and is gone at exactly 90 s.
        clock.advance(89'999ms);
        QCOMPARE(ids(m.cardIncidents()), QStringList{QStringLiteral("a")});
        clock.advance(1ms);
        QVERIFY(m.shownAlarmIds().isEmpty());
        QVERIFY(m.cardIncidents().isEmpty());
        QVERIFY(!m.hasDismissTimer(QStringLiteral("a")));
        // The count outlives the card. Without it the next update with the same two units would
        // look like a new alarm.
        QCOMPARE(m.knownUnitCount(QStringLiteral("a")), 2);
        // One signal for raising the card and one for its dismissal; the repeated update in
        // between added none.
        QCOMPARE(spy.count(), 2);

        // Hidden and unchanged: stays hidden.
        m.update(w.incidents, w.units);
        QVERIFY(m.shownAlarmIds().isEmpty());
    }

    void activeIncidentWithoutUnitsRaisesCard() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        m.update({test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active})}, {});
        QCOMPARE(m.shownAlarmIds(), QStringList{QStringLiteral("a")});
        // Becoming active is enough for an alarm. The count of 0 is recorded like any other.
        QCOMPARE(m.knownUnitCount(QStringLiteral("a")), 0);
        QVERIFY(m.unitsOf(QStringLiteral("a")).isEmpty());
    }

    void followUpWhileShownRestartsTimer() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        World w;
        w.incidents = {test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active})};
        w.bind(QStringLiteral("HLF 1"), QStringLiteral("a"));
        m.update(w.incidents, w.units);

        clock.advance(60s);
        // The count rises from 1 to 2, which makes this a follow-up. The 90 s start again at 60 s,
        // so the end moves from 90 s to 150 s.
        w.bind(QStringLiteral("DLK"), QStringLiteral("a"));
        m.update(w.incidents, w.units);
        QCOMPARE(m.knownUnitCount(QStringLiteral("a")), 2);
        QCOMPARE(clock.pendingTimers(), 1); // the old timer is gone, not doubled

        clock.advance(89s); // 149 s after the first alarm, 89 s after the follow-up
        QCOMPARE(m.shownAlarmIds(), QStringList{QStringLiteral("a")});
        clock.advance(1s);
        QVERIFY(m.shownAlarmIds().isEmpty());
    }

    void followUpWhileHiddenShowsAgain() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        World w;
        w.incidents = {test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active})};
        w.bind(QStringLiteral("HLF 1"), QStringLiteral("a"));
        m.update(w.incidents, w.units);
        clock.advance(90s);
        QVERIFY(m.shownAlarmIds().isEmpty());

        // The remembered count is 1, and two units are more than that, so the hidden card returns.
        w.bind(QStringLiteral("DLK"), QStringLiteral("a"));
        m.update(w.incidents, w.units);
        QCOMPARE(m.shownAlarmIds(), QStringList{QStringLiteral("a")});
        QCOMPARE(m.knownUnitCount(QStringLiteral("a")), 2);
        // A card shown again gets the full 90 s, counted from the follow-up.
        clock.advance(90s);
        QVERIFY(m.shownAlarmIds().isEmpty());
    }

    void releaseThenBindRaisesNoCard() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        World w;
        w.incidents = {test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active})};
        w.bind(QStringLiteral("HLF 1"), QStringLiteral("a"));
        w.bind(QStringLiteral("DLK"), QStringLiteral("a"));
        m.update(w.incidents, w.units);
        clock.advance(90s);

        // Leaves one unit bound while the remembered count stays at 2.
        w.release(QStringLiteral("DLK"));
        m.update(w.incidents, w.units);
        QCOMPARE(m.knownUnitCount(QStringLiteral("a")), 2); // a drop is not recorded
        // Back to two bound units, but two is not more than the remembered 2, so the new unit RTW
        // raises no card.
        w.bind(QStringLiteral("RTW"), QStringLiteral("a"));
        m.update(w.incidents, w.units);
        QVERIFY(m.shownAlarmIds().isEmpty());
        // Only more units than ever before raise it again.
        w.bind(QStringLiteral("ELW"), QStringLiteral("a"));
        m.update(w.incidents, w.units);
        // ELW makes three bound units (HLF 1, RTW, ELW), the first time the count exceeds 2.
        QCOMPARE(m.shownAlarmIds(), QStringList{QStringLiteral("a")});
    }

    void atMostFourCardsAndClosingRemovesAtOnce() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        World w;
        for (const char* id : {"1", "2", "3", "4", "5"})
            w.incidents.append(
                test::incidentWithId(QString::fromLatin1(id), {.status = IncidentStatus::Active}));
        m.update(w.incidents, w.units);
        // The limit of four applies to drawing only; the fifth alarm is raised and timed like the
        // others.
        QCOMPARE(m.shownAlarmIds().size(), 5);
        QCOMPARE(ids(m.cardIncidents()), (QStringList{"1", "2", "3", "4"}));

        clock.advance(10s);
        // Closing "2" frees a place at once, and "5", which was waiting, moves up into it.
        w.setStatus(QStringLiteral("2"), IncidentStatus::Closed);
        m.update(w.incidents, w.units);
        QCOMPARE(ids(m.cardIncidents()), (QStringList{"1", "3", "4", "5"}));
        // The closed one leaves the ids only when its timer fires.
        QVERIFY(m.shownAlarmIds().contains(QStringLiteral("2")));
        // 10 s + 80 s = 90 s after all five were raised. This includes "5": its time ran from the
        // alarm, not from when its card first had room.
        clock.advance(80s);
        QVERIFY(m.shownAlarmIds().isEmpty());
    }

    void cardOrderFollowsIncidentList() {
        test::ManualClock clock;
        AlarmOverlayManager m(clock);
        // Only "b" is known at first, so it is raised 5 s before "a", although "a" stands first in
        // the later list.
        m.update({test::incidentWithId(QStringLiteral("b"), {.status = IncidentStatus::Active})}, {});
        clock.advance(5s);
        const QList<Incident> both{
            test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active}),
            test::incidentWithId(QStringLiteral("b"), {.status = IncidentStatus::Active})};
        m.update(both, {});
        QCOMPARE(m.shownAlarmIds(), (QStringList{"b", "a"}));
        QCOMPARE(ids(m.cardIncidents()), (QStringList{"a", "b"}));
    }

    // The inner block ends the manager while the clock lives on. A timer left in the clock would
    // later call into a destroyed object.
    void destructionCancelsTimers() {
        test::ManualClock clock;
        {
            AlarmOverlayManager m(clock);
            m.update({test::incidentWithId(QStringLiteral("a"), {.status = IncidentStatus::Active}),
                      test::incidentWithId(QStringLiteral("b"), {.status = IncidentStatus::Active})},
                     {});
            QCOMPARE(clock.pendingTimers(), 2);
        }
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // One card is at most 900 wide and centred: (1872 - 900) / 2 = 486. Two share the width with a
    // gap of 20: (1020 - 20) / 2 = 500. From three on the grid is two by two with gaps of 16:
    // (1016 - 16) / 2 = 500 wide and (816 - 16) / 2 = 400 high.
    void cardLayouts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QList<QRectF>>("expected");
        QTest::newRow("one: centred, capped at 900")
            << 1 << QSizeF(1872, 1000) << QList<QRectF>{QRectF(486, 0, 900, 1000)};
        // Below the cap a single card takes the full width, so there is nothing left to centre.
        QTest::newRow("one in a narrow area")
            << 1 << QSizeF(600, 700) << QList<QRectF>{QRectF(0, 0, 600, 700)};
        QTest::newRow("two side by side")
            << 2 << QSizeF(1020, 800) << QList<QRectF>{QRectF(0, 0, 500, 800), QRectF(520, 0, 500, 800)};
        // The third card starts the second row at 400 + 16 = 416 and keeps its cell size; it is
        // not stretched over the empty cell.
        QTest::newRow("three: fourth cell empty")
            << 3 << QSizeF(1016, 816)
            << QList<QRectF>{QRectF(0, 0, 500, 400), QRectF(516, 0, 500, 400), QRectF(0, 416, 500, 400)};
        // The layout limits itself to four cells, whatever count it is given.
        QTest::newRow("five: first four")
            << 5 << QSizeF(1016, 816)
            << QList<QRectF>{QRectF(0, 0, 500, 400), QRectF(516, 0, 500, 400), QRectF(0, 416, 500, 400),
                             QRectF(516, 416, 500, 400)};
        QTest::newRow("none") << 0 << QSizeF(1016, 816) << QList<QRectF>{};
    }
    void cardLayouts() {
        QFETCH(int, count);
        QFETCH(QSizeF, area);
        QFETCH(QList<QRectF>, expected);
        // The area starts at (0, 0), so the expected rectangles are plain offsets. The function is
        // static and needs no overlay widget.
        QCOMPARE(AlarmOverlayView::layoutCards(count, QRectF(QPointF(0, 0), area)), expected);
    }
};

QTEST_MAIN(TestAlarmOverlayManager)
#include "tst_alarm_overlay_manager.moc"
