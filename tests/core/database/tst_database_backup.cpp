// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of talvorn.db made while the program holds it open, checked before
// they are played back, and played back under open connections.
#include "core/database/database_backup.h"
#include "core/database/database_helper.h"
#include "core/database/database_schema.h"
#include "core/database/sqlite_connection.h"
#include "support/temp_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

namespace {

// Builds real databases through DatabaseHelper, copies them with DatabaseBackup and reads the
// results over separate connections. A row with a known id is planted first and counted later,
// which tells whose data a file holds. The copies are made while the helper still has its file
// open, since that is the situation a backup meets in use. Damaged and foreign files are derived
// from such copies or written by hand, and one test plays a copy back into a file that is in use.
void addIncident(SqliteConnection& db, const char* id) {
    db.prepare(
          "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, status) "
          "VALUES (?1, '1', 'B3 - Zimmerbrand', 'Hauptstraße 1', 'high', '', '', 'active')")
        .bind(1, QString::fromLatin1(id))
        .run();
}

// Opens the file read-only, so counting does not alter what the test is about to check. count(*)
// yields one integer row even for an unknown id, which makes 0 the answer for "not there".
qint64 incidents(const QString& path, const char* id) {
    SqliteConnection db;
    db.open(path, false, SqliteConnection::Access::ReadOnly);
    auto st = db.prepare("SELECT count(*) FROM incidents WHERE id = ?1");
    st.bind(1, QString::fromLatin1(id));
    st.step();
    return std::get<qint64>(st.value(0));
}

// A database of ours with one incident, as the program leaves it.
QString makeBackup(const QString& folder, const char* id) {
    // The source database lives in a temporary folder that goes when this function returns; the
    // copy in the caller's folder is what remains. The helper is declared after the folder and is
    // therefore destroyed before it.
    test::TempDocuments docs;
    DatabaseHelper helper(docs.path());
    helper.initializeDatabase();
    addIncident(helper.database(), id);
    // The id doubles as the file name: "i1" becomes i1.db in the given folder.
    const QString target = folder + QStringLiteral("/") + QString::fromLatin1(id) + QStringLiteral(".db");
    DatabaseBackup::copyFile(helper.filePath(), target);
    return target;
}

} // namespace

class DatabaseBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The day still in the write-ahead log of the running program is in the
    // copy, and the copy is one file that stands alone.
    void copyHoldsTheDayWhileTheProgramRuns() {
        test::TempDocuments docs;
        DatabaseHelper helper(docs.path());
        helper.initializeDatabase();
        QVERIFY(helper.isOpen());
        addIncident(helper.database(), "i1");
        // Makes sure that there is a log to miss. With an empty one, a plain copy of the main file
        // would pass this test as well.
        QVERIFY(QFileInfo(helper.filePath() + QStringLiteral("-wal")).size() > 0);

        QTemporaryDir out;
        const QString target = out.path() + QStringLiteral("/sicherung.db");
        DatabaseBackup::copyFile(helper.filePath(), target);
        // One file and nothing else: neither a log nor a temporary file stays beside the copy.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"sicherung.db"});
        QCOMPARE(incidents(target, "i1"), 1);
        // Listed again after reading, because opening a database in WAL mode can put -wal and -shm
        // files next to it.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"sicherung.db"});
        // An empty text means no objection; otherwise the text is the reason for the refusal.
        QVERIFY(DatabaseBackup::checkRestorable(target).isEmpty());
    }

    void copyToAnUnwritablePlaceFailsWithoutAFile() {
        test::TempDocuments docs;
        DatabaseHelper helper(docs.path());
        helper.initializeDatabase();
        // The folder "fehlt" is not created, so the target cannot be opened for writing.
        const QString target = docs.path() + QStringLiteral("/fehlt/sicherung.db");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DatabaseBackup::copyFile(helper.filePath(), target));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
    }

    void defaultNameAndFolder() {
        // The single-digit month, day and seconds show that the parts are padded with zeros, which
        // lets the names sort by time.
        QCOMPARE(DatabaseBackup::defaultFileName(QDateTime(QDate(2027, 1, 3), QTime(16, 5, 9))),
                 QStringLiteral("talvorn_2027-01-03_16-05-09.db"));
        test::TempDocuments docs;
        // Asking for the folder also creates it, as the check on the directory shows.
        const QString folder = DatabaseBackup::defaultFolder(docs.path());
        QCOMPARE(folder, docs.dataRoot() + QStringLiteral("/sicherungen"));
        QVERIFY(QFileInfo(folder).isDir());

        // A window without a folder of its own uses the user's Documents.
#ifdef Q_OS_WIN
        // Windows names that folder itself, whatever HOME says: the test
        // leaves behind no folder it made there.
        const QString root =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Talvorn");
        // Noted before the call below, which creates whatever is missing.
        const bool rootExisted = QFileInfo(root).isDir();
        const bool folderExisted = QFileInfo(root + QStringLiteral("/sicherungen")).isDir();
        const QString standard = DatabaseBackup::defaultFolder(QString());
        // rmdir removes a folder only when it is empty. The inner folder has to go first, or its
        // parent would still hold an entry.
        if (!folderExisted)
            QDir().rmdir(root + QStringLiteral("/sicherungen"));
        if (!rootExisted)
            QDir().rmdir(root);
        QCOMPARE(standard, root + QStringLiteral("/sicherungen"));
#else
        test::TempDocuments home;
        // Both variables belong to the whole process, so their values are kept for putting back.
        const QByteArray homeBefore = qgetenv("HOME");
        const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // Qt looks in the configuration folder for user-dirs.dirs, which can name another
        // Documents folder. Without the variable it looks below the temporary HOME.
        qunsetenv("XDG_CONFIG_HOME");
        const QString standard = DatabaseBackup::defaultFolder(QString());
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and later tests would run with the wrong HOME.
        qputenv("HOME", homeBefore);
        // A variable that was not set comes back as a null byte array and stays unset.
        if (!configBefore.isNull())
            qputenv("XDG_CONFIG_HOME", configBefore);
        QCOMPARE(standard, home.path() + QStringLiteral("/Documents/Talvorn/sicherungen"));
#endif
    }

    // The second column is a fragment of the German message; the test looks for it anywhere in the
    // text.
    void onlyAGoodBackupIsRestorable_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "gibt es nicht";
        QTest::newRow("a text file") << "text"
                                     << "keine lesbare Talvorn-Datenbank";
        QTest::newRow("another program's database") << "foreign"
                                                    << "keine Talvorn-Datenbank";
        QTest::newRow("a newer version") << "newer"
                                         << "neueren Talvorn-Version";
        QTest::newRow("damaged") << "damaged"
                                 << "beschädigt";
    }
    void onlyAGoodBackupIsRestorable() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.path() + QStringLiteral("/probe.db");
        if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else if (kind == "foreign") {
            SqliteConnection db;
            db.open(path);
            // A valid SQLite file, so the refusal has to come from its tables and not from its
            // format.
            db.exec("CREATE TABLE notes (text TEXT)");
        } else if (kind == "newer" || kind == "damaged") {
            path = makeBackup(dir.path(), "i1");
            if (kind == "newer") {
                SqliteConnection db;
                db.open(path, false);
                // One above the newest known schema: where that is 5, the file claims 6.
                db.exec(QByteArray("PRAGMA user_version = " +
                                   QByteArray::number(DatabaseSchema::kNewestVersion + 1))
                            .constData());
            } else {
                // Pages past the first overwritten: the header still reads, the tree does not.
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                const qint64 size = file.size();
                // More than 8192 bytes guarantees that over 4096 bytes are overwritten after the
                // first 4096.
                QVERIFY(size > 8192);
                file.seek(4096);
                file.write(QByteArray(int(size - 4096), char(0x5a)));
            }
        }
        const QString problem = DatabaseBackup::checkRestorable(path);
        QVERIFY2(problem.contains(reason), qPrintable(problem));
    }

    // Played back over the file the program has open; a reader of a sub-window
    // stays open meanwhile. Afterwards the file holds the backup's day.
    void restoreReplacesTheDayUnderOpenConnections() {
        QTemporaryDir out;
        // The backup holds "gesichert" and the running program "heute", so each row shows which
        // side it came from.
        const QString backup = makeBackup(out.path(), "gesichert");

        test::TempDocuments docs;
        DatabaseHelper helper(docs.path());
        helper.initializeDatabase();
        addIncident(helper.database(), "heute");
        SqliteConnection reader;
        reader.open(helper.filePath(), false, SqliteConnection::Access::ReadOnly);

        DatabaseBackup::restoreInto(backup, helper.filePath());
        // The connection opened before the restore sees the new row without reopening. Swapping in
        // another file under the same name would leave this reader on the old one.
        QCOMPARE(reader.scalarInt("SELECT count(*) FROM incidents WHERE id = 'gesichert'"), 1);
        // Both connections are closed first, so the counts below come from the file as it was
        // left.
        helper.close();
        reader.close();
        QCOMPARE(incidents(helper.filePath(), "gesichert"), 1);
        // The old day is gone: a restore replaces the contents and does not merge them.
        QCOMPARE(incidents(helper.filePath(), "heute"), 0);

        DatabaseHelper reopened(docs.path());
        reopened.initializeDatabase();
        QVERIFY(reopened.isOpen());
        QCOMPARE(reopened.getAllIncidents().size(), 1);
    }
};

// Uses QCoreApplication, so the suite runs without a display.
QTEST_GUILESS_MAIN(DatabaseBackupTest)
#include "tst_database_backup.moc"
