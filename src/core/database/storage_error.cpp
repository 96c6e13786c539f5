// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/storage_error.h"

#include <sqlite3.h>

namespace talvorn {

QString storageFailureMessage(const StorageError& error) {
    QString reason;
    switch (error.code() & 0xff) {
    case 0:
        reason = QStringLiteral("die Datenbank ist nicht geöffnet");
        break;
    case SQLITE_FULL:
        reason = QStringLiteral("der Datenträger ist voll");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        reason = QStringLiteral("die Datenbank ist schreibgeschützt");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        reason = QStringLiteral("die Datenbank ist von einem anderen Programm gesperrt");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        reason = QStringLiteral("die Datenbankdatei ist beschädigt");
        break;
    case SQLITE_IOERR:
        reason = QStringLiteral("der Datenträger meldet einen Schreibfehler");
        break;
    default:
        reason = QStringLiteral("Datenbankfehler %1").arg(error.code() & 0xff);
        break;
    }
    return QStringLiteral("Nicht gespeichert: %1. Die Änderung fehlt in der Datenbank.").arg(reason);
}

} // namespace talvorn
