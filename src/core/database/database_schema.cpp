// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_schema.h"

#include "core/database/sqlite_connection.h"
#include "core/log/debug_line.h"

#include <QSet>

namespace talvorn::DatabaseSchema {

namespace {
// Version 3: the exercise plan and the status history, each in a table of its
// own; no earlier table changes.
void createVersion3Tables(SqliteConnection& c) {
    // Both create() and upgrade() come through here. The cascade works only on a connection with
    // foreign_keys on, which openForMaster sets before it steps the schema.
    c.exec("CREATE TABLE IF NOT EXISTS exercise_plan ("
           "incidentId TEXT PRIMARY KEY REFERENCES incidents (id) ON DELETE CASCADE, "
           "plannedAt TEXT NOT NULL)");
    // Unlike the plan, the history has no foreign keys, so its rows outlast the incident or unit
    // they name. AUTOINCREMENT keeps the id of a deleted row from being given out again.
    c.exec("CREATE TABLE IF NOT EXISTS status_history ("
           "id INTEGER PRIMARY KEY AUTOINCREMENT, changedAt TEXT NOT NULL, incidentId TEXT, unitId TEXT, "
           "status TEXT NOT NULL)");
    c.exec("CREATE INDEX IF NOT EXISTS status_history_by_time ON status_history (changedAt)");
}
} // namespace

// Builds the newest shape in one go, including the columns that upgrade() adds to older files, so
// a new column has to go into both. Plain CREATE TABLE throws when a table already exists;
// stepToNewest then rolls back whatever was made before it. The version number is also written
// there, after this returns.
void create(SqliteConnection& c) {
    c.exec("CREATE TABLE units ("
           "id TEXT PRIMARY KEY, callsign TEXT NOT NULL, vehicleType TEXT NOT NULL, "
           "currentStatus TEXT NOT NULL, statusTimestamp TEXT NOT NULL, assignedIncidentId TEXT, "
           "latitude REAL, longitude REAL, pagerLoop TEXT, strength_total INTEGER NOT NULL, "
           "strength_agt INTEGER NOT NULL, strength_youth INTEGER NOT NULL, alarmedAt TEXT)");
    c.exec("CREATE TABLE incidents ("
           "id TEXT PRIMARY KEY, incidentNumber TEXT NOT NULL, keyword TEXT NOT NULL, "
           "address TEXT NOT NULL, priority TEXT NOT NULL, reporter TEXT NOT NULL, remarks TEXT NOT NULL, "
           "status TEXT NOT NULL, radioChannelId TEXT, weatherTemp REAL, weatherWindSpeed REAL, "
           "weatherWindDir TEXT, weatherCondition TEXT, latitude REAL, longitude REAL)");
    c.exec("CREATE TABLE timeline_entries ("
           "id TEXT PRIMARY KEY, incidentId TEXT NOT NULL, timestamp TEXT NOT NULL, message TEXT NOT NULL, "
           "FOREIGN KEY (incidentId) REFERENCES incidents (id) ON DELETE CASCADE)");
    c.exec("CREATE TABLE radio_channels (id TEXT PRIMARY KEY, name TEXT NOT NULL, assignedIncidentId TEXT)");
    c.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    c.exec("CREATE TABLE alarm_loops (id TEXT PRIMARY KEY, name TEXT NOT NULL, remarks TEXT NOT NULL, "
           "targetUnitIds TEXT NOT NULL)");
    createVersion3Tables(c);
    debugLine(QStringLiteral("[Database] Relationales Datenbankschema erfolgreich generiert."));
}

// The steps build on each other and run in rising order: a file at version 3 skips the first two
// blocks, then gets alarmedAt and the coordinates, while one at version 1 passes through all of
// them. stepToNewest calls this inside its exclusive transaction and stores the new version only
// once this has returned.
void upgrade(SqliteConnection& c, int fromVersion) {
    debugLine(QStringLiteral("[Database] Upgrade-Handler ausgelöst. Altwersion: %1, Neuversion: %2")
                  .arg(fromVersion)
                  .arg(kNewestVersion));
    if (fromVersion < 2) {
        // SQLite refuses to add a column that is already there. Catching that lets a version 1
        // file that already has the weather columns go on to the later steps.
        try {
            c.exec("ALTER TABLE incidents ADD COLUMN weatherTemp REAL");
            c.exec("ALTER TABLE incidents ADD COLUMN weatherWindSpeed REAL");
            c.exec("ALTER TABLE incidents ADD COLUMN weatherWindDir TEXT");
            c.exec("ALTER TABLE incidents ADD COLUMN weatherCondition TEXT");
            debugLine(QStringLiteral("[Database] Schema-Upgrade auf Version 2 erfolgreich abgeschlossen: "
                                     "Wetterspalten nachgerüstet."));
        } catch (const DatabaseError& e) {
            debugLine(QStringLiteral("[Database] Fehler oder Wetterspalten existierten bereits: %1")
                          .arg(QString::fromUtf8(e.what())));
        }
    }
    // Unlike the weather columns, a failure here ends the opening: the file
    // stays at its version and nothing of the step remains.
    if (fromVersion < 3)
        createVersion3Tables(c);
    // Version 4: when each unit was last alarmed, for the expected times.
    if (fromVersion < 4)
        c.exec("ALTER TABLE units ADD COLUMN alarmedAt TEXT");
    // Version 5: where an incident lies, for the map, the sheet and incidents
    // saved by coordinates alone.
    if (fromVersion < 5) {
        // Added without NOT NULL or a default, so incidents already in the file read as NULL,
        // meaning no position. create() has the two columns last as well, where ADD COLUMN puts
        // them.
        c.exec("ALTER TABLE incidents ADD COLUMN latitude REAL");
        c.exec("ALTER TABLE incidents ADD COLUMN longitude REAL");
    }
}

bool hasOurTables(SqliteConnection& c) {
    QSet<QString> tables;
    // Indexes and views are left out by the type; further tables do no harm, as only the names
    // below are looked up.
    auto st = c.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (st.step())
        tables.insert(st.text(0));
    // exercise_plan and status_history must stay off this list: files of versions 1 and 2 lack
    // them and would be refused as foreign before they could be upgraded.
    for (const char* name :
         {"units", "incidents", "timeline_entries", "radio_channels", "settings", "alarm_loops"})
        if (!tables.contains(QLatin1String(name)))
            return false;
    return true;
}

} // namespace talvorn::DatabaseSchema
