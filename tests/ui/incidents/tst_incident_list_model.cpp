// SPDX-License-Identifier: GPL-3.0-or-later
// The incident lists' model: a change of the store becomes the row-wise model
// changes it makes, with the bound units counted per incident.
#include "core/database/database_helper.h"
#include "core/state/incident_provider.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "ui/incidents/incident_list_filter.h"
#include "ui/incidents/incident_list_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Puts three incidents into a real IncidentProvider over a temporary database and checks what
// IncidentListModel and IncidentListFilter show of them. Each test builds its own Fixture, changes
// the store through the provider and calls settle() so that pending events are handled before the
// model is read again. Signal spies tell how a change arrived, while comparisons with the store
// and with a newly built model tell whether the rows are right.
struct Fixture {
    ManualClock clock{QDateTime(QDate(2025, 3, 8), QTime(9, 0))};
    TempDocuments docs;
    // Members are destroyed in reverse order, so the model goes before the store, the store before
    // the database and the database before its folder.
    DatabaseHelper db{docs.path()};
    std::unique_ptr<IncidentProvider> store;
    std::unique_ptr<IncidentListModel> model;

    Fixture() {
        db.initializeDatabase();
        store = std::make_unique<IncidentProvider>(db, nullptr, clock);
        // Units first: binding through an incident only marks existing units.
        const Unit hlf = makeUnit(QStringLiteral("HLF 1"), {.id = "u1"});
        const Unit dlk = makeUnit(QStringLiteral("DLK 1"), {.id = "u2"});
        const Unit rtw = makeUnit(QStringLiteral("RTW 1"), {.id = "u3"});
        for (const Unit& u : {hlf, dlk, rtw})
            runTask(store->saveUnit(u));
        // Two, one and no units: enough for a joined call sign list, a single unit and a zero
        // count, with c free to receive a unit later.
        const QList<QPair<const char*, QList<Unit>>> incidents{{"a", {hlf, dlk}}, {"b", {rtw}}, {"c", {}}};
        for (const auto& [id, units] : incidents) {
            Incident incident = makeIncident(QStringLiteral("2025-00%1").arg(QLatin1String(id)),
                                             QStringLiteral("B2"), {.id = QString::fromLatin1(id)});
            incident.assignedUnits = units;
            runTask(store->saveIncident(incident));
        }
        // Handles events left over from the saves before the model exists, so they cannot show up
        // in a test's spies.
        settle();
        model = std::make_unique<IncidentListModel>(*store);
    }
    void settle() { QCoreApplication::processEvents(); }
    // Tests look rows up by id because a row's position depends on the model's order; -1 means the
    // incident is not listed.
    int rowOf(const QString& id) const {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->rowAt(r).id == id)
                return r;
        return -1;
    }
};

} // namespace

class IncidentListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boundUnitsCounted() {
        Fixture f;
        QCOMPARE(f.model->rowCount(), 3);
        QCOMPARE(f.model->rowAt(f.rowOf("a")).boundUnits, 2);
        // Call signs are joined by line breaks, here HLF before DLK, so not alphabetically.
        QCOMPARE(f.model->rowAt(f.rowOf("a")).boundCallSigns, QStringLiteral("HLF 1\nDLK 1"));
        QCOMPARE(f.model->rowAt(f.rowOf("b")).boundUnits, 1);
        QCOMPARE(f.model->rowAt(f.rowOf("c")).boundUnits, 0);
    }

    // Each kind of change reaches the model as the rows it touches, never as a reset.
    void changesArriveRowByRow_data() {
        QTest::addColumn<QString>("change");
        // Counts rows covered by dataChanged, whereas the next two columns count signals.
        QTest::addColumn<int>("changedRows");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::newRow("speech request of a bound unit") << "speech" << 1 << 0 << 0;
        // u3 leaves b and joins c, so both incidents get a new unit count.
        QTest::newRow("unit moved to another incident") << "rebind" << 2 << 0 << 0;
        QTest::newRow("keyword of one incident") << "keyword" << 1 << 0 << 0;
        QTest::newRow("log line: nothing listed changes") << "log" << 0 << 0 << 0;
        QTest::newRow("new incident") << "add" << 0 << 1 << 0;
        QTest::newRow("incident deleted, its units freed") << "delete" << 0 << 0 << 1;
        QTest::newRow("incident taken for preparation") << "select" << 1 << 0 << 0;
    }
    void changesArriveRowByRow() {
        QFETCH(QString, change);
        QFETCH(int, changedRows);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        Fixture f;
        // The spies are attached after the fixture is complete, so its own setup is not counted.
        QSignalSpy changed(f.model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy insertedSpy(f.model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(f.model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(f.model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy layout(f.model.get(), &QAbstractItemModel::layoutChanged);
        IncidentProvider& s = *f.store;
        if (change == QLatin1String("speech"))
            runTask(s.updateUnitFmsStatus(QStringLiteral("u3"), FmsStatus::Status5RequestSpeak));
        else if (change == QLatin1String("rebind"))
            runTask(s.saveUnit(s.findUnit(QStringLiteral("u3"))->copyWith({.assignedIncidentId = "c"})));
        else if (change == QLatin1String("keyword"))
            runTask(s.saveIncident(s.findIncident("c")->copyWith({.keyword = QStringLiteral("THL")})));
        else if (change == QLatin1String("log"))
            runTask(s.addManualLogEntry(QStringLiteral("Lage"), QStringLiteral("a")));
        else if (change == QLatin1String("add"))
            runTask(
                s.saveIncident(makeIncident(QStringLiteral("2025-009"), QStringLiteral("B1"), {.id = "d"})));
        else if (change == QLatin1String("delete"))
            runTask(s.deleteIncident(QStringLiteral("b")));
        else if (change == QLatin1String("select"))
            s.selectIncidentForPreparation(s.findIncident(QStringLiteral("b")));
        f.settle();
        // dataChanged names its first and last row inclusively: one signal for rows 1 to 2 adds 2
        // - 1 + 1 = 2, the same as two signals for one row each. A row reported twice would count
        // twice and fail the test.
        int rows = 0;
        for (const QList<QVariant>& args : std::as_const(changed))
            rows += args[1].toModelIndex().row() - args[0].toModelIndex().row() + 1;
        QCOMPARE(rows, changedRows);
        QCOMPARE(static_cast<int>(insertedSpy.size()), inserted);
        QCOMPARE(static_cast<int>(removedSpy.size()), removed);
        // A reset or layout change would also leave correct rows behind, so only these spies can
        // tell it from a row-wise update.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(layout.size(), 0);
        QCOMPARE(f.model->rowCount(), static_cast<int>(s.incidents().size()));
        for (int r = 0; r < f.model->rowCount(); ++r)
            QCOMPARE(f.model->rowAt(r).boundUnits,
                     static_cast<int>(s.unitsOfIncident(f.model->rowAt(r).id).size()));
        if (change == QLatin1String("speech"))
            QVERIFY(f.model->rowAt(f.rowOf("b")).speechRequest);
        // Only the touched rows were looked at: they must hold what reading every record gives.
        const IncidentListModel fresh(s);
        QCOMPARE(f.model->rowCount(), fresh.rowCount());
        // Rows are paired by id, so the comparison covers their contents and not their order.
        for (int r = 0; r < fresh.rowCount(); ++r)
            QVERIFY2(f.model->rowAt(f.rowOf(fresh.rowAt(r).id)) == fresh.rowAt(r),
                     qPrintable(fresh.rowAt(r).id));
    }

    void filterKeepsStatesAndSearch() {
        Fixture f;
        // Gives c another status than a and b, which stay Dispatched, so the status filter has
        // something to drop.
        runTask(f.store->activateIncident(QStringLiteral("c")));
        f.settle();
        IncidentListFilter filter(*f.model);
        auto ids = [&] {
            QStringList out;
            for (int r = 0; r < filter.rowCount(); ++r)
                out.append(filter.rowAt(filter.index(r, 0)).id);
            return out;
        };
        QCOMPARE(ids(), (QStringList{"c", "b", "a"}));
        filter.setStatuses({IncidentStatus::Dispatched});
        QCOMPARE(ids(), (QStringList{"b", "a"}));
        // The search ignores outer blanks and case, and it matches bound call signs: DLK 1 belongs
        // to a.
        filter.setSearch(QStringLiteral("  dlk "));
        QCOMPARE(ids(), QStringList{"a"});
        // A push that binds the searched unit elsewhere moves the row out.
        runTask(f.store->saveUnit(
            f.store->findUnit(QStringLiteral("u2"))->copyWith({.assignedIncidentId = "b"})));
        // The status filter and the search both still apply: u2 now counts for b, so b matches and
        // a no longer does.
        f.settle();
        QCOMPARE(ids(), QStringList{"b"});
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here as well.
QTEST_MAIN(IncidentListModelTest)
#include "tst_incident_list_model.moc"
