// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_opener.h"

#include "core/database/database_schema.h"
#include "core/database/sqlite_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace talvorn {

DatabaseOpenError::DatabaseOpenError(DatabaseOpenFailure failure)
    : std::runtime_error(failure.detail.toStdString()), m_failure(std::move(failure)) {}

namespace DatabaseOpener {

namespace {

using Cause = DatabaseOpenFailure::Cause;

// Writing is allowed while the session runs; the start never waits.
constexpr int kSessionBusyTimeoutMs = 5000;

[[noreturn]] void refuse(Cause cause, const QString& path, const QString& detail, int version = 0) {
    throw DatabaseOpenError({cause, path, detail, version});
}

// Only the mode bits count: asking the system would let root write anything,
// and a file or folder the user made read-only is never written.
bool hasWriteBits(const QFileInfo& info) {
    return info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
}

Cause causeOf(const DatabaseError& error, const QString& folder) {
    switch (storageCauseOf(error.code(), error.systemError())) {
    case StorageCause::Locked:
        return Cause::Locked;
    case StorageCause::Corrupt:
        return Cause::Corrupt;
    case StorageCause::DiskFull:
        return Cause::DiskFull;
    case StorageCause::ReadOnly:
        return Cause::ReadOnly;
    case StorageCause::CannotOpen:
        return QFileInfo(folder).isWritable() ? Cause::Other : Cause::ReadOnly;
    default:
        return Cause::Other;
    }
}

template <typename Fn> void mappingErrors(const QString& path, Fn&& fn) {
    try {
        fn();
    } catch (const DatabaseError& e) {
        refuse(causeOf(e, QFileInfo(path).absolutePath()), path, QString::fromUtf8(e.what()));
    }
}

// Reads what decides whether the file is ours, through a connection that
// cannot write (no journal is rolled back, no log folded in).
// checkPages: read every page for damage.
void checkIsOurs(const QString& path, bool requireNewest, bool checkPages) {
    mappingErrors(path, [&] {
        SqliteConnection probe;
        probe.open(path, false, SqliteConnection::Access::ReadOnly);
        probe.setBusyTimeout(0);
        const int version = static_cast<int>(probe.scalarInt("PRAGMA user_version"));
        const qint64 objects = probe.scalarInt("SELECT count(*) FROM sqlite_master");
        if (objects == 0 && version == 0) {
            if (requireNewest)
                refuse(Cause::Foreign, path, QStringLiteral("file holds no tables"));
            return; // new: ours to create
        }
        if (!DatabaseSchema::hasOurTables(probe))
            refuse(Cause::Foreign, path,
                   QStringLiteral("file lacks the program's tables (version %1)").arg(version));
        if (version > DatabaseSchema::kNewestVersion)
            refuse(Cause::Newer, path,
                   QStringLiteral("schema version %1 is newer than %2")
                       .arg(version)
                       .arg(DatabaseSchema::kNewestVersion),
                   version);
        if (requireNewest && version != DatabaseSchema::kNewestVersion)
            refuse(Cause::Foreign, path, QStringLiteral("schema version %1 not yet stepped up").arg(version));
        if (!checkPages)
            return;
        auto check = probe.prepare("PRAGMA quick_check");
        if (check.step() && check.text(0) != QLatin1String("ok"))
            refuse(Cause::Corrupt, path, QStringLiteral("quick_check: ") + check.text(0));
    });
}

void checkPlace(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        refuse(Cause::FolderUnavailable, path, QStringLiteral("folder cannot be made: ") + folder);
    if (!hasWriteBits(QFileInfo(folder)))
        refuse(Cause::ReadOnly, path, QStringLiteral("folder is write-protected: ") + folder);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isFile())
        refuse(Cause::NotAFile, path, QStringLiteral("not a file: ") + path);
    if (!hasWriteBits(info))
        refuse(Cause::ReadOnly, path, QStringLiteral("file is write-protected: ") + path);
}

// One exclusive transaction: the stored version decides the step, then the
// file carries the newest version.
void stepToNewest(SqliteConnection& c, const QString& path) {
    c.exec("BEGIN EXCLUSIVE");
    try {
        const int stored = static_cast<int>(c.scalarInt("PRAGMA user_version"));
        if (stored > DatabaseSchema::kNewestVersion)
            refuse(Cause::Newer, path, QStringLiteral("schema version %1").arg(stored), stored);
        if (stored == 0)
            DatabaseSchema::create(c);
        else if (stored < DatabaseSchema::kNewestVersion)
            DatabaseSchema::upgrade(c, stored);
        if (stored != DatabaseSchema::kNewestVersion)
            c.exec(QByteArray("PRAGMA user_version = " + QByteArray::number(DatabaseSchema::kNewestVersion))
                       .constData());
        c.exec("COMMIT");
    } catch (...) {
        try {
            c.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

} // namespace

void openForMaster(SqliteConnection& c, const QString& path) {
    checkPlace(path);
    if (QFileInfo::exists(path))
        checkIsOurs(path, false, true);
    mappingErrors(path, [&] {
        c.open(path);
        try {
            c.setBusyTimeout(0);
            if (sqlite3_db_readonly(c.handle(), "main") == 1)
                refuse(Cause::ReadOnly, path, QStringLiteral("file opens read-only: ") + path);
            c.exec("PRAGMA journal_mode=WAL");
            c.exec("PRAGMA synchronous=FULL");
            c.exec("PRAGMA foreign_keys=ON");
            // Room for the whole file of a large archive: a full read at start
            // leaves every page in memory for the reads after each write.
            c.exec("PRAGMA cache_size=-32768");
            stepToNewest(c, path);
            c.setBusyTimeout(kSessionBusyTimeoutMs);
        } catch (...) {
            c.close();
            throw;
        }
    });
}

void openForReading(SqliteConnection& c, const QString& path) {
    if (!QFileInfo(path).isFile())
        refuse(Cause::NotAFile, path, QStringLiteral("no database file: ") + path);
    // The master read every page when it opened the file; a sub-window reads
    // only its settings, and a large archive would hold up its start.
    checkIsOurs(path, true, false);
    mappingErrors(path, [&] {
        c.open(path, false, SqliteConnection::Access::ReadOnly);
        c.setBusyTimeout(0);
    });
}

QString moveAside(const QString& path, const QDateTime& now) {
    static const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};
    const QFileInfo info(path);
    const QString base = info.absolutePath() + QStringLiteral("/") + info.completeBaseName() +
                         QStringLiteral("_alt_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const auto taken = [](const QString& target) {
        if (QFileInfo::exists(target))
            return true;
        for (const char* side : kSideFiles)
            if (QFileInfo::exists(target + QLatin1String(side)))
                return true;
        return false;
    };
    QString target = base + QStringLiteral(".db");
    for (int n = 2; taken(target); ++n)
        target = base + QStringLiteral("_%1.db").arg(n);

    // The side files first: a log left beside a new, empty file would be read into it.
    QList<std::pair<QString, QString>> moved;
    const auto undo = [&moved] {
        for (auto it = moved.crbegin(); it != moved.crend(); ++it)
            QFile::rename(it->second, it->first);
    };
    for (const char* side : kSideFiles) {
        const QString from = path + QLatin1String(side);
        if (!QFileInfo::exists(from))
            continue;
        if (!QFile::rename(from, target + QLatin1String(side))) {
            undo();
            throw std::runtime_error(
                QStringLiteral("%1 kann nicht umbenannt werden").arg(from).toStdString());
        }
        moved.append({from, target + QLatin1String(side)});
    }
    if (!QFile::rename(path, target)) {
        undo();
        throw std::runtime_error(QStringLiteral("%1 kann nicht umbenannt werden").arg(path).toStdString());
    }
    return target;
}

} // namespace DatabaseOpener

} // namespace talvorn
