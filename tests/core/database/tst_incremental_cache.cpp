// SPDX-License-Identifier: GPL-3.0-or-later
// The caches a write updates in place must equal what a full read of the file
// gives: after long random runs of every write, and after writes that fail.
#include "core/database/database_helper.h"
#include "core/database/sqlite_connection.h"
#include "support/temp_documents.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using namespace talvorn;

namespace {

// A small world, so that writes meet the same records again and again.
constexpr int kUnits = 8;
constexpr int kIncidents = 5;
constexpr int kChannels = 3;
constexpr int kLoops = 3;
constexpr int kLines = 40;

class RandomWrites {
public:
    RandomWrites(DatabaseHelper& db, quint32 seed) : m_db(db), m_random(seed) {}

    // One write chosen at random; its name, for the failure message.
    QString writeOne() {
        switch (pick(14)) {
        case 0:
        case 1:
            m_db.saveUnit(randomUnit());
            return QStringLiteral("saveUnit");
        case 2:
            m_db.deleteUnit(unitId());
            return QStringLiteral("deleteUnit");
        case 3:
        case 4:
            m_db.saveIncident(randomIncident());
            return QStringLiteral("saveIncident");
        case 5:
            m_db.deleteIncident(incidentId());
            return QStringLiteral("deleteIncident");
        case 6:
            m_db.clearTimelineForIncident(incidentId());
            return QStringLiteral("clearTimelineForIncident");
        case 7:
        case 8:
            saveLine();
            return QStringLiteral("saveTimelineEntry");
        case 9:
            if (pick(3) == 0)
                m_db.deleteRadioChannel(channelId());
            else
                m_db.saveRadioChannel(RadioChannel{channelId(), text("Kanal"), maybe(incidentId())});
            return QStringLiteral("save/deleteRadioChannel");
        case 10:
            if (pick(3) == 0)
                m_db.deleteAlarmLoop(loopId());
            else
                m_db.saveAlarmLoop(
                    AlarmLoop{loopId(), text("Schleife"), text("Bemerkung"), {unitId(), unitId()}});
            return QStringLiteral("save/deleteAlarmLoop");
        case 11:
            m_db.saveSetting(QStringLiteral("key_%1").arg(pick(4)), text("Wert"));
            return QStringLiteral("saveSetting");
        case 12:
            if (pick(3) == 0)
                m_db.removePlannedAlarm(incidentId());
            else // fails for an incident that is not in the file
                m_db.savePlannedAlarm({incidentId(), time()});
            return QStringLiteral("save/removePlannedAlarm");
        default: {
            // Status changes and closings write several tables in one transaction.
            m_db.inOneTransaction([&] {
                for (int n = 1 + pick(4); n > 0; --n)
                    writeOne();
            });
            return QStringLiteral("inOneTransaction");
        }
        }
    }

private:
    int pick(int n) { return static_cast<int>(m_random.bounded(n)); }
    QString unitId() { return QStringLiteral("u%1").arg(pick(kUnits)); }
    QString incidentId() { return QStringLiteral("i%1").arg(pick(kIncidents)); }
    QString channelId() { return QStringLiteral("c%1").arg(pick(kChannels)); }
    QString loopId() { return QStringLiteral("l%1").arg(pick(kLoops)); }
    QString text(const char* stem) { return QString::fromUtf8(stem) + QStringLiteral(" %1").arg(pick(1000)); }
    std::optional<QString> maybe(const QString& value) {
        return pick(2) ? std::optional<QString>(value) : std::nullopt;
    }
    // Few distinct times, so that lines of one incident often share one.
    QDateTime time() {
        return QDateTime(QDate(2025, 3, 8), QTime(9, pick(4), 0, pick(2) * 500), Qt::LocalTime);
    }

    Unit randomUnit() {
        Unit u;
        u.id = unitId();
        u.callsign = text("Florian");
        u.vehicleType = QStringLiteral("HLF");
        u.currentStatus = *fmsStatusFromIndex(pick(6));
        u.statusTimestamp = time();
        u.assignedIncidentId = maybe(incidentId());
        u.latitude = pick(2) ? std::optional<double>(53.5 + pick(100) / 1000.0) : std::nullopt;
        u.strength = {pick(10), pick(3), pick(5)};
        return u;
    }

    Incident randomIncident() {
        Incident i;
        i.id = incidentId();
        i.incidentNumber = text("2025-");
        i.keyword = text("B");
        i.address = text("Hauptstraße");
        i.reporter = text("Anrufer");
        i.status = *incidentStatusFromName(pick(2) ? QStringLiteral("active") : QStringLiteral("closed"));
        i.radioChannelId = maybe(channelId());
        i.weatherWindDir = maybe(QStringLiteral("SW"));
        for (int n = pick(3); n > 0; --n) {
            Unit u;
            u.id = unitId();
            i.assignedUnits.append(u);
        }
        return i;
    }

    // A new line, or one written before again (maybe under another incident).
    // Lines of an incident that is not in the file fail on the foreign key.
    void saveLine() {
        m_db.saveTimelineEntry(
            TimelineEntry{QStringLiteral("%1").arg(pick(kLines)), incidentId(), time(), text("Zeile")});
    }

    DatabaseHelper& m_db;
    QRandomGenerator m_random;
};

} // namespace

class TestIncrementalCache : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDocuments> m_docs;

    // The caches of `db` against a full read of its file.
    void compareWithFullRead(const DatabaseHelper& db, const QString& step) {
        DatabaseHelper fresh(m_docs->path());
        fresh.initializeDatabase();
        const QByteArray where = step.toUtf8();
        QVERIFY2(db.getAllUnits() == fresh.getAllUnits(), where.constData());
        QVERIFY2(db.getAllTimelineEntries() == fresh.getAllTimelineEntries(), where.constData());
        QVERIFY2(db.getAllIncidents() == fresh.getAllIncidents(), where.constData());
        QVERIFY2(db.getAllRadioChannels() == fresh.getAllRadioChannels(), where.constData());
        QVERIFY2(db.getAllAlarmLoops() == fresh.getAllAlarmLoops(), where.constData());
        QVERIFY2(db.getSettings() == fresh.getSettings(), where.constData());
        QVERIFY2(db.readExercisePlan() == fresh.readExercisePlan(), where.constData());
        // The same instants could still be held in another form.
        for (qsizetype n = 0; n < db.getAllIncidents().size(); ++n)
            QVERIFY2(db.getAllIncidents().at(n).toMap() == fresh.getAllIncidents().at(n).toMap(),
                     where.constData());
    }

private Q_SLOTS:
    void init() { m_docs = std::make_unique<test::TempDocuments>(); }
    void cleanup() { m_docs.reset(); }

    void randomWritesKeepTheCachesAsAFullRead_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 7") << 7u;
        QTest::newRow("seed 2026") << 2026u;
    }
    void randomWritesKeepTheCachesAsAFullRead() {
        QFETCH(quint32, seed);
        DatabaseHelper db(m_docs->path());
        db.initializeDatabase();
        QVERIFY(db.isOpen());
        RandomWrites writes(db, seed);
        int failed = 0;
        qsizetype mostLines = 0;
        for (int step = 0; step < 400; ++step) {
            QString name;
            try {
                name = writes.writeOne();
            } catch (const DatabaseError&) {
                ++failed; // a line of a missing incident: rolled back as a whole
                name = QStringLiteral("failed write");
            }
            compareWithFullRead(db, QStringLiteral("step %1 (%2)").arg(step).arg(name));
            if (QTest::currentTestFailed())
                return;
            mostLines = std::max(mostLines, db.getAllTimelineEntries().size());
        }
        QVERIFY(mostLines > 5); // the run met incidents with logs
        QVERIFY(failed > 0);
    }

    // Rows changed behind the helper's back come in with the next full read
    // only; the written rows are read again by themselves.
    void aWriteRereadsOnlyItsRows() {
        DatabaseHelper db(m_docs->path());
        db.initializeDatabase();
        Unit u;
        u.id = QStringLiteral("u1");
        u.callsign = QStringLiteral("Florian 1");
        u.statusTimestamp = QDateTime(QDate(2025, 3, 8), QTime(9, 0), Qt::LocalTime);
        db.saveUnit(u);
        Unit other = u;
        other.id = QStringLiteral("u2");
        db.saveUnit(other);
        {
            SqliteConnection raw;
            raw.open(db.filePath());
            raw.exec("UPDATE units SET callsign = 'von außen'");
        }
        QSignalSpy changes(&db, &DatabaseHelper::changes);
        u.callsign = QStringLiteral("Florian neu");
        db.saveUnit(u);
        QCOMPARE(changes.count(), 1);
        // A saved row keeps its place, as a full read shows it.
        QCOMPARE(db.getAllUnits().size(), 2);
        QCOMPARE(db.getAllUnits().at(0).callsign, QStringLiteral("Florian neu"));
        QCOMPARE(db.getAllUnits().at(1).callsign, QStringLiteral("Florian 1"));
        db.updateAllCaches();
        QCOMPARE(db.getAllUnits().at(0).callsign, QStringLiteral("Florian neu"));
        QCOMPARE(db.getAllUnits().at(1).callsign, QStringLiteral("von außen"));
    }

    // A transaction that fails after some writes leaves file and caches as before.
    void aFailedTransactionLeavesTheCachesAsTheFile() {
        DatabaseHelper db(m_docs->path());
        db.initializeDatabase();
        Incident i;
        i.id = QStringLiteral("i1");
        db.saveIncident(i);
        const QList<Incident> before = db.getAllIncidents();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.inOneTransaction([&] {
            db.saveTimelineEntry(TimelineEntry{QStringLiteral("1"), QStringLiteral("i1"),
                                               QDateTime::currentDateTime(), QStringLiteral("Zeile")});
            db.saveTimelineEntry(TimelineEntry{QStringLiteral("2"), QStringLiteral("fehlt"),
                                               QDateTime::currentDateTime(), QStringLiteral("Zeile")});
        }));
        QCOMPARE(db.getAllIncidents(), before);
        QVERIFY(db.getAllTimelineEntries().isEmpty());
        compareWithFullRead(db, QStringLiteral("after the failed transaction"));
    }
};

QTEST_GUILESS_MAIN(TestIncrementalCache)
#include "tst_incremental_cache.moc"
