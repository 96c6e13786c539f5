// SPDX-License-Identifier: GPL-3.0-or-later
// A training day through the windows: exported from one station, read and
// checked, and read into another through a sub-window's store, in one
// transaction, with a backup before a replacement.
#include "core/database/sqlite_connection.h"
#include "core/exercise_day/exercise_day.h"
#include "core/ipc/window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/headless_windows.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

using namespace talvorn;
using namespace talvorn::test;
namespace Import = ExerciseDayImport;

namespace {

const QDateTime kStart(QDate(2024, 5, 7), QTime(8, 0)); // after the test clock's now

// One station: a master and a settings window on a Documents folder of its own.
struct Station {
    explicit Station(ManualClock& clock) : windows(docs.path()) {
        // Set before the master starts, so that its start already runs on the test's time.
        windows.setClock(&clock);
        windows.startMaster();
        settingsWindow = windows.openSubWindow(QJsonObject{{WindowKey::kType, WindowType::kSettings}});
    }
    IncidentProvider& master() { return windows.master().store(); }
    IncidentProvider& window() { return windows.window(settingsWindow).store(); }
    // Takes the way a real window's call takes, from the settings window's id to the master's, and
    // waits for the answer. An answer that is no object becomes an empty one, whose success flag
    // then reads as false.
    QJsonObject ask(QLatin1StringView method, const QJsonValue& argument) {
        return runTask(windows.facility().invoke(settingsWindow, WindowFacility::kMasterId, method.toString(),
                                                 argument))
            .toObject();
    }
    QString dbPath() const { return docs.dataRoot() + S("/talvorn.db"); }
    // The database on disk, with its write-ahead log.
    QByteArray fileHash() const {
        // Both files go into one hash: in write-ahead mode a commit may change only the "-wal"
        // file, and talvorn.db alone would look untouched. A file that cannot be opened adds
        // nothing.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& path : {dbPath(), dbPath() + S("-wal")}) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        return hash.result();
    }
    // Rows per table, read by a connection of its own.
    QList<qint64> rowCounts() const {
        // A separate connection sees committed rows only, so a transaction left open would not
        // show up in these counts.
        SqliteConnection db;
        db.open(dbPath(), false, SqliteConnection::Access::ReadOnly);
        QList<qint64> counts;
        for (const char* table :
             {"units", "incidents", "radio_channels", "alarm_loops", "exercise_plan", "settings"}) {
            // A table name cannot be bound as a parameter, hence the joined text; the names come
            // from the fixed list above.
            auto st = db.prepare((QByteArray("SELECT count(*) FROM ") + table).constData());
            st.step();
            counts << std::get<qint64>(st.value(0));
        }
        return counts;
    }

    // The order matters: `windows` is built from this folder's path, so the folder has to come
    // first. Destruction runs the other way round, and the windows are gone before the folder is.
    TempDocuments docs;
    HeadlessWindows windows;
    int settingsWindow = -1;
};

// Two units and a channel bound to a fire, a rescue without units, both
// planned 90 minutes apart, a loop, the sheet's name and a printer.
void prepare(IncidentProvider& store) {
    // Kept in variables because the first incident takes the same two units again. Units and the
    // channel are saved before the loop and the incident that refer to them.
    const Unit hlf = makeUnit(S("HLF 1"), {.id = S("u1")});
    const Unit rtw = makeUnit(S("RTW 1"), {.id = S("u2"), .type = S("RTW")});
    runTask(store.saveUnit(hlf));
    runTask(store.saveUnit(rtw));
    runTask(store.saveUnit(makeUnit(S("ELW 1"), {.id = S("u3"), .type = S("ELW")})));
    runTask(store.saveRadioChannel({S("k1"), S("Kanal 401"), std::nullopt}));
    runTask(store.saveAlarmLoop(makeLoop(S("Löschzug"), {S("u1"), S("u2")})));
    runTask(store.saveIncident(makeIncident(S("2024-001"), S("B3 Brand Scheune"),
                                            {.id = S("i1"), .channel = S("k1"), .units = {hlf, rtw}})));
    runTask(store.saveIncident(makeIncident(S("2024-002"), S("TH Person eingeklemmt"), {.id = S("i2")})));
    // Only the distance between the two times counts for the import: 18:00 and 19:30 become 08:00
    // and 09:30 when the day is read in with kStart.
    runTask(store.planAlarm(S("i1"), QDateTime(QDate(2024, 5, 6), QTime(18, 0))));
    runTask(store.planAlarm(S("i2"), QDateTime(QDate(2024, 5, 6), QTime(19, 30))));
    runTask(store.saveSetting(S("depesche_org_name"), S("Jugendfeuerwehr Velmsdorf")));
    // A setting of this station alone; the round trip searches the exported file for its value.
    runTask(store.saveSetting(S("printer_names"), S("Wache1")));
}

// A file that cannot be opened gives the same empty result as an empty file, so callers must not
// take two equal results as proof of success.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Changes a parsed copy and leaves the given bytes alone, so several rows can start from the same
// good file.
QJsonObject withChange(const QByteArray& file, const std::function<void(QJsonObject&)>& change) {
    QJsonObject root = QJsonDocument::fromJson(file).object();
    change(root);
    return root;
}

} // namespace

// Each test sets up its own stations, so no database carries over; only the clock and the folder
// for exported files are shared.
class TestExerciseDayTransfer : public QObject {
    Q_OBJECT

    ManualClock m_clock; // outlives the stations
    TempDocuments m_files;

    // A refused export is only logged, since QVERIFY cannot be used in a function that returns a
    // value. The path comes back all the same, and the caller fails when it reads the file.
    QString exportFrom(Station& station, const QString& fileName) {
        const QString path = m_files.path() + QLatin1Char('/') + fileName;
        const QJsonObject answer =
            station.ask(WindowMethod::kExportExerciseDay,
                        jsonObject(WindowKey::kPath, path, WindowKey::kName, S("24-Stunden-Übung")));
        if (!answer.value(WindowKey::kSuccess).toBool())
            qWarning() << answer;
        return path;
    }

    // Reads as a window does: the master opens the file and answers with the day as JSON, which is
    // parsed and checked once more here. A refusal arrives as an answer and is turned into an
    // exception, so that a test cannot go on with an empty day.
    ExerciseDay readThrough(Station& station, const QString& path) {
        const QJsonObject answer =
            station.ask(WindowMethod::kReadExerciseDay, jsonObject(WindowKey::kPath, path));
        if (!answer.value(WindowKey::kSuccess).toBool())
            throw ExerciseDayError(answer.value(WindowKey::kError).toString());
        return ExerciseDayFile::read(QJsonDocument(answer.value(WindowKey::kDay).toObject()).toJson(),
                                     m_clock.now());
    }

private Q_SLOTS:
    // Export, read into an empty database, export again: the same bytes.
    void roundTripGivesTheSameFile() {
        Station home(m_clock);
        prepare(home.master());
        const QString first = exportFrom(home, S("erste.talvorn-uebung"));
        const QByteArray bytes = readAll(first);
        // Needed for the comparison at the end: two exports that both failed would be equal as
        // well.
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains("Wache1")); // printers stay at home

        Station other(m_clock);
        // Adding to an empty database replaces nothing, so no backup is made and the returned path
        // is empty.
        const QString backup =
            runTask(other.window().importExerciseDay(readThrough(other, first), Import::Mode::Add, kStart));
        QVERIFY(backup.isEmpty());
        // The sender's mirror shows the day once its call ended.
        QCOMPARE(other.window().units().size(), 3);
        QCOMPARE(other.window().unitsOfIncident(S("i1")).size(), 2);
        QCOMPARE(other.master().findIncident(S("i1"))->radioChannelId, std::optional<QString>(S("k1")));
        // The plan moves as a whole: its first alarm lands on kStart, 08:00, and the second 90
        // minutes later, 09:30.
        QCOMPARE(other.window().exercisePlan(),
                 (QList<PlannedAlarm>{{S("i1"), kStart}, {S("i2"), kStart.addSecs(90 * 60)}}));
        // The second station's plan begins on another day and at another hour than the first
        // one's. Equal bytes therefore also require that the file does not depend on when the day
        // was planned to start.
        QCOMPARE(readAll(exportFrom(other, S("zweite.talvorn-uebung"))), bytes);
    }

    void badFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // Declared before the station, which holds a pointer to it until it is destroyed.
        ManualClock clock;
        Station source(clock);
        prepare(source.master());
        // A real export, so that each changed row differs from a valid file in one point only and
        // is refused for just that.
        const QByteArray good = readAll(exportFrom(source, S("gut.talvorn-uebung")));
        const auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(); };
        QTest::newRow("wrong version")
            << json(withChange(good, [](QJsonObject& r) { r["version"] = 7; })) << S("Version 7");
        // Cut off in the middle of the outer object. As it no longer parses, this row tests
        // reading only and skips the sending step.
        QTest::newRow("broken JSON") << good.left(200) << S("kein gültiges JSON");
        QTest::newRow("unknown unit in a loop") << json(withChange(good, [](QJsonObject& r) {
            // toArray() and toObject() return copies, so the change has to be written back level
            // by level: the loop into the array, the array into the root. The station knows u1 to
            // u3, but no u9.
            QJsonArray loops = r["alarmLoops"].toArray();
            QJsonObject l = loops[0].toObject();
            l["unitIds"] = QJsonArray{S("u9")};
            loops[0] = l;
            r["alarmLoops"] = loops;
        })) << S("„u9“");
        QTest::newRow("duplicate incident id") << json(withChange(good, [](QJsonObject& r) {
            QJsonArray incidents = r["incidents"].toArray();
            QJsonObject copy = incidents[1].toObject();
            // A number of its own, so that the id is the only thing that occurs twice.
            copy["incidentNumber"] = S("2024-003");
            incidents.append(copy);
            r["incidents"] = incidents;
        })) << S("Die Einsatz-ID „i2“ kommt doppelt vor");
        // Exactly 52,428,800 bytes, so the limit itself is already too much. The text is no JSON
        // either; expecting the size message means that the size is looked at before the content.
        QTest::newRow("50 MB of text") << QByteArray(50 * 1024 * 1024, 'x') << S("zu groß (50 MB)");
    }

    // Refused when read (the file) and when sent (a window's copy): the
    // database is not touched either way.
    void badFilesChangeNothing() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        Station station(m_clock);
        prepare(station.master());
        const QString path = m_files.path() + S("/schlecht.talvorn-uebung");
        {
            // The block closes the file, and so writes it out, before the master reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        // Taken after the preparation and compared only after both attempts, so one comparison
        // covers reading and sending.
        const QByteArray hash = station.fileHash();
        const QList<qint64> counts = station.rowCounts();

        const QJsonObject answer =
            station.ask(WindowMethod::kReadExerciseDay, jsonObject(WindowKey::kPath, path));
        QCOMPARE(answer.value(WindowKey::kSuccess).toBool(), false);
        QVERIFY2(answer.value(WindowKey::kError).toString().contains(message),
                 qPrintable(answer.value(WindowKey::kError).toString()));
        // Rows that still parse are also sent as a window's own copy, past the check on reading.
        // Here the refusal is an exception, while reading answers with a success flag and a
        // message.
        const QJsonDocument doc = QJsonDocument::fromJson(file);
        if (doc.isObject())
            QVERIFY_THROWS_EXCEPTION(
                WindowArgumentError,
                station.ask(WindowMethod::kImportExerciseDay,
                            jsonObject(WindowKey::kDay, doc.object(), WindowKey::kMode, S("replace"),
                                       WindowKey::kStart, S("2024-05-07T08:00:00"))));
        // Stricter than the counts below: a row rewritten in place changes the hash but not the
        // number of rows.
        QCOMPARE(station.fileHash(), hash);
        QCOMPARE(station.rowCounts(), counts);
    }

    // A replacement keeps the old day in a backup; while an incident runs it
    // is refused before any copy is made.
    void replaceLeavesABackup() {
        Station home(m_clock);
        prepare(home.master());
        const ExerciseDay day = readThrough(home, exportFrom(home, S("tag.talvorn-uebung")));

        Station other(m_clock);
        runTask(other.master().saveUnit(makeUnit(S("LF 8"), {.id = S("old")})));
        runTask(other.master().saveIncident(makeIncident(S("2023-050"), S("Alt"), {.id = S("prep")})));
        // This one blocks the first attempt; the other two records are what a replacement has to
        // remove.
        runTask(other.master().saveIncident(
            makeIncident(S("2024-009"), S("Läuft"), {.id = S("run"), .status = IncidentStatus::Active})));
        // Written out instead of using the macro, because the message is checked too.
        try {
            runTask(other.window().importExerciseDay(day, Import::Mode::Replace, kStart));
            QFAIL("replaced while an incident runs");
        } catch (const ExerciseDayError& e) {
            QVERIFY2(e.message().startsWith(S("Während ein Einsatz läuft")), qPrintable(e.message()));
        }
        const QString backups = other.docs.dataRoot() + S("/sicherungen");
        // A folder that does not exist also lists as empty, so this holds whether or not it was
        // created.
        QVERIFY(QDir(backups).entryList(QDir::Files).isEmpty());

        // Closing it lifts the refusal and at the same time makes it part of the archive, which
        // the replacement must spare.
        runTask(other.master().saveIncident(
            other.master().findIncident(S("run"))->copyWith({.status = IncidentStatus::Closed})));
        const QString backup = runTask(other.window().importExerciseDay(day, Import::Mode::Replace, kStart));
        QVERIFY2(backup.startsWith(backups + S("/talvorn_vor_Uebungstag_")), qPrintable(backup));
        QVERIFY(!other.master().findUnit(S("old")));
        QVERIFY(!other.master().findIncident(S("prep")));
        QVERIFY(other.master().findIncident(S("run"))); // the archive stays
        // Exactly the day's three units: the old one has gone from the window's mirror too.
        QCOMPARE(other.window().units().size(), 3);

        SqliteConnection kept;
        // Opened as a database of its own, so the backup has to be complete without the station's
        // files.
        kept.open(backup, false, SqliteConnection::Access::ReadOnly);
        auto st = kept.prepare("SELECT callsign FROM units");
        QVERIFY(st.step());
        QCOMPARE(st.text(0), S("LF 8"));
        // One row and no more: the backup was made before the day's units were written.
        QVERIFY(!st.step());
    }

    // A write that fails half-way (here the loops, after the removals and
    // the units) leaves the database and every window as they were.
    void aFailureHalfWayLeavesTheDatabaseAsItWas() {
        Station home(m_clock);
        prepare(home.master());
        const ExerciseDay day = readThrough(home, exportFrom(home, S("tag.talvorn-uebung")));

        Station other(m_clock);
        // No incident is active here, so the import is not refused at the start and gets as far as
        // writing.
        runTask(other.master().saveUnit(makeUnit(S("LF 8"), {.id = S("old")})));
        runTask(other.master().saveIncident(makeIncident(S("2023-050"), S("Alt"), {.id = S("prep")})));
        {
            SqliteConnection db;
            db.open(other.dbPath(), false);
            // The day holds one loop, so the import is certain to hit this trigger. ABORT takes
            // back only the failing statement; the removals and units written before it stay in
            // the transaction until that is rolled back as a whole, which is what this test
            // checks.
            db.exec(
                "CREATE TRIGGER no_loops BEFORE INSERT ON alarm_loops BEGIN SELECT RAISE(ABORT, 'gesperrt'); "
                "END");
        }
        // The counts come from the file, the two lists below from the master's store, so that a
        // store running ahead of a failed write would be noticed.
        const QList<qint64> counts = other.rowCounts();
        const QList<Unit> units = other.master().units();
        const QList<Incident> incidents = other.master().incidents();
        // The base class is enough: what matters here is what is left behind, not the kind of
        // error.
        QVERIFY_THROWS_EXCEPTION(
            std::exception, runTask(other.window().importExerciseDay(day, Import::Mode::Replace, kStart)));
        QCOMPARE(other.rowCounts(), counts);
        QCOMPARE(other.master().units(), units);
        QCOMPARE(other.master().incidents(), incidents);
        // The sub-window's mirror has to match as well, though the import was started from there.
        QCOMPARE(other.window().units(), units);
        // The day brings two planned alarms, so an empty plan shows that none of them got through.
        QVERIFY(other.master().exercisePlan().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExerciseDayTransfer)
#include "tst_exercise_day_transfer.moc"
