// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace talvorn {

// Why the database could not be opened, and what the user can do about it.
struct DatabaseOpenFailure {
    enum class Cause {
        FolderUnavailable, // the data folder cannot be made
        NotAFile,          // a folder (or other non-file) stands in the file's place
        ReadOnly,          // the file or its folder is write-protected
        Locked,            // another program holds a lock on it
        Corrupt,           // not a database, or a damaged or cut-off one
        Foreign,           // a database, but not ours
        Newer,             // ours, written by a newer version of the program
        DiskFull,
        Other,
    };
    enum class Choice { Retry, Quit, CreateNew };

    Cause cause = Cause::Other;
    QString path;        // the database file
    QString detail;      // technical text for the log
    int fileVersion = 0; // the file's schema version, for Newer

    // The cause as a German sentence for the message window.
    QString causeText() const;
    // The choices that make sense for this cause, in the order shown.
    QList<Choice> choices() const;
    // A lock goes away by itself: the start tries again without being asked.
    bool retriesByItself() const { return cause == Cause::Locked; }
};

} // namespace talvorn
