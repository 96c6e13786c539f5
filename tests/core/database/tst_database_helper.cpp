// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_helper.h"
#include "core/database/sqlite_connection.h"
#include "core/model/date_time.h"
#include "support/german_time_zone.h"
#include "support/record_builders.h"
#include "support/temp_documents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <sqlite3.h>

using namespace talvorn;
using test::incidentWithId;
using test::unitWithId;

// Exercises DatabaseHelper on real files in a temporary folder: creating and upgrading the schema,
// saving and reloading, bindings, rollback, odd rows and refusals to open. init makes the folder
// and openFresh puts a helper on it; dropping m_db and calling openFresh again shows what reached
// the file. rawExec edits the file beside the helper, and tests that change rows that way call
// updateAllCaches before they look. Many tests also fix the German log and error texts. The
// failure cause is declared to Qt here so that rows of test data can carry it.
Q_DECLARE_METATYPE(talvorn::DatabaseOpenFailure::Cause)

namespace {

// The text of the DatabaseStateError raised when a call needs an open database; it is the same
// after a failed opening as before the first one.
const QString kStateError =
    QStringLiteral("Datenbank wurde nicht initialisiert. Zuerst initializeDatabase() aufrufen.");

// A time on one fixed day, so stored texts can be written out in the tests: at(9, 5, 0, 7) is
// stored as 2025-03-08T09:05:00.007.
QDateTime at(int h, int m, int s = 0, int ms = 0) {
    return QDateTime(QDate(2025, 3, 8), QTime(h, m, s, ms), Qt::LocalTime);
}

TimelineEntry entry(const QString& id, const QString& incidentId, const QDateTime& time,
                    const QString& message) {
    return TimelineEntry{id, incidentId, time, message};
}

// Searches the list the helper hands out, not the file, and returns a copy. Tests that want to see
// the file's own state rebuild the caches or reopen first.
std::optional<Unit> findUnit(const DatabaseHelper& db, const QString& id) {
    for (const auto& u : db.getAllUnits())
        if (u.id == id)
            return u;
    return std::nullopt;
}

std::optional<Incident> findIncident(const DatabaseHelper& db, const QString& id) {
    for (const auto& i : db.getAllIncidents())
        if (i.id == id)
            return i;
    return std::nullopt;
}

std::optional<RadioChannel> findChannel(const DatabaseHelper& db, const QString& id) {
    for (const auto& c : db.getAllRadioChannels())
        if (c.id == id)
            return c;
    return std::nullopt;
}

// Keeps the order of the list, so a comparison checks the sequence as well as the members.
QStringList unitIds(const QList<Unit>& units) {
    QStringList ids;
    for (const auto& u : units)
        ids << u.id;
    return ids;
}

QStringList messages(const QList<TimelineEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.message;
    return out;
}

// Raw SQL on the file, beside the helper (as a second program would do it).
void rawExec(const QString& path, const char* sql) {
    // The connection lasts for this one call. The text may hold several statements separated by
    // semicolons, as the callers below use it.
    SqliteConnection c;
    c.open(path);
    c.exec(sql);
}

// Takes the first column as text. Queries that need more join their values into one, for example
// with '|'.
QStringList rawColumn(SqliteConnection& c, const char* sql) {
    QStringList out;
    auto st = c.prepare(sql);
    while (st.step())
        out << st.text(0);
    return out;
}

// Gives an empty array when the path cannot be opened, which includes a folder in the file's
// place. A missing file and an empty one therefore look the same here.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The version-1 schema: as today, but without the four weather columns unless asked.
void writeVersion1File(const QString& path, bool withWeather) {
    // No helper has run yet at this point, so the data folder does not exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteConnection c;
    c.open(path);
    // There is no alarmedAt here, and the incidents below have no latitude or longitude; the
    // upgrade adds those columns.
    c.exec(
        "CREATE TABLE units (id TEXT PRIMARY KEY, callsign TEXT NOT NULL, vehicleType TEXT NOT NULL, "
        "currentStatus TEXT NOT NULL, statusTimestamp TEXT NOT NULL, assignedIncidentId TEXT, latitude REAL, "
        "longitude REAL, pagerLoop TEXT, strength_total INTEGER NOT NULL, strength_agt INTEGER NOT NULL, "
        "strength_youth INTEGER NOT NULL)");
    c.exec(withWeather
               ? "CREATE TABLE incidents (id TEXT PRIMARY KEY, incidentNumber TEXT NOT NULL, keyword TEXT "
                 "NOT NULL, address TEXT NOT NULL, priority TEXT NOT NULL, reporter TEXT NOT NULL, remarks "
                 "TEXT NOT NULL, status TEXT NOT NULL, radioChannelId TEXT, weatherTemp REAL, "
                 "weatherWindSpeed REAL, weatherWindDir TEXT, weatherCondition TEXT)"
               : "CREATE TABLE incidents (id TEXT PRIMARY KEY, incidentNumber TEXT NOT NULL, keyword TEXT "
                 "NOT NULL, address TEXT NOT NULL, priority TEXT NOT NULL, reporter TEXT NOT NULL, remarks "
                 "TEXT NOT NULL, status TEXT NOT NULL, radioChannelId TEXT)");
    c.exec("CREATE TABLE timeline_entries (id TEXT PRIMARY KEY, incidentId TEXT NOT NULL, timestamp TEXT NOT "
           "NULL, "
           "message TEXT NOT NULL, FOREIGN KEY (incidentId) REFERENCES incidents (id) ON DELETE CASCADE)");
    c.exec("CREATE TABLE radio_channels (id TEXT PRIMARY KEY, name TEXT NOT NULL, assignedIncidentId TEXT)");
    c.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    c.exec("CREATE TABLE alarm_loops (id TEXT PRIMARY KEY, name TEXT NOT NULL, remarks TEXT NOT NULL, "
           "targetUnitIds TEXT NOT NULL)");
    // One incident with one log line, to show that the upgrade keeps existing rows and their link.
    c.exec(
        "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, status) "
        "VALUES ('old', '2024-1', 'TH', 'Weg 2', 'high', 'r', 'alt', 'closed')");
    c.exec("INSERT INTO timeline_entries VALUES ('1', 'old', '2024-05-01T10:00:00.000', 'Alt')");
    // A new SQLite file carries user_version 0. With 1 it is taken for an old file to upgrade, not
    // for a new one to fill.
    c.exec("PRAGMA user_version = 1");
}

} // namespace

class TestDatabaseHelper : public QObject {
    Q_OBJECT

private:
    // Declared before m_db, so the folder outlives the helper when the members are destroyed.
    std::unique_ptr<test::TempDocuments> m_docs;
    std::unique_ptr<DatabaseHelper> m_db;

    // Replaces the current helper, which makes references from an earlier call invalid. The new
    // helper opens before the old one is released; a test that wants a true reopening resets m_db
    // first.
    DatabaseHelper& openFresh() {
        m_db = std::make_unique<DatabaseHelper>(m_docs->path());
        m_db->initializeDatabase();
        // QVERIFY returns without a value and so does not fit here; qFatal ends the run instead.
        if (!m_db->isOpen())
            qFatal("database did not open");
        return *m_db;
    }

private Q_SLOTS:
    // Runs before each test function, and again for each row of its data, so no test finds files
    // of another.
    void init() { m_docs = std::make_unique<test::TempDocuments>(); }
    void cleanup() {
        // The helper goes first, since an open file can keep its folder from being removed. Qt
        // Test calls this after a failed test too.
        m_db.reset();
        m_docs.reset();
    }

    void createsFolderAndSchema() {
        // Creating the helper's folder is part of what is tested, so it must not exist beforehand.
        QVERIFY(!QFileInfo::exists(m_docs->dataRoot()));
        DatabaseHelper& db = openFresh();
        QCOMPARE(db.filePath(), m_docs->dataRoot() + QStringLiteral("/talvorn.db"));
        QVERIFY(QFileInfo(db.filePath()).isFile());

        SqliteConnection& c = db.database();
        QCOMPARE(c.scalarInt("PRAGMA user_version"), 5);
        // Ordering by rowid gives the order in which the tables were created; names starting with
        // sqlite_ are SQLite's own.
        QCOMPARE(rawColumn(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                              "'sqlite_%' ORDER BY rowid"),
                 QStringList({"units", "incidents", "timeline_entries", "radio_channels", "settings",
                              "alarm_loops", "exercise_plan", "status_history"}));
        const auto columns = [&](const char* sql) { return rawColumn(c, sql); };
        // The order of the columns counts as well: rows inserted further below give their values
        // by position, without naming columns.
        QCOMPARE(columns("SELECT name FROM pragma_table_info('units')"),
                 QStringList({"id", "callsign", "vehicleType", "currentStatus", "statusTimestamp",
                              "assignedIncidentId", "latitude", "longitude", "pagerLoop", "strength_total",
                              "strength_agt", "strength_youth", "alarmedAt"}));
        QCOMPARE(columns("SELECT name FROM pragma_table_info('incidents')"),
                 QStringList({"id", "incidentNumber", "keyword", "address", "priority", "reporter", "remarks",
                              "status", "radioChannelId", "weatherTemp", "weatherWindSpeed", "weatherWindDir",
                              "weatherCondition", "latitude", "longitude"}));
        QCOMPARE(columns("SELECT name FROM pragma_table_info('timeline_entries')"),
                 QStringList({"id", "incidentId", "timestamp", "message"}));
        QCOMPARE(columns("SELECT name FROM pragma_table_info('alarm_loops')"),
                 QStringList({"id", "name", "remarks", "targetUnitIds"}));
        // Flattens the foreign key into "incidents.id:CASCADE". The column names are quoted
        // because table and to are SQL keywords.
        QCOMPARE(columns("SELECT \"table\" || '.' || \"to\" || ':' || on_delete FROM "
                         "pragma_foreign_key_list('timeline_entries')"),
                 QStringList({"incidents.id:CASCADE"}));
        QCOMPARE(columns("PRAGMA journal_mode"), QStringList({"wal"}));
        // SQLite keeps this setting per connection and leaves it off by default, so it is asked on
        // the helper's own connection. Without it, neither the cascade nor the refusal of orphan
        // entries would work.
        QCOMPARE(c.scalarInt("PRAGMA foreign_keys"), 1);
        QCOMPARE(c.scalarInt("PRAGMA synchronous"), 2); // FULL

        QVERIFY(db.getAllUnits().isEmpty() && db.getAllIncidents().isEmpty() && db.getSettings().isEmpty());
        QVERIFY(!db.getSetting());
    }

    // Everything written comes back unchanged from a new connection.
    void reopenKeepsEveryRecord() {
        DatabaseHelper& db = openFresh();
        // One unit with its optional fields filled and one without them, so that both values and
        // nulls make the trip.
        Unit full = unitWithId(QStringLiteral("u1"), FmsStatus::Status4OnScene);
        full.latitude = 53.55;
        full.longitude = 9.99;
        full.pagerLoop = QStringLiteral("Schleife 7");
        full.statusTimestamp = at(9, 5, 0, 7);
        const Unit bare = unitWithId(QStringLiteral("u2"));
        // The incident names the unit and the channel, while neither of the two names the
        // incident. The binding on their side has to come from saveIncident.
        Incident inc = incidentWithId(QStringLiteral("i1"), {full}, QStringLiteral("c1"));
        inc.priority = IncidentPriority::High;
        inc.status = IncidentStatus::Active;
        inc.weatherTemp = -3.5;
        inc.weatherWindSpeed = 12;
        inc.weatherWindDir = QStringLiteral("NO");
        inc.weatherCondition = QStringLiteral("Schnee");
        inc.latitude = 50.9772;
        inc.longitude = 11.028;
        // The quotes and the SQL in this name come back unchanged only if values are bound and not
        // pasted into the statement.
        const RadioChannel channel{
            QStringLiteral("c1"), QStringLiteral("Kanal 'A'; DROP TABLE units;--"), {}};
        // The id "u,2" contains a comma. Stored as comma-separated text it would come back as two
        // ids; the JSON list keeps it whole.
        const AlarmLoop loop{QStringLiteral("l1"),
                             QStringLiteral("Zug 1"),
                             QStringLiteral("nachts"),
                             {QStringLiteral("u1"), QStringLiteral("u,2")}};

        db.saveUnit(full);
        db.saveUnit(bare);
        db.saveRadioChannel(channel);
        db.saveIncident(inc);
        // The later line is saved first, so neither the order of saving nor the rowid can explain
        // the order expected below.
        db.saveTimelineEntry(
            entry(QStringLiteral("2"), QStringLiteral("i1"), at(9, 6), QStringLiteral("zweite")));
        db.saveTimelineEntry(
            entry(QStringLiteral("1"), QStringLiteral("i1"), at(9, 5), QStringLiteral("erste")));
        db.saveAlarmLoop(loop);
        db.saveSetting(QStringLiteral("theme_mode"), QStringLiteral("light"));
        db.saveSetting(QStringLiteral("fax_mode"), QStringLiteral("true"));
        // Closes the helper and drops its caches; what follows can come only from the file.
        m_db.reset();

        DatabaseHelper& again = openFresh();
        // The unit was saved unbound and comes back bound, with its other fields as they were.
        QCOMPARE(findUnit(again, QStringLiteral("u1")),
                 std::optional<Unit>(full.copyWith({.assignedIncidentId = QStringLiteral("i1")})));
        QCOMPARE(findUnit(again, QStringLiteral("u2")), std::optional<Unit>(bare));
        const auto back = findIncident(again, QStringLiteral("i1"));
        QVERIFY(back);
        QCOMPARE(back->weatherTemp, inc.weatherTemp);
        QCOMPARE(back->weatherWindSpeed, inc.weatherWindSpeed);
        QCOMPARE(back->weatherWindDir, inc.weatherWindDir);
        QCOMPARE(back->weatherCondition, inc.weatherCondition);
        QCOMPARE(back->latitude, inc.latitude);
        QCOMPARE(back->longitude, inc.longitude);
        QCOMPARE(back->priority, IncidentPriority::High);
        QCOMPARE(back->status, IncidentStatus::Active);
        QCOMPARE(back->radioChannelId, inc.radioChannelId);
        QCOMPARE(messages(back->timeline), QStringList({"erste", "zweite"})); // oldest first
        QCOMPARE(unitIds(back->assignedUnits), QStringList({"u1"}));
        QCOMPARE(again.getAllTimelineEntries().size(), 2);
        QCOMPARE(findChannel(again, QStringLiteral("c1"))->name, channel.name);
        // The channel was saved with no incident; saving the incident that names c1 filled this
        // in.
        QCOMPARE(findChannel(again, QStringLiteral("c1"))->assignedIncidentId, std::optional<QString>("i1"));
        QCOMPARE(again.getAllAlarmLoops(), QList<AlarmLoop>{loop});
        QCOMPARE(again.getSettings().value(QStringLiteral("fax_mode")), QStringLiteral("true"));
        // Without an argument getSetting reads theme_mode, here "light", and not the other stored
        // setting.
        QCOMPARE(again.getSetting(), std::optional<QString>(QStringLiteral("light")));

        // The stored forms: value names and the JSON id list.
        SqliteConnection& c = again.database();
        QCOMPARE(rawColumn(c, "SELECT currentStatus || '|' || statusTimestamp FROM units WHERE id = 'u1'"),
                 QStringList({"status4OnScene|2025-03-08T09:05:00.007"}));
        QCOMPARE(rawColumn(c, "SELECT priority || '|' || status FROM incidents"),
                 QStringList({"high|active"}));
        QCOMPARE(rawColumn(c, "SELECT targetUnitIds FROM alarm_loops"), QStringList({R"(["u1","u,2"])"}));
    }

    void cachedListsAreCopies() {
        DatabaseHelper& db = openFresh();
        db.saveUnit(unitWithId(QStringLiteral("u1")));
        QList<Unit> list = db.getAllUnits();
        // Emptying the returned list must not reach the one the helper keeps.
        list.clear();
        QCOMPARE(db.getAllUnits().size(), 1);
    }

    // A unit saved again (a new status, say) keeps its place, and the write
    // names the records it touched: the unit and the incidents it left and joined.
    void savedUnitKeepsItsPlaceAndNamesWhatItTouched() {
        DatabaseHelper& db = openFresh();
        for (const char* id : {"i1", "i2"})
            db.saveIncident(incidentWithId(QString::fromUtf8(id)));
        for (const char* id : {"u1", "u2", "u3"})
            db.saveUnit(
                unitWithId(QString::fromUtf8(id)).copyWith({.assignedIncidentId = QStringLiteral("i1")}));
        // Moves u1 from i1 to i2. Deleting and reinserting the row would give it a new rowid,
        // which could move the unit behind u3.
        db.saveUnit(
            findUnit(db, QStringLiteral("u1"))->copyWith({.assignedIncidentId = QStringLiteral("i2")}));
        QStringList ids;
        for (const Unit& u : db.getAllUnits())
            ids.append(u.id);
        QCOMPARE(ids, QStringList({"u1", "u2", "u3"}));
        QVERIFY(!db.lastTouched().everything);
        QCOMPARE(db.lastTouched().units, QSet<QString>{QStringLiteral("u1")});
        // Both incidents count as touched, because the unit leaves the list of one and enters the
        // list of the other.
        QCOMPARE(db.lastTouched().incidents, (QSet<QString>{QStringLiteral("i1"), QStringLiteral("i2")}));
        // A rebuild does not know what changed in the file, so it reports everything instead of
        // single ids.
        db.updateAllCaches();
        QVERIFY(db.lastTouched().everything);
    }

    // A rebuild shares the values of unchanged rows with the previous one: rows
    // changed, moved or removed behind its back must still be read afresh.
    void rebuildRereadsChangedRows() {
        DatabaseHelper& db = openFresh();
        for (const char* id : {"u1", "u2", "u3"})
            db.saveUnit(unitWithId(QString::fromUtf8(id)));
        db.saveIncident(incidentWithId(QStringLiteral("i1")));
        db.saveIncident(incidentWithId(QStringLiteral("i2")));
        // Odd numbers go to i1 and even ones to i2. Number 3, for instance, belongs to i1 at
        // 09:03:00.003.
        for (int n = 1; n <= 4; ++n)
            db.saveTimelineEntry(entry(QString::number(n),
                                       n % 2 ? QStringLiteral("i1") : QStringLiteral("i2"), at(9, n, 0, n),
                                       QStringLiteral("Zeile %1").arg(n)));

        // Entry 1 gets a new text and moves by a single millisecond, entry 3 gets a shorter time
        // format, and the deleted rows shift the ones after them. Reuse that went by position, or
        // by time to the second, would keep old values.
        rawExec(db.filePath(),
                "UPDATE timeline_entries SET message = 'geändert', timestamp = "
                "'2025-03-08T09:01:00.002' WHERE id = '1';"
                "DELETE FROM timeline_entries WHERE id = '2';"
                "UPDATE timeline_entries SET timestamp = '2025-03-08 09:03' WHERE id = '3';"
                "UPDATE units SET callsign = 'Florian neu', statusTimestamp = "
                "'2025-03-08T08:00:00.001', assignedIncidentId = 'i2' WHERE id = 'u2';"
                "DELETE FROM units WHERE id = 'u1';"
                "UPDATE incidents SET keyword = 'TH1', weatherWindDir = 'SW' WHERE id = 'i1';");
        db.updateAllCaches();

        // A second helper has no earlier values to share, so its lists are the yardstick for the
        // rebuilt ones.
        DatabaseHelper fresh(m_docs->path());
        fresh.initializeDatabase();
        QCOMPARE(db.getAllTimelineEntries(), fresh.getAllTimelineEntries());
        QCOMPARE(db.getAllUnits(), fresh.getAllUnits());
        QCOMPARE(db.getAllIncidents(), fresh.getAllIncidents());
        // Entry 3 still sorts last although its new timestamp has a space and no seconds: 09:03
        // comes after 09:01:00.002.
        QCOMPARE(messages(findIncident(db, QStringLiteral("i1"))->timeline),
                 QStringList({"geändert", "Zeile 3"}));
        QCOMPARE(findUnit(db, QStringLiteral("u2"))->statusTimestamp, at(8, 0, 0, 1));
    }

    void upgradesVersion1_data() {
        QTest::addColumn<bool>("withWeather");
        QTest::addColumn<QString>("debugLine");
        // The two starting points differ in the line they log: columns added here, or columns
        // found in place in the next row.
        QTest::newRow("without weather columns") << false
                                                 << "[Database] Schema-Upgrade auf Version 2 erfolgreich "
                                                    "abgeschlossen: Wetterspalten nachgerüstet.";
        // Stops after the colon because an error text follows it; the comparison below is on the
        // beginning alone.
        QTest::newRow("weather columns exist")
            << true << "[Database] Fehler oder Wetterspalten existierten bereits: ";
    }
    void upgradesVersion1() {
        QFETCH(bool, withWeather);
        QFETCH(QString, debugLine);
        const QString path = m_docs->dataRoot() + QStringLiteral("/talvorn.db");
        writeVersion1File(path, withWeather);

        // Must be set up before the file is opened. Qt Test also fails a test in which an
        // announced message does not appear, so this proves that the upgrade ran.
        QTest::ignoreMessage(QtDebugMsg,
                             "[Database] Upgrade-Handler ausgelöst. Altwersion: 1, Neuversion: 5");
        // The text starts with "[Database]", which an unescaped pattern would read as a set of
        // characters.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(debugLine)));
        DatabaseHelper& db = openFresh();
        SqliteConnection& c = db.database();
        QCOMPARE(c.scalarInt("PRAGMA user_version"), 5);
        // Both starting points end with the same four columns, in the same order and without
        // duplicates.
        QCOMPARE(rawColumn(c, "SELECT name FROM pragma_table_info('incidents') WHERE name LIKE 'weather%'"),
                 QStringList({"weatherTemp", "weatherWindSpeed", "weatherWindDir", "weatherCondition"}));
        const auto old = findIncident(db, QStringLiteral("old"));
        QVERIFY(old);
        QCOMPARE(old->remarks, QStringLiteral("alt"));
        QCOMPARE(messages(old->timeline), QStringList({"Alt"}));
        // A row from before the upgrade has no temperature, which differs from a temperature of 0.
        QVERIFY(!old->weatherTemp);

        // The upgraded file takes the weather fields.
        Incident changed = *old;
        changed.weatherTemp = 21.0;
        db.saveIncident(changed);
        QCOMPARE(findIncident(db, QStringLiteral("old"))->weatherTemp, std::optional<double>(21.0));
    }

    // A file written by the previous program version keeps every row of its six
    // tables; the plan and the status history join it empty.
    void upgradesVersion2FileOfThePreviousProgram() {
        const QString path = m_docs->dataRoot() + QStringLiteral("/talvorn.db");
        QVERIFY(QDir().mkpath(m_docs->dataRoot()));
        // Works on a copy, because opening the file upgrades it in place and the fixture has to
        // stay at version 2.
        QVERIFY(QFile::copy(qEnvironmentVariable("TALVORN_SOURCE_DIR") +
                                QStringLiteral("/tests/core/database/fixtures/talvorn_v2.db"),
                            path));
        // QFile::copy takes over the permissions of the source, and a source tree may be
        // read-only; the upgrade has to write.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const char* const tables[] = {"units",          "incidents", "timeline_entries",
                                      "radio_channels", "settings",  "alarm_loops"};
        // Turns each row into one line such as "units|id|callsign|...", table by table in rowid
        // order. It takes as many cells as the table has columns, so added columns show up at the
        // end of the line.
        const auto dump = [&](SqliteConnection& c) {
            QStringList rows;
            for (const char* table : tables) {
                const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY rowid";
                auto st = c.prepare(sql.constData());
                while (st.step()) {
                    QStringList cells{QString::fromLatin1(table)};
                    for (int col = 0; col < st.columnCount(); ++col)
                        cells << st.text(col);
                    rows << cells.join(QLatin1Char('|'));
                }
            }
            return rows;
        };
        QStringList before;
        {
            SqliteConnection c;
            // Read-only, and closed at the end of the block, so the old state is recorded before
            // any upgrade and without changing it.
            c.open(path, false, SqliteConnection::Access::ReadOnly);
            QCOMPARE(c.scalarInt("PRAGMA user_version"), 2);
            before = dump(c);
        }
        // Guards the comparison below: two empty dumps would be equal too.
        QCOMPARE(before.size(), 11);

        QTest::ignoreMessage(QtDebugMsg,
                             "[Database] Upgrade-Handler ausgelöst. Altwersion: 2, Neuversion: 5");
        DatabaseHelper& db = openFresh();
        SqliteConnection& c = db.database();
        QCOMPARE(c.scalarInt("PRAGMA user_version"), 5);
        // Each unit gains an empty alarm time, each incident an empty position.
        QStringList expected = before;
        // The new columns hold null and come last, so a unit's line ending in "|0" becomes "|0|",
        // while an incident's line gains two separators for latitude and longitude.
        for (QString& row : expected)
            if (row.startsWith(QLatin1String("units|")))
                row += QLatin1Char('|');
            else if (row.startsWith(QLatin1String("incidents|")))
                row += QStringLiteral("||");
        QCOMPARE(dump(c), expected);
        QCOMPARE(c.scalarInt("SELECT count(*) FROM exercise_plan"), 0);
        QCOMPARE(c.scalarInt("SELECT count(*) FROM status_history"), 0);
        QCOMPARE(db.getAllUnits().size(), 3);
        const auto active = findIncident(db, QStringLiteral("i0000001-bbbb-4bbb-8bbb-000000000001"));
        QVERIFY(active);
        QCOMPARE(active->keyword, QStringLiteral("B3 – Zimmerbrand"));
        QCOMPARE(active->timeline.size(), 2);
        QCOMPARE(active->assignedUnits.size(), 1);

        // The new tables take rows at once, and a second opening steps nothing.
        db.savePlannedAlarm({active->id, at(10, 15)});
        QCOMPARE(db.readExercisePlan().size(), 1);
        // Closing first makes the next opening read version 5 from the file. No upgrade message is
        // announced for it, since none is expected.
        m_db.reset();
        DatabaseHelper& again = openFresh();
        QCOMPARE(again.readExercisePlan().size(), 1);
    }

    void exercisePlanAndStatusHistory() {
        DatabaseHelper& db = openFresh();
        db.saveIncident(incidentWithId(QStringLiteral("a")));
        db.saveIncident(incidentWithId(QStringLiteral("b")));
        // Saved with 42 seconds and 5 milliseconds but read back below as 11:00: the plan keeps
        // whole minutes.
        db.savePlannedAlarm({QStringLiteral("b"), at(11, 0, 42, 5)});
        db.savePlannedAlarm({QStringLiteral("a"), at(10, 30)});
        db.savePlannedAlarm({QStringLiteral("a"), at(10, 45)}); // moved
        // Two rows and not three, since an incident has one planned alarm and saving it again
        // replaces the time. They come sorted by time: 10:45 stands before 11:00 although b was
        // saved first.
        QCOMPARE(db.readExercisePlan(),
                 (QList<PlannedAlarm>{{QStringLiteral("a"), at(10, 45)}, {QStringLiteral("b"), at(11, 0)}}));
        db.removePlannedAlarm(QStringLiteral("b"));
        QCOMPARE(db.readExercisePlan().size(), 1);
        // Deleting the incident takes its planned alarm along.
        db.deleteIncident(QStringLiteral("a"));
        QVERIFY(db.readExercisePlan().isEmpty());
        try {
            // A plan row needs an existing incident, so reaching the next line is the failure.
            db.savePlannedAlarm({QStringLiteral("gibt-es-nicht"), at(12, 0)});
            QFAIL("a plan row for no incident was written");
        } catch (const DatabaseError&) {
        }

        // Four changes lie around the edges of one day: the last millisecond before it, its first,
        // its last, and the first of the next day.
        const QDate day = at(0, 0).date();
        const QDateTime lastMinute(day.addDays(-1), QTime(23, 59, 59, 999));
        const QDateTime midnight(day, QTime(0, 0));
        const QDateTime endOfDay(day, QTime(23, 59, 59, 999));
        db.inOneTransaction([&] {
            db.recordStatusChange(
                StatusChange::ofUnit(lastMinute, QStringLiteral("u1"), FmsStatus::Status3Assigned, {}));
            db.recordStatusChange(StatusChange::ofUnit(midnight, QStringLiteral("u1"),
                                                       FmsStatus::Status4OnScene, QStringLiteral("x")));
            db.recordStatusChange(
                StatusChange::ofIncident(endOfDay, QStringLiteral("x"), IncidentStatus::Closed));
            db.recordStatusChange(StatusChange::ofUnit(endOfDay.addMSecs(1), QStringLiteral("u1"),
                                                       FmsStatus::Status2ReadyStation, {}));
        });
        const QList<StatusChange> read = db.readStatusHistory(day);
        // The two middle ones belong to the day. Midnight and 23:59:59.999 are both inside; one
        // millisecond further on either side is outside.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0], StatusChange::ofUnit(midnight, QStringLiteral("u1"), FmsStatus::Status4OnScene,
                                               QStringLiteral("x")));
        QCOMPARE(read[1].incidentStatus(), std::optional(IncidentStatus::Closed));
        // An entry about an incident names no unit, which tells the two kinds of entry apart.
        QVERIFY(!read[1].unitId);
    }

    // Rows written by hand that the readers must cope with.
    void readsOddRowsAndSkipsUnreadableOnes() {
        DatabaseHelper& db = openFresh();
        const QString path = db.filePath();
        // Each unreadable row has one fault of its own: a date that is no date, a strength of 2.5,
        // a text as latitude, a blob in place of text. The column types do not prevent them,
        // because SQLite stores what it cannot convert as it is.
        rawExec(
            path,
            "INSERT INTO units VALUES ('caps', 'Caps', 'LF', '  STATUS4ONSCENE ', '2025-03-08T09:00:00.000', "
            "NULL, 53, NULL, NULL, 6, 1, 0, NULL);"
            "INSERT INTO units VALUES ('unknown', 'Unknown', 'LF', 'status9', '2025-03-08T09:00:00', "
            "NULL, NULL, NULL, NULL, 0, 0, 0, NULL);"
            "INSERT INTO units VALUES ('baddate', 'Kaputt', 'LF', 'status1ReadyRadio', 'gestern', "
            "NULL, NULL, NULL, NULL, 0, 0, 0, NULL);"
            "INSERT INTO units VALUES ('badstrength', 'Halb', 'LF', 'status1ReadyRadio', "
            "'2025-03-08T09:00:00', NULL, NULL, NULL, NULL, 2.5, 0, 0, NULL);"
            "INSERT INTO units VALUES ('badlat', 'Nord', 'LF', 'status1ReadyRadio', "
            "'2025-03-08T09:00:00', NULL, 'weit', NULL, NULL, 1, 0, 0, NULL);"
            "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, "
            "status) "
            "VALUES ('ok', '1', 'B1', 'A', 'urgent', 'r', '', 'weird');"
            "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, "
            "status) "
            "VALUES ('blob', '2', X'00', 'A', 'low', 'r', '', 'active');"
            "INSERT INTO timeline_entries VALUES ('3', 'ok', '2025-03-08T09:03:00.000', 'drei');"
            "INSERT INTO timeline_entries VALUES ('1', 'ok', '2025-03-08T09:01:00.000', 'eins');"
            "INSERT INTO timeline_entries VALUES ('x', 'ok', 'nie', 'kaputt');"
            "INSERT INTO timeline_entries VALUES ('2', 'ok', '2025-03-08T09:02:00.000', 'zwei');"
            "INSERT INTO radio_channels VALUES ('c1', 'Kanal', NULL);"
            "INSERT INTO radio_channels VALUES ('c2', X'01', NULL);"
            "INSERT INTO alarm_loops VALUES ('l1', 'Komma', '', 'a,,b');"
            "INSERT INTO alarm_loops VALUES ('l2', 'Leer', '', '');"
            "INSERT INTO alarm_loops VALUES ('l3', 'Zahlen', '', '[1,2]');"
            "INSERT INTO alarm_loops VALUES ('l4', 'Objekt', '', '{\"a\":1}');"
            "INSERT INTO alarm_loops VALUES ('l5', 'Blob', X'02', '[]');"
            "INSERT INTO settings VALUES ('volume', 5);");

        // Announces a debug message by its beginning. The detail behind the prefix is left open.
        const auto skipped = [](const char* prefix) {
            QTest::ignoreMessage(
                QtDebugMsg,
                QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QString::fromUtf8(prefix))));
        };
        // Units are named by call sign in these lines: Kaputt has the bad date, Halb the broken
        // strength and Nord the latitude.
        skipped("[Database-Fehler] Fehler beim Parsen von Fahrzeug Kaputt: ");
        skipped("[Database-Fehler] Fehler beim Parsen von Fahrzeug Halb: ");
        skipped("[Database-Fehler] Fehler beim Parsen von Fahrzeug Nord: ");
        skipped("[Database-Fehler] Fehler beim Parsen eines Timeline-Eintrags: ");
        skipped("[Database-Fehler] Fehler beim Parsen von Einsatz-ID blob: ");
        skipped("[Database-Fehler] Fehler beim Parsen von Funkkanal: ");
        skipped("[Database-Fehler] Fehler beim Parsen von Alarmschleife: ");
        QSignalSpy changes(&db, &DatabaseHelper::changes);
        db.updateAllCaches();
        // One signal for the whole rebuild, however many rows were skipped on the way.
        QCOMPARE(changes.count(), 1);

        QCOMPARE(unitIds(db.getAllUnits()), QStringList({"caps", "unknown"}));
        // Spaces and upper case around a known status name do not matter; "  STATUS4ONSCENE " is
        // still status 4.
        QCOMPARE(findUnit(db, QStringLiteral("caps"))->currentStatus, FmsStatus::Status4OnScene);
        QCOMPARE(findUnit(db, QStringLiteral("caps"))->latitude, std::optional<double>(53.0));
        // The row holds total 6, agt 1 and youth 0. The struct takes youth before agt, hence 6, 0,
        // 1.
        QCOMPARE(findUnit(db, QStringLiteral("caps"))->strength, (UnitStrength{6, 0, 1}));
        // An unknown status name does not cost the unit its place: "status9" falls back to status
        // 2, unlike an unreadable date, which skips the row.
        QCOMPARE(findUnit(db, QStringLiteral("unknown"))->currentStatus, FmsStatus::Status2ReadyStation);

        QCOMPARE(db.getAllIncidents().size(), 1);
        const Incident ok = db.getAllIncidents().first();
        // The same holds for an incident: "urgent" becomes medium and "weird" becomes dispatched.
        QCOMPARE(ok.priority, IncidentPriority::Medium);
        QCOMPARE(ok.status, IncidentStatus::Dispatched);
        // Sorted by time within the incident, with the entry dated "nie" left out.
        QCOMPARE(messages(ok.timeline), QStringList({"eins", "zwei", "drei"}));
        // The flat list keeps the database's order.
        QCOMPARE(messages(db.getAllTimelineEntries()), QStringList({"drei", "eins", "zwei"}));

        QCOMPARE(db.getAllRadioChannels().size(), 1);
        // Five loops were inserted; the one with a blob as remarks is skipped.
        QCOMPARE(db.getAllAlarmLoops().size(), 4);
        QStringList loops;
        for (const auto& l : db.getAllAlarmLoops())
            loops << l.id + QLatin1Char('=') + l.targetUnitIds.join(QLatin1Char('|'));
        // "a,,b" loses its empty piece. "[1,2]" is no list of texts and is split at the comma into
        // "[1" and "2]", which the joining bar shows as "[1|2]".
        QCOMPARE(loops, QStringList({"l1=a|b", "l2=", "l3=[1|2]", "l4="}));
        // The number was written into a text column, so it comes back as the text "5".
        QCOMPARE(db.getSettings().value(QStringLiteral("volume")), QStringLiteral("5"));

        // Skipped rows stay in the file.
        QCOMPARE(db.database().scalarInt("SELECT count(*) FROM units"), 5);
        QCOMPARE(db.database().scalarInt("SELECT count(*) FROM timeline_entries"), 4);
    }

    // A stored id list reads as the same text does in a loop's map: valid JSON
    // that is no list of texts names no unit, whatever its commas.
    void storedUnitIdsReadAsInAMap_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("json list") << QByteArray(R"(["a","b"])") << QStringList{"a", "b"};
        QTest::newRow("comma text") << QByteArray("a,,b") << QStringList{"a", "b"};
        QTest::newRow("one plain id") << QByteArray("u1") << QStringList{"u1"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("json object") << QByteArray(R"({"a":1,"b":2})") << QStringList{};
        QTest::newRow("json number") << QByteArray("5") << QStringList{};
        QTest::newRow("json text") << QByteArray(R"("a,b")") << QStringList{};
        // A list with a value that is no text is split at its commas like plain text, so the
        // brackets and quotes stay in the pieces.
        QTest::newRow("list with a number") << QByteArray(R"(["a",2])") << QStringList{"[\"a\"", "2]"};
    }
    void storedUnitIdsReadAsInAMap() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, expected);
        DatabaseHelper& db = openFresh();
        // The stored text is pasted into the statement, which works as long as no row of the data
        // contains a single quote; a new row with one has to double it.
        const QByteArray insert = "INSERT INTO alarm_loops VALUES ('l', 'Schleife', '', '" + stored + "')";
        rawExec(db.filePath(), insert.constData());
        db.updateAllCaches();
        QCOMPARE(db.getAllAlarmLoops().first().targetUnitIds, expected);
        // Takes the same text through AlarmLoop::fromMap, so the two ways of reading cannot drift
        // apart unnoticed.
        const QJsonObject map{{QStringLiteral("targetUnitIds"), QString::fromUtf8(stored)}};
        QCOMPARE(AlarmLoop::fromMap(map).targetUnitIds, expected);
    }

    void saveIncidentDecidesBindings() {
        DatabaseHelper& db = openFresh();
        // The units are stored with status 3, while the copies handed to the incidents below are
        // built without that status. If saving an incident wrote whole units, the status would
        // change.
        for (const char* id : {"a", "b", "c"})
            db.saveUnit(unitWithId(QString::fromLatin1(id), FmsStatus::Status3Assigned));
        db.saveRadioChannel({QStringLiteral("x"), QStringLiteral("Kanal X"), {}});
        db.saveRadioChannel({QStringLiteral("y"), QStringLiteral("Kanal Y"), {}});

        db.saveIncident(
            incidentWithId(QStringLiteral("i"), {unitWithId("a"), unitWithId("b")}, QStringLiteral("x")));
        QCOMPARE(unitIds(findIncident(db, "i")->assignedUnits), QStringList({"a", "b"}));
        QCOMPARE(findChannel(db, "x")->assignedIncidentId, std::optional<QString>("i"));
        // Only the binding column is written: the stored status stays.
        QCOMPARE(findUnit(db, "a")->currentStatus, FmsStatus::Status3Assigned);

        // Replaces a by c and channel x by y while b stays. The new list is the complete truth:
        // whoever is missing from it is released.
        db.saveIncident(
            incidentWithId(QStringLiteral("i"), {unitWithId("c"), unitWithId("b")}, QStringLiteral("y")));
        // The incident was given c before b, but its list follows the order of the units.
        QCOMPARE(unitIds(findIncident(db, "i")->assignedUnits), QStringList({"b", "c"})); // unit-list order
        QVERIFY(!findUnit(db, "a")->assignedIncidentId);
        QCOMPARE(findUnit(db, "a")->currentStatus, FmsStatus::Status3Assigned);
        QVERIFY(!findChannel(db, "x")->assignedIncidentId);
        QCOMPARE(findChannel(db, "y")->assignedIncidentId, std::optional<QString>("i"));

        // No units and no channel in the incident means that none stay bound.
        db.saveIncident(incidentWithId(QStringLiteral("i")));
        QVERIFY(findIncident(db, "i")->assignedUnits.isEmpty());
        for (const auto& u : db.getAllUnits()) {
            QVERIFY(!u.assignedIncidentId);
            // Releasing through a save clears the binding and leaves the status alone;
            // deleteIncident handles this differently.
            QCOMPARE(u.currentStatus, FmsStatus::Status3Assigned);
        }
        QVERIFY(!findChannel(db, "y")->assignedIncidentId);
        QVERIFY(!findIncident(db, "i")->radioChannelId);

        // A unit that is not in the table is ignored.
        db.saveIncident(incidentWithId(QStringLiteral("i"), {unitWithId("ghost")}));
        // Still three: saving an incident does not create units.
        QCOMPARE(db.getAllUnits().size(), 3);
    }

    // An incident row is updated in place: its log must survive every save.
    void timelineSurvivesRepeatedSaves() {
        DatabaseHelper& db = openFresh();
        Incident inc = incidentWithId(QStringLiteral("i"), {unitWithId("a")});
        db.saveUnit(unitWithId("a"));
        db.saveIncident(inc);
        db.saveTimelineEntry(
            entry(QStringLiteral("1"), QStringLiteral("i"), at(9, 0), QStringLiteral("erste")));
        db.saveTimelineEntry(
            entry(QStringLiteral("2"), QStringLiteral("i"), at(9, 1), QStringLiteral("zweite")));
        // Includes a save with no change of status and a step back from closed to dispatched.
        for (auto status : {IncidentStatus::Active, IncidentStatus::Active, IncidentStatus::Closed,
                            IncidentStatus::Dispatched}) {
            // Starts from the incident as read, with its units and log, the way a caller edits a
            // stored one.
            inc = findIncident(db, QStringLiteral("i"))
                      ->copyWith({.keyword = QStringLiteral("B3"), .status = status});
            db.saveIncident(inc);
            QCOMPARE(messages(findIncident(db, QStringLiteral("i"))->timeline),
                     QStringList({"erste", "zweite"}));
        }
        // Counted in the table as well as in the list. Replacing the incident row would delete it
        // first, and the cascade would take its log lines along.
        QCOMPARE(db.database().scalarInt("SELECT count(*) FROM timeline_entries"), 2);
    }

    void deleteIncidentReleasesAndRemoves() {
        DatabaseHelper& db = openFresh();
        // Unit a is on scene and b is out of service; they belong to different incidents, so a
        // release that reaches too far would show on b.
        db.saveUnit(unitWithId("a", FmsStatus::Status4OnScene));
        db.saveUnit(unitWithId("b", FmsStatus::Status6OutOfService));
        db.saveRadioChannel({QStringLiteral("x"), QStringLiteral("X"), {}});
        db.saveIncident(incidentWithId(QStringLiteral("i"), {unitWithId("a")}, QStringLiteral("x")));
        db.saveIncident(incidentWithId(QStringLiteral("j"), {unitWithId("b")}));
        db.saveTimelineEntry(
            entry(QStringLiteral("1"), QStringLiteral("i"), at(9, 0), QStringLiteral("weg")));
        db.saveTimelineEntry(
            entry(QStringLiteral("2"), QStringLiteral("j"), at(9, 0), QStringLiteral("bleibt")));

        db.deleteIncident(QStringLiteral("i"));
        QVERIFY(!findIncident(db, "i"));
        const Unit a = *findUnit(db, "a");
        QVERIFY(!a.assignedIncidentId);
        // Deleting an incident also sets its units to status 2, where a release through
        // saveIncident keeps the status.
        QCOMPARE(a.currentStatus, FmsStatus::Status2ReadyStation);
        QCOMPARE(a.statusTimestamp, at(8, 0)); // untouched
        QVERIFY(!findChannel(db, "x")->assignedIncidentId);
        // The line of the deleted incident goes with it, while the one of j stays.
        QCOMPARE(messages(db.getAllTimelineEntries()), QStringList({"bleibt"}));
        // The other incident is untouched.
        QCOMPARE(findUnit(db, "b")->currentStatus, FmsStatus::Status6OutOfService);
        QCOMPARE(unitIds(findIncident(db, "j")->assignedUnits), QStringList({"b"}));
    }

    void deletesLeaveReferences() {
        DatabaseHelper& db = openFresh();
        db.saveUnit(unitWithId("a"));
        db.saveRadioChannel({QStringLiteral("x"), QStringLiteral("X"), {}});
        db.saveIncident(incidentWithId(QStringLiteral("i"), {}, QStringLiteral("x")));
        db.saveAlarmLoop({QStringLiteral("l"), QStringLiteral("L"), QString(), {QStringLiteral("a")}});

        db.deleteRadioChannel(QStringLiteral("x"));
        QVERIFY(db.getAllRadioChannels().isEmpty());
        // The incident keeps the id of the deleted channel, and the loop below keeps that of the
        // deleted unit. Code that follows such an id has to expect that no record answers.
        QCOMPARE(findIncident(db, "i")->radioChannelId, std::optional<QString>("x"));
        db.deleteUnit(QStringLiteral("a"));
        QCOMPARE(db.getAllAlarmLoops().first().targetUnitIds, QStringList({"a"}));
        db.deleteAlarmLoop(QStringLiteral("l"));
        QVERIFY(db.getAllAlarmLoops().isEmpty());
        db.saveTimelineEntry(entry(QStringLiteral("1"), QStringLiteral("i"), at(9, 0), QStringLiteral("m")));
        // Empties the log and leaves the incident in place, as the last check shows.
        db.clearTimelineForIncident(QStringLiteral("i"));
        QVERIFY(db.getAllTimelineEntries().isEmpty());
        QVERIFY(findIncident(db, "i"));
    }

    // A statement failing halfway undoes the whole save or delete, and the
    // caches are not rebuilt.
    void failingTransactionsRollBack() {
        DatabaseHelper& db = openFresh();
        db.saveUnit(unitWithId("a"));
        db.saveUnit(unitWithId("b", FmsStatus::Status3Assigned));
        db.saveRadioChannel({QStringLiteral("x"), QStringLiteral("X"), {}});
        db.saveIncident(incidentWithId(QStringLiteral("keep"), {unitWithId("b")}));
        // The triggers make chosen steps fail: binding a channel to "boom", and deleting any
        // incident. Both lie inside larger operations, so other rows may have been written by
        // then.
        rawExec(db.filePath(), "CREATE TRIGGER no_boom BEFORE UPDATE ON radio_channels "
                               "WHEN NEW.assignedIncidentId = 'boom' BEGIN SELECT RAISE(ABORT, 'boom'); END;"
                               "CREATE TRIGGER no_delete BEFORE DELETE ON incidents "
                               "BEGIN SELECT RAISE(ABORT, 'keep'); END;");
        // Watches from here on, so the saves above do not count.
        QSignalSpy changes(&db, &DatabaseHelper::changes);

        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            db.saveIncident(incidentWithId(QStringLiteral("boom"), {unitWithId("a")}, QStringLiteral("x"))));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.deleteIncident(QStringLiteral("keep")));
        // A failed operation announces nothing, because nothing in the file has changed.
        QCOMPARE(changes.count(), 0);

        // Reads the file again. Without this the checks would look at lists that the failed calls
        // had not rebuilt, and a half-written change would go unseen.
        db.updateAllCaches();
        QVERIFY(!findIncident(db, "boom"));
        QVERIFY(!findUnit(db, "a")->assignedIncidentId);
        QCOMPARE(findUnit(db, "b")->assignedIncidentId, std::optional<QString>("keep"));
        // Deleting sets units to status 2, so status 3 shows that this step was undone or not
        // reached.
        QCOMPARE(findUnit(db, "b")->currentStatus, FmsStatus::Status3Assigned);
        // The connection is usable afterwards (no transaction left open).
        db.saveUnit(unitWithId("c"));
        QCOMPARE(db.getAllUnits().size(), 3);
    }

    void timelineEntryNeedsItsIncident() {
        DatabaseHelper& db = openFresh();
        // The foreign key refuses a line whose incident does not exist.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 db.saveTimelineEntry(entry(QStringLiteral("1"), QStringLiteral("none"),
                                                            at(9, 0), QStringLiteral("m"))));
    }

    void writesRaiseWhileClosed() {
        DatabaseHelper db(m_docs->path()); // never opened
        QSignalSpy changes(&db, &DatabaseHelper::changes);
        // Each call has to raise before it does anything, including database(), which would
        // otherwise hand out a connection that is not open.
        const QList<std::function<void()>> writes{
            [&] { db.saveUnit(unitWithId("a")); },
            [&] { db.deleteUnit(QStringLiteral("a")); },
            [&] { db.saveIncident(incidentWithId(QStringLiteral("i"))); },
            [&] { db.deleteIncident(QStringLiteral("i")); },
            [&] { db.clearTimelineForIncident(QStringLiteral("i")); },
            [&] { db.saveTimelineEntry(entry("1", "i", at(9, 0), "m")); },
            [&] {
                db.saveRadioChannel({QStringLiteral("x"), QStringLiteral("X"), {}});
            },
            [&] { db.deleteRadioChannel(QStringLiteral("x")); },
            [&] { db.saveAlarmLoop({}); },
            [&] { db.deleteAlarmLoop(QStringLiteral("l")); },
            [&] { db.saveSetting(QStringLiteral("k"), QStringLiteral("v")); },
            [&] { db.database(); },
        };
        for (const auto& write : writes) {
            // Caught by hand instead of by macro, so that the text can be compared too.
            try {
                write();
                QFAIL("no error raised");
            } catch (const DatabaseStateError& e) {
                QCOMPARE(QString::fromUtf8(e.what()), kStateError);
            }
        }
        QCOMPARE(changes.count(), 0);
        // None of the calls created the file; only opening does that.
        QVERIFY(!QFileInfo::exists(db.filePath()));
    }

    // The clocks go back 03:00 -> 02:00 on 26 October 2025 in Europe/Berlin:
    // lines of the first and the second pass of that hour keep their order.
    void repeatedAutumnHourKeepsLogOrder() {
        const test::GermanTimeZone zone;
        // The test means something only if the zone change took effect, so that is checked before
        // times are built.
        QVERIFY2(test::GermanTimeZone::inEffect(), "local time is not German time");
        {
            DatabaseHelper& db = openFresh();
            db.saveIncident(incidentWithId(QStringLiteral("nacht")));
            // 00:50 UTC is 02:50 in summer time, and 01:10 UTC is 02:10 in winter time. By the
            // clock on the wall the later moment looks forty minutes earlier, so sorting the plain
            // local text would swap the two lines.
            const QDateTime firstPass = QDateTime(QDate(2025, 10, 26), QTime(0, 50), Qt::UTC).toLocalTime();
            const QDateTime secondPass = QDateTime(QDate(2025, 10, 26), QTime(1, 10), Qt::UTC).toLocalTime();
            // Saved in the wrong order on purpose, so the rowids cannot give the right one.
            db.saveTimelineEntry(
                entry(QStringLiteral("2"), QStringLiteral("nacht"), secondPass, QStringLiteral("später")));
            db.saveTimelineEntry(
                entry(QStringLiteral("1"), QStringLiteral("nacht"), firstPass, QStringLiteral("früher")));
            m_db.reset();
            DatabaseHelper& again = openFresh();
            QCOMPARE(messages(findIncident(again, QStringLiteral("nacht"))->timeline),
                     QStringList({QStringLiteral("früher"), QStringLiteral("später")}));
            // The moment itself must survive storage: 02:50 exists twice that night, and the
            // stored form has to say which one is meant.
            QCOMPARE(findIncident(again, QStringLiteral("nacht"))->timeline.first().timestamp, firstPass);
        }
    }

    // A file that is no database, or that the user made read-only, is never
    // touched: not even a journal appears beside it.
    void badFilesStayUntouched_data() {
        // Each row pairs a way to spoil the file with the cause that openFailure has to report.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<DatabaseOpenFailure::Cause>("cause");
        using C = DatabaseOpenFailure::Cause;
        QTest::newRow("random bytes") << "random" << C::Corrupt;
        QTest::newRow("read-only database") << "readonly" << C::ReadOnly;
#ifndef Q_OS_WIN // Windows lets anyone create files in a folder marked read-only
        QTest::newRow("read-only folder") << "readonlyFolder" << C::ReadOnly;
#endif
        QTest::newRow("text file") << "text" << C::Corrupt;
        QTest::newRow("truncated database") << "truncated" << C::Corrupt;
        QTest::newRow("newer schema version") << "newer" << C::Newer;
        QTest::newRow("foreign schema") << "foreign" << C::Foreign;
        QTest::newRow("folder in the file's place") << "folder" << C::NotAFile;
    }
    void badFilesStayUntouched() {
        QFETCH(QString, kind);
        QFETCH(DatabaseOpenFailure::Cause, cause);
        const QString folder = m_docs->dataRoot();
        const QString path = folder + QStringLiteral("/talvorn.db");
        // In several of the cases below no helper runs beforehand, so the folder is made here.
        QDir().mkpath(folder);
        if (kind == QLatin1String("readonly") || kind == QLatin1String("newer") ||
            kind == QLatin1String("truncated") || kind == QLatin1String("readonlyFolder")) {
            {
                DatabaseHelper first(m_docs->path());
                first.initializeDatabase();
                first.saveUnit(unitWithId("a"));
                // The extra units spread the data over more pages, so that cutting the file in
                // half removes some of them.
                for (int i = 0; i < 200; ++i)
                    first.saveUnit(unitWithId(QStringLiteral("filler-%1").arg(i)));
            }
            // Fold the log back into the file so only the file itself remains.
            rawExec(path, "PRAGMA journal_mode=DELETE");
            if (kind == QLatin1String("readonly"))
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            // The folder can be read and entered but not written, so SQLite cannot create a
            // journal or log beside the file.
            if (kind == QLatin1String("readonlyFolder"))
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther));
            // Any number above the schema's 5 would do; the exact 99 is checked again below.
            if (kind == QLatin1String("newer"))
                rawExec(path, "PRAGMA user_version = 99");
            if (kind == QLatin1String("truncated")) {
                QFile f(path);
                // The header at the start survives and still gives the old number of pages, while
                // half of them are gone.
                QVERIFY(f.resize(f.size() / 2));
            }
        } else if (kind == QLatin1String("folder")) {
            // A folder under the name of the database, with something inside that has to survive.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/drin")));
        } else if (kind == QLatin1String("foreign")) {
            // A valid SQLite file with another program's table. It can be read without error, so
            // it has to be told apart by its schema.
            rawExec(path, "CREATE TABLE kunden (id INTEGER PRIMARY KEY, name TEXT);"
                          "INSERT INTO kunden (name) VALUES ('Meier'), ('Schulze');");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes(8192, '\0');
            // A fixed seed gives the same bytes in each run: 8192 bytes are 2048 numbers of 32
            // bits.
            if (kind == QLatin1String("random"))
                QRandomGenerator(42).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            else
                bytes = "Einkaufsliste: Schläuche, Kaffee\n";
            f.write(bytes);
        }
        // Taken after the file has been prepared and before the helper sees it. For the folder
        // case the bytes are empty, and the list of entries carries the check.
        const QByteArray before = fileBytes(path);
        const QStringList entriesBefore = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
                                             "^KRITISCHER FEHLER bei SQLite-Initialisierung: ")));
        DatabaseHelper db(m_docs->path());
        db.initializeDatabase();
        QVERIFY(!db.isOpen());
        QVERIFY(db.openFailure());
        QCOMPARE(db.openFailure()->cause, cause);
        QCOMPARE(db.openFailure()->path, path);
        if (cause == DatabaseOpenFailure::Cause::Newer)
            QCOMPARE(db.openFailure()->fileVersion, 99);
        QVERIFY(db.getAllUnits().isEmpty());
        // After a failed opening a write raises the same error as on a helper that was never
        // opened.
        try {
            db.saveUnit(unitWithId("b"));
            QFAIL("no error raised");
        } catch (const DatabaseStateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), kStateError);
        }

        QCOMPARE(fileBytes(path), before);
        // Would show a -wal, -shm or -journal file that the attempt had left behind.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);
        // Gives the write permission back, so the temporary folder can be removed afterwards.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // SQLite's extended codes and the system's error number behind them.
    void causesBehindResultCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<int>("cause");
        // Passes the cause as an int, which Qt Test can store and compare without further
        // declarations.
        const auto row = [](const char* name, int code, int systemError, StorageCause cause) {
            QTest::newRow(name) << code << systemError << static_cast<int>(cause);
        };
        // On Windows SQLite reports the system's own error codes (GetLastError).
#ifdef Q_OS_WIN
        const int noRoom = 112 /* ERROR_DISK_FULL */, ioFault = 1117 /* ERROR_IO_DEVICE */,
                  readOnlyMedium = 19 /* ERROR_WRITE_PROTECT */, notAllowed = 5 /* ERROR_ACCESS_DENIED */;
        row("handle on a full disk", SQLITE_IOERR_WRITE, 39 /* ERROR_HANDLE_DISK_FULL */,
            StorageCause::DiskFull);
#else
        // The same four situations as on Windows, under their errno names, so the rows below serve
        // both systems.
        const int noRoom = ENOSPC, ioFault = EIO, readOnlyMedium = EROFS, notAllowed = EACCES;
        // A used-up quota counts as a full disk, since it leaves the user just as little room.
        row("sync over quota", SQLITE_IOERR_FSYNC, EDQUOT, StorageCause::DiskFull);
#endif
        // Here the result code is enough, with no system error behind it. For SQLITE_IOERR_WRITE
        // the system error decides: no room, a fault of the device, or a medium that cannot be
        // written.
        row("shared memory cannot grow", SQLITE_IOERR_SHMSIZE, 0, StorageCause::DiskFull);
        row("write with no room left", SQLITE_IOERR_WRITE, noRoom, StorageCause::DiskFull);
        row("journal not made, no room", SQLITE_CANTOPEN, noRoom, StorageCause::DiskFull);
        row("full", SQLITE_FULL, 0, StorageCause::DiskFull);
        row("write fault", SQLITE_IOERR_WRITE, ioFault, StorageCause::WriteFault);
        row("read-only medium", SQLITE_IOERR_WRITE, readOnlyMedium, StorageCause::ReadOnly);
        // SQLITE_CANTOPEN is ambiguous as well: without permission it means read-only, and with no
        // space it means a full disk.
        row("file not allowed", SQLITE_CANTOPEN, notAllowed, StorageCause::ReadOnly);
        row("snapshot busy", SQLITE_BUSY_SNAPSHOT, 0, StorageCause::Locked);
        row("not a database", SQLITE_NOTADB, 0, StorageCause::Corrupt);
        // Code 0 says that no statement failed, so the cause is that there was no open database.
        row("no statement", 0, 0, StorageCause::NotOpen);
    }
    void causesBehindResultCodes() {
        QFETCH(int, code);
        QFETCH(int, systemError);
        QFETCH(int, cause);
        QCOMPARE(static_cast<int>(storageCauseOf(code, systemError)), cause);
    }

    // A disk full at the start: the start says so, not "disk I/O error".
    // Needs a small file system of its own (mounting is for root).
    void fullDiskAtStartIsNamed() {
        QTemporaryDir mountPoint;
        QProcess mount;
        // A file system of 256 KiB in memory, small enough to fill within a few writes.
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mountPoint.path()});
        // Also true when the program mount does not exist, so the test is skipped instead of
        // failing where it cannot run.
        if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP("no small file system can be mounted here");
        // Declared after mountPoint and therefore run before its destructor, which could not
        // remove a folder that is still mounted. It also runs when a check below fails.
        const auto unmount =
            qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint.path()}); });
        {
            // Creates the database while there is room, so that the later opening meets an
            // existing file. The block closes the helper again.
            DatabaseHelper first(mountPoint.path());
            first.initializeDatabase();
            QVERIFY(first.isOpen());
        }
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes blocks of 4096 bytes until one no longer fits. QFile buffers, so the flush is
        // what brings the lack of space to light.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^KRITISCHER FEHLER")));
        DatabaseHelper db(mountPoint.path());
        // Opening a database in WAL mode needs shared memory and a log beside the file, and there
        // is no room left for them.
        db.initializeDatabase();
        QVERIFY(!db.isOpen());
        QCOMPARE(db.openFailure()->cause, DatabaseOpenFailure::Cause::DiskFull);
        QCOMPARE(db.openFailure()->causeText(),
                 QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei."));
        // The same cause met later, by a write: this message also says that the change was not
        // saved.
        QCOMPARE(storageFailureMessage(DatabaseError("write", SQLITE_IOERR_SHMSIZE)),
                 QStringLiteral(
                     "Nicht gespeichert: der Datenträger ist voll. Die Änderung fehlt in der Datenbank."));
    }

    // A Documents path that is a file: the data folder cannot be made.
    void folderThatCannotBeMade() {
        // A plain file takes the name that the data folder needs, so creating the folder fails.
        QFile blocker(m_docs->path() + QStringLiteral("/Talvorn"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^KRITISCHER FEHLER")));
        DatabaseHelper db(m_docs->path());
        db.initializeDatabase();
        QVERIFY(!db.isOpen());
        QCOMPARE(db.openFailure()->cause, DatabaseOpenFailure::Cause::FolderUnavailable);
    }

    // Another program holds the file locked: refused at once, not after a wait
    // on the window's thread; once the lock goes, the file opens.
    void lockedFileIsRefusedAtOnce() {
        const QString path = m_docs->dataRoot() + QStringLiteral("/talvorn.db");
        {
            DatabaseHelper first(m_docs->path());
            first.initializeDatabase();
            first.saveUnit(unitWithId("a"));
        }
        // Held by pointer so that the lock can be dropped in the middle of the test.
        auto locker = std::make_unique<SqliteConnection>();
        locker->open(path);
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode,
        // set before the first access, keeps them out altogether.
        locker->exec("PRAGMA locking_mode=EXCLUSIVE");
        locker->exec("BEGIN EXCLUSIVE");
        locker->exec("UPDATE units SET callsign = 'gesperrt'");

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^KRITISCHER FEHLER")));
        DatabaseHelper db(m_docs->path());
        QElapsedTimer clock;
        clock.start();
        db.initializeDatabase();
        // The bound leaves time for a slow machine but not for a long wait on the lock.
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!db.isOpen());
        QCOMPARE(db.openFailure()->cause, DatabaseOpenFailure::Cause::Locked);
        // A lock can go away without the user doing anything, so this is a cause for which another
        // attempt is worthwhile.
        QVERIFY(db.openFailure()->retriesByItself());

        locker->exec("ROLLBACK");
        // The rollback alone is not enough: in exclusive locking mode the connection keeps its
        // file lock until it is closed.
        locker.reset();
        // The same helper can be initialised again after a failure, and success clears the
        // recorded failure.
        db.initializeDatabase();
        QVERIFY(db.isOpen());
        QVERIFY(!db.openFailure());
        // The uncommitted call sign of the other connection left no trace.
        QCOMPARE(findUnit(db, "a")->callsign, QStringLiteral("Florian a"));
    }

    // "Neue Datenbank anlegen": the old file and its log move aside under a
    // dated name, nothing is deleted, and a new file opens.
    void movedAsideFileIsKept() {
        const QString folder = m_docs->dataRoot();
        const QString path = folder + QStringLiteral("/talvorn.db");
        QDir().mkpath(folder);
        // The main file and its log get different contents, so the checks below can tell whether
        // each went to its own new name.
        for (const char* suffix : {"", "-wal"}) {
            QFile f(path + QLatin1String(suffix));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("kaputt") + suffix);
        }
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^KRITISCHER FEHLER")));
        DatabaseHelper db(m_docs->path());
        db.initializeDatabase();
        QCOMPARE(db.openFailure()->cause, DatabaseOpenFailure::Cause::Corrupt);
        // The time is passed in, which makes the name predictable: 09:05:30 becomes 09-05-30,
        // without colons.
        const QString kept = db.moveFileAside(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 30)));
        QCOMPARE(kept, folder + QStringLiteral("/talvorn_alt_2026-03-07_09-05-30.db"));
        QCOMPARE(fileBytes(kept), QByteArray("kaputt"));
        QCOMPARE(fileBytes(kept + QStringLiteral("-wal")), QByteArray("kaputt-wal"));
        // An old log left under this name would lie beside the new database, where SQLite looks
        // for the new file's own log.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
        // The path is free now, so the same helper creates an empty database there.
        db.initializeDatabase();
        QVERIFY(db.isOpen());
        QVERIFY(db.getAllUnits().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseHelper)
#include "tst_database_helper.moc"
