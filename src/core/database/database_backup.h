// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace talvorn {

// Copies of talvorn.db through SQLite's backup interface: consistent while the
// program writes, with the write-ahead log folded in. Each call opens its own
// connections and blocks until done: call it from a worker thread. Failures
// throw std::runtime_error with a German message for the user.
namespace DatabaseBackup {

// "talvorn_<yyyy-MM-dd>_<HH-mm-ss>.db".
QString defaultFileName(const QDateTime& now);
// Documents/Talvorn/sicherungen, made when missing; empty documentsDir: the user's Documents folder.
QString defaultFolder(const QString& documentsDir);

// Copies the database `from` to a new file `to`. Written under "<to>.part"
// first, so `to` is whole or not there.
void copyFile(const QString& from, const QString& to);
// Why the file cannot be restored, in German; empty when it can: a database
// of this program, of this or an older schema version, undamaged.
QString checkRestorable(const QString& path);
// Writes the database `from` over the database `to`; connections that stay
// open on `to` read the new content.
void restoreInto(const QString& from, const QString& to);

} // namespace DatabaseBackup
} // namespace talvorn
