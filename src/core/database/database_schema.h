// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace talvorn {

class SqliteConnection;

// The tables of talvorn.db and the steps between their versions. The version
// lives in the file's user_version.
namespace DatabaseSchema {
// The newest schema version this program knows. A file of a higher version was
// written by a newer program: it is refused and left as it is.
inline constexpr int kNewestVersion = 5;

// Creates the tables of a new file (version 0) at the newest version.
void create(SqliteConnection& connection);
// Steps a file of an older version up to the newest.
void upgrade(SqliteConnection& connection, int fromVersion);
// Whether the file holds the tables every version of ours has.
bool hasOurTables(SqliteConnection& connection);
} // namespace DatabaseSchema

} // namespace talvorn
