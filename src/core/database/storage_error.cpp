// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/storage_error.h"

#include <sqlite3.h>

#include <cerrno>

namespace talvorn {

namespace {

// An exhausted quota (EDQUOT) counts as a full disk too, since the write fails for want of room
// either way.
bool noRoomLeft(int systemError) {
#ifdef Q_OS_WIN
    return systemError == 112 /* ERROR_DISK_FULL */ || systemError == 39 /* ERROR_HANDLE_DISK_FULL */;
#else
    return systemError == ENOSPC || systemError == EDQUOT;
#endif
}

// A write-protected medium is treated like missing permission: both end as ReadOnly in
// storageCauseOf.
bool notAllowed(int systemError) {
#ifdef Q_OS_WIN
    return systemError == 5 /* ERROR_ACCESS_DENIED */ || systemError == 19 /* ERROR_WRITE_PROTECT */;
#else
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
#endif
}

} // namespace

StorageCause storageCauseOf(int code, int systemError) {
    // Code 0 means that no statement ran, so it is settled before the system error is looked at.
    if (code == 0)
        return StorageCause::NotOpen;
    // Asked before the result code, because a full disk can stand behind several of them:
    // SQLITE_IOERR with ENOSPC gives DiskFull here and would otherwise end as WriteFault.
    if (noRoomLeft(systemError))
        return StorageCause::DiskFull;
    // Extended result codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR. The case for the shared-memory file below therefore has
    // to compare the full code.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return StorageCause::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StorageCause::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StorageCause::Locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StorageCause::Corrupt;
    case SQLITE_CANTOPEN:
        // SQLite gives the same code for a missing folder and for denied access; the system error
        // tells them apart.
        return notAllowed(systemError) ? StorageCause::ReadOnly : StorageCause::CannotOpen;
    case SQLITE_IOERR:
        // The shared-memory file grows only by allocating room on the disk.
        if (code == SQLITE_IOERR_SHMSIZE)
            return StorageCause::DiskFull;
        return notAllowed(systemError) ? StorageCause::ReadOnly : StorageCause::WriteFault;
    default:
        return StorageCause::Other;
    }
}

QString storageFailureMessage(const StorageError& error) {
    QString reason;
    switch (storageCauseOf(error.code(), error.systemError())) {
    case StorageCause::NotOpen:
        reason = QStringLiteral("die Datenbank ist nicht geöffnet");
        break;
    case StorageCause::DiskFull:
        reason = QStringLiteral("der Datenträger ist voll");
        break;
    case StorageCause::ReadOnly:
    case StorageCause::CannotOpen:
        reason = QStringLiteral("die Datenbank ist schreibgeschützt");
        break;
    case StorageCause::Locked:
        reason = QStringLiteral("die Datenbank ist von einem anderen Programm gesperrt");
        break;
    case StorageCause::Corrupt:
        reason = QStringLiteral("die Datenbankdatei ist beschädigt");
        break;
    case StorageCause::WriteFault:
        reason = QStringLiteral("der Datenträger meldet einen Schreibfehler");
        break;
    case StorageCause::Other:
        // The primary code is shown, so a broken unique constraint (2067) and other constraint
        // failures all appear as 19.
        reason = QStringLiteral("Datenbankfehler %1").arg(error.code() & 0xff);
        break;
    }
    return QStringLiteral("Nicht gespeichert: %1. Die Änderung fehlt in der Datenbank.").arg(reason);
}

} // namespace talvorn
