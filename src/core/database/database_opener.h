// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/database/database_open_failure.h"

#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace talvorn {

class SqliteConnection;

// Opening failed; says why and what the user can do.
class DatabaseOpenError : public std::runtime_error {
public:
    explicit DatabaseOpenError(DatabaseOpenFailure failure);
    const DatabaseOpenFailure& failure() const { return m_failure; }

private:
    DatabaseOpenFailure m_failure;
};

// The way to an open talvorn.db. Nothing is written to a file before it is
// known to be ours: a file of another program, of a newer version, or a
// damaged one is refused as it is (not even its journal mode changes). No step
// waits for a lock: a locked file is refused at once, and the caller tries again.
namespace DatabaseOpener {
// The master's way: makes the folder, creates the tables of a new file, steps
// an older one up, and leaves the connection open for writing. Throws DatabaseOpenError.
void openForMaster(SqliteConnection& connection, const QString& path);
// A sub-window's way: an existing file of the newest version, read only. Throws DatabaseOpenError.
void openForReading(SqliteConnection& connection, const QString& path);
// Moves the file and its side files (-wal, -shm, -journal) aside under a
// dated name beside it, all or none; returns the new path of the file. Throws
// std::runtime_error when they cannot move. Nothing is ever deleted.
QString moveAside(const QString& path, const QDateTime& now);
} // namespace DatabaseOpener

} // namespace talvorn
