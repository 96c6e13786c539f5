// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_backup.h"

#include "core/database/database_schema.h"
#include "core/database/sqlite_connection.h"
#include "core/platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

namespace talvorn::DatabaseBackup {

namespace {

// Copies whole SQLite databases and checks whether a file can be restored. copyFile and
// restoreInto both open a read-only source and a writable target and pass them to copyPages;
// copyFile adds a detour over a part file that is renamed at the end, while restoreInto writes
// straight into the existing database. Errors become exceptions through this function, but
// checkRestorable returns its reason as text.
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Without a connection there is no last message to ask for, so the text comes from the result code
// alone.
QString sqliteText(sqlite3* db, int rc) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// Copies every page of `from` into `to`; waits for a lock a short while at a time.
void copyPages(SqliteConnection& from, SqliteConnection& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        fail(QStringLiteral("Die Sicherung kann nicht beginnen: %1").arg(sqliteText(to.handle(), 0)));
    int rc = SQLITE_OK;
    // Counts waits without progress, not steps: a step that copied pages sets the counter back. At
    // 50 ms a wait, about ten seconds of unbroken locking end the loop with rc still busy or
    // locked.
    for (int tries = 0; tries < 200; ++tries) {
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
        else if (rc != SQLITE_OK)
            break;
        else
            tries = 0;
    }
    // Must run on every way out of the loop, before fail() throws: it frees the backup and the
    // hold on both connections.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        fail(QStringLiteral("Die Datenbank ist gerade gesperrt. Bitte gleich noch einmal versuchen."));
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Die Daten konnten nicht kopiert werden: %1").arg(sqliteText(to.handle(), rc)));
}

} // namespace

QString defaultFileName(const QDateTime& now) {
    return QStringLiteral("talvorn_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
           QStringLiteral(".db");
}

QString defaultFolder(const QString& documentsDir) {
    const QString documents = documentsDir.isEmpty() ? AppPaths::documentsDir() : documentsDir;
    const QString folder = AppPaths::dataRoot(documents) + QStringLiteral("/sicherungen");
    QDir().mkpath(folder);
    return folder;
}

void copyFile(const QString& from, const QString& to) {
    const QString part = to + QStringLiteral(".part");
    // A part file left by an interrupted run would otherwise be opened as the target.
    QFile::remove(part);
    try {
        // Both connections live only inside this try block, so the part file is closed before it
        // is removed or renamed.
        SqliteConnection source;
        SqliteConnection target;
        try {
            source.open(from, false, SqliteConnection::Access::ReadOnly);
            target.open(part);
        } catch (const DatabaseError& e) {
            fail(QStringLiteral("Die Datei kann nicht angelegt werden: %1").arg(QString::fromUtf8(e.what())));
        }
        copyPages(source, target);
        // The copied first page carries the source's journal mode along; this makes the copy a
        // single file without a log beside it.
        target.exec("PRAGMA journal_mode=DELETE");
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename does not overwrite, so the old file has to go first. This happens only once
    // the copy is complete.
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        QFile::remove(part);
        fail(QStringLiteral("Die vorhandene Datei %1 kann nicht ersetzt werden.").arg(to));
    }
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        fail(QStringLiteral("Die Sicherung kann nicht unter %1 gespeichert werden.").arg(to));
    }
}

QString checkRestorable(const QString& path) {
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Die Datei %1 gibt es nicht.").arg(path);
    try {
        SqliteConnection probe;
        probe.open(path, false, SqliteConnection::Access::ReadOnly);
        // A locked file is reported at once instead of making the user wait.
        probe.setBusyTimeout(0);
        const int version = static_cast<int>(probe.scalarInt("PRAGMA user_version"));
        if (!DatabaseSchema::hasOurTables(probe))
            return QStringLiteral("Die Datei ist keine Talvorn-Datenbank.");
        if (version > DatabaseSchema::kNewestVersion)
            return QStringLiteral("Die Sicherung stammt von einer neueren Talvorn-Version (Schema %1, "
                                  "diese Version kennt bis %2).")
                .arg(version)
                .arg(DatabaseSchema::kNewestVersion);
        if (version < 1)
            return QStringLiteral("Die Datei ist keine Talvorn-Datenbank.");
        // An intact database answers with the single row "ok"; otherwise the first row names the
        // first finding, which goes into the message.
        auto check = probe.prepare("PRAGMA integrity_check");
        if (check.step() && check.text(0) != QLatin1String("ok"))
            return QStringLiteral("Die Sicherung ist beschädigt (%1).").arg(check.text(0));
    } catch (const DatabaseError& e) {
        return QStringLiteral("Die Datei ist keine lesbare Talvorn-Datenbank (%1).")
            .arg(QString::fromUtf8(e.what()));
    }
    return {};
}

void restoreInto(const QString& from, const QString& to) {
    SqliteConnection source;
    SqliteConnection target;
    try {
        source.open(from, false, SqliteConnection::Access::ReadOnly);
        target.open(to, false);
    } catch (const DatabaseError& e) {
        fail(QStringLiteral("Die Datenbank kann nicht geöffnet werden: %1").arg(QString::fromUtf8(e.what())));
    }
    // If the copy stops before its last page, finishing the backup rolls the target back to its
    // former content.
    copyPages(source, target);
}

} // namespace talvorn::DatabaseBackup
