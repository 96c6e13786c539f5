// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/overdue_rule.h"
#include "core/model/status_age.h"
#include "core/model/unit_status_rules.h"
#include "support/record_builders.h"

#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {
const QDateTime kTen(QDate(2025, 3, 1), QTime(10, 0));
// Minutes may go past the hour: at(300) is 15:00.
QDateTime at(int minutes, int seconds = 0) {
    return kTen.addSecs(minutes * 60 + seconds);
}
// Alarmed at 10:00 in status 2 (set at 8:00), or in `status` since 10:00.
Unit unitIn(FmsStatus status) {
    // Ready units have held their status since 8:00 and were alarmed at 10:00. The others were
    // alarmed at 9:59 and changed status at 10:00. The different times show which one a rule
    // counts from: status 4 is due from the change to status 3, not from the alarm.
    const bool alarmedOnly = UnitStatusRules::isReady(status);
    return makeUnit(QStringLiteral("HLF 1"), {.status = status,
                                              .since = alarmedOnly ? kTen.addSecs(-7200) : kTen,
                                              .incidentId = QStringLiteral("i"),
                                              .alarmedAt = alarmedOnly ? kTen : kTen.addSecs(-60)});
}
} // namespace

class TestOverdueRule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusAgeTexts_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("just set") << 0 << "seit 0 min";
        QTest::newRow("59 s") << 59 << "seit 0 min";
        QTest::newRow("one minute") << 60 << "seit 1 min";
        QTest::newRow("59 min 59 s") << 3599 << "seit 59 min";
        QTest::newRow("one hour") << 3600 << "seit 1 h";
        QTest::newRow("1 h 5 min") << 3900 << "seit 1 h 5 min";
        // A status time 30 s in the future, as from a clock that runs ahead, is shown as 0 and
        // never as a negative age.
        QTest::newRow("ahead of the clock") << -30 << "seit 0 min";
    }

    void statusAgeTexts() {
        QFETCH(int, seconds);
        QTEST(StatusAge::text(kTen, kTen.addSecs(seconds)), "text");
        // The text holds until the next change and changes there.
        const QDateTime now = kTen.addSecs(seconds);
        // For an age of 59 s the next change is at 60 s: one millisecond before it the text is
        // still "seit 0 min", at it "seit 1 min".
        const QDateTime next = StatusAge::nextChange(kTen, now);
        QVERIFY(next > now);
        QCOMPARE(StatusAge::text(kTen, next.addMSecs(-1)), StatusAge::text(kTen, now));
        QVERIFY(StatusAge::text(kTen, next) != StatusAge::text(kTen, now));
    }

    void statusAgeLabel() {
        QCOMPARE(StatusAge::label(FmsStatus::Status3Assigned, kTen, at(4)), QStringLiteral("S3 seit 4 min"));
    }

    // Defaults: status 3 two minutes after the alarm, status 4 ten after status 3.
    void levels_data() {
        QTest::addColumn<int>("status");
        // Minutes allowed without radio contact.
        QTest::addColumn<int>("radioMinutes"); // 0: off
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("level");
        const int none = int(OverdueRule::Level::None), late = int(OverdueRule::Level::Late),
                  veryLate = int(OverdueRule::Level::VeryLate);
        const int s1 = index(FmsStatus::Status1ReadyRadio), s2 = index(FmsStatus::Status2ReadyStation),
                  s3 = index(FmsStatus::Status3Assigned), s4 = index(FmsStatus::Status4OnScene),
                  s6 = index(FmsStatus::Status6OutOfService);
        // A limit counts as passed at the exact second: 10:01:59 is in time, 10:02:00 is late, and
        // twice the limit, 10:04:00, is very late.
        QTest::newRow("alarmed, 10:01:59") << s2 << 0 << at(1, 59) << none;
        QTest::newRow("alarmed, 10:02:00") << s2 << 0 << at(2) << late;
        QTest::newRow("alarmed in status 1, 10:02:00") << s1 << 0 << at(2) << late;
        QTest::newRow("alarmed, 10:03:59") << s2 << 0 << at(3, 59) << late;
        QTest::newRow("alarmed, 10:04:00: twice the time") << s2 << 0 << at(4) << veryLate;
        QTest::newRow("status 3, 10:09:59") << s3 << 0 << at(9, 59) << none;
        QTest::newRow("status 3, 10:10") << s3 << 0 << at(10) << late;
        QTest::newRow("status 3, 10:20") << s3 << 0 << at(20) << veryLate;
        // Five hours in status 4 are no delay as long as radio contact is not watched.
        QTest::newRow("status 4, no time after it") << s4 << 0 << at(300) << none;
        QTest::newRow("status 4, radio 15, 10:15") << s4 << 15 << at(15) << late;
        QTest::newRow("status 4, radio 15, 10:14:59") << s4 << 15 << at(14, 59) << none;
        QTest::newRow("status 6, radio 15, 10:30") << s6 << 15 << at(30) << veryLate;
        // Two limits run at once here, 5 minutes for the radio and 10 for status 4. The earlier
        // one sets the level.
        QTest::newRow("status 3, radio 5 comes before status 4") << s3 << 5 << at(5) << late;
        // A radio limit of 1 minute would be over by 10:01:59, but in status 2 only the two
        // minutes after the alarm count.
        QTest::newRow("status 2, radio watched only from status 3") << s2 << 1 << at(1, 59) << none;
    }

    void levels() {
        QFETCH(int, status);
        QFETCH(int, radioMinutes);
        QFETCH(QDateTime, now);
        ExpectedTimes times;
        // With 0 the default is left as it is, in which radio contact is not watched.
        if (radioMinutes > 0)
            times.radioContact = radioMinutes;
        const OverdueRule rule(times);
        const Unit u = unitIn(*fmsStatusFromIndex(status));
        // The enum is compared as an int because the column holds one.
        QTEST(int(rule.level(u, now)), "level");
        // The mark changes exactly where the rule says it next does.
        if (const auto next = rule.nextChange(u, now)) {
            QVERIFY(*next > now);
            QCOMPARE(rule.level(u, next->addMSecs(-1)), rule.level(u, now));
            QVERIFY(rule.level(u, *next) != rule.level(u, now));
        } else {
            // No next change means that the level holds for good; a day later stands for that.
            QCOMPARE(rule.level(u, now.addDays(1)), rule.level(u, now));
        }
    }

    void noWatch() {
        const Unit alarmed = unitIn(FmsStatus::Status2ReadyStation);
        // Each copy breaks one condition of the watch: no alarm time, no incident, or a status
        // newer than the alarm. An hour after the alarm the intact unit would be very late, so
        // None can only come from the broken condition.
        Unit notAlarmed = alarmed, unbound = alarmed, backInTwo = alarmed;
        notAlarmed.alarmedAt.reset();
        unbound.assignedIncidentId.reset();
        backInTwo.statusTimestamp = at(1); // went 3, then 2 again after the alarm
        for (const Unit& u : {notAlarmed, unbound, backInTwo})
            QCOMPARE(OverdueRule().level(u, at(60)), OverdueRule::Level::None);
    }

    void switchedOff() {
        // An empty limit switches its watch off. Both are emptied explicitly, since a field left
        // out would keep its default.
        const OverdueRule rule({.status3AfterAlarm = std::nullopt, .status4AfterStatus3 = std::nullopt});
        QCOMPARE(rule.level(unitIn(FmsStatus::Status2ReadyStation), at(60)), OverdueRule::Level::None);
        QCOMPARE(rule.level(unitIn(FmsStatus::Status3Assigned), at(60)), OverdueRule::Level::None);
        // With nothing to watch there is no moment at which a display would have to be refreshed.
        QVERIFY(!rule.nextChange(unitIn(FmsStatus::Status3Assigned), at(0)));
    }

    void logLines() {
        const QString c = QStringLiteral("HLF 1");
        using K = OverdueRule::Kind;
        // The minutes in the text are those handed in; the time beside them does not appear in the
        // line.
        QCOMPARE(OverdueRule::logLine(c, {K::Status3, kTen, 2}),
                 QStringLiteral("HLF 1: Status 3 überfällig (2 min nach Alarm)"));
        QCOMPARE(OverdueRule::logLine(c, {K::Status4, kTen, 10}),
                 QStringLiteral("HLF 1: Status 4 überfällig (10 min nach Status 3)"));
        QCOMPARE(OverdueRule::logLine(c, {K::RadioContact, kTen, 15}),
                 QStringLiteral("HLF 1: kein Funkkontakt seit 15 min"));
        // Stored names must lead back to the same kind, or history entries could not be recognised
        // when read again.
        for (K k : {K::Status3, K::Status4, K::RadioContact})
            QCOMPARE(OverdueRule::kindFromHistoryName(OverdueRule::historyName(k)), k);
        // A name that belongs to none of the kinds gives no value instead of some default kind.
        QVERIFY(!OverdueRule::kindFromHistoryName(QStringLiteral("alarm")));
    }
};

// These tests only calculate with values, so they run without an application object.
QTEST_APPLESS_MAIN(TestOverdueRule)
#include "tst_overdue_rule.moc"
