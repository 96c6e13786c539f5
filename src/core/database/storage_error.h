// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace talvorn {

// A change that did not reach the database file: the store is not open, or a
// statement failed (locked file, full disk, write-protected, damaged).
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // SQLite's result code, 0 when no statement ran.
    virtual int code() const { return 0; }
    // The system's error number behind it (errno, or GetLastError on Windows), 0 if none.
    virtual int systemError() const { return 0; }
};

// What lies behind a result code, for the person who meets it. SQLite names
// a full disk in many ways: "disk I/O error" while the shared-memory file
// cannot grow, a write or sync that fails with no room left.
enum class StorageCause { NotOpen, DiskFull, ReadOnly, Locked, Corrupt, CannotOpen, WriteFault, Other };
StorageCause storageCauseOf(int code, int systemError);

// The short German message for the person whose change was not saved.
QString storageFailureMessage(const StorageError& error);

} // namespace talvorn
