// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/unit_status_rules.h"
#include "support/record_builders.h"

#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

// Checks how a unit's status and its incident assignment together decide whether it is busy, free
// or holding an incident, and which accent colour the status gets. facts runs once per row of
// facts_data, which pairs each status with a bound and an unbound unit, while the last slot
// filters a mixed list through holdingIncident.
class TestUnitStatusRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QColor>("accent");
        const QColor green(0xFF2ECC71), yellow(0xFFF1C40F), red(0xFFE74C3C);
        // Indexed by index(s), not by the status number: status 3 has index 2 and gets the first
        // yellow. A new status needs an entry here, or the lookup reads past the end.
        const QColor accents[] = {green, green, yellow, yellow, yellow, red};
        for (const FmsStatus s : kAllFmsStatuses) {
            const int n = statusNumber(s);
            const bool onIncident = n >= 3;
            QTest::addRow("status %d, bound", n)
                << index(s) << true << onIncident << false << accents[index(s)];
            QTest::addRow("status %d, unbound", n)
                << index(s) << false << false << !onIncident << accents[index(s)];
        }
    }

    void facts() {
        QFETCH(int, status);
        QFETCH(bool, bound);
        const FmsStatus s = *fmsStatusFromIndex(status);
        const Unit u = makeUnit(
            QStringLiteral("HLF 1"),
            {.status = s, .incidentId = bound ? std::optional<QString>(QStringLiteral("i")) : std::nullopt});
        QTEST(UnitStatusRules::isBusy(u), "busy");
        QTEST(UnitStatusRules::isFree(u), "free");
        QTEST(UnitStatusRules::accent(s), "accent");
        // status holds the index here, so >= 2 means status number 3 and up, the same limit as for
        // isBusy.
        QCOMPARE(UnitStatusRules::holdingIncident({u}, QStringLiteral("i")).size(),
                 qsizetype(bound && status >= 2));
    }

    // An empty assignment is no assignment; another incident's units never hold this one.
    void holdingIncidentOnlyCountsItsOwnBusyUnits() {
        const QList<Unit> units{
            makeUnit(QStringLiteral("A"),
                     {.id = "a", .status = FmsStatus::Status6OutOfService, .incidentId = "i"}),
            makeUnit(QStringLiteral("B"),
                     {.id = "b", .status = FmsStatus::Status1ReadyRadio, .incidentId = "i"}),
            makeUnit(QStringLiteral("C"),
                     {.id = "c", .status = FmsStatus::Status3Assigned, .incidentId = "j"}),
            makeUnit(QStringLiteral("D"), {.id = "d", .status = FmsStatus::Status4OnScene, .incidentId = ""}),
            makeUnit(QStringLiteral("E"),
                     {.id = "e", .status = FmsStatus::Status5RequestSpeak, .incidentId = "i"}),
        };
        QStringList ids;
        for (const Unit& u : UnitStatusRules::holdingIncident(units, QStringLiteral("i")))
            ids << u.id;
        // B is bound to i but in status 1, so it drops out.
        QCOMPARE(ids, QStringList({"a", "e"}));
        // D is on scene without an incident: neither busy nor free, so the two are not opposites.
        QVERIFY(!UnitStatusRules::isBusy(units[3]));
        QVERIFY(!UnitStatusRules::isFree(units[3]));
    }
};

// QColor needs no GUI application object.
QTEST_GUILESS_MAIN(TestUnitStatusRules)
#include "tst_unit_status_rules.moc"
