// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/database/cached_table.h"
#include "core/database/database_open_failure.h"
#include "core/database/database_schema.h"
#include "core/database/sqlite_connection.h"
#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/planned_alarm.h"
#include "core/model/radio_channel.h"
#include "core/model/status_change.h"
#include "core/model/timeline_entry.h"
#include "core/model/unit.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace talvorn {

// Raised by every write (and `database()`) while no database is open.
class DatabaseStateError : public StorageError {
public:
    DatabaseStateError();
};

// Owner of talvorn.db and of an in-memory copy of every table. One per window;
// only the master writes. A write puts the rows it changed back into the copy
// (and what embeds them: an incident's log lines and bound units), then emits
// changes(); the copy stays what a full read of the file gives. The full read
// is done on opening, and after a write that failed part-way.
class DatabaseHelper : public QObject {
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = DatabaseSchema::kNewestVersion;

    // documentsDir: the user's Documents folder; the file is <documents>/Talvorn/talvorn.db.
    explicit DatabaseHelper(QString documentsDir = {}, QObject* parent = nullptr);
    ~DatabaseHelper() override;

    QString filePath() const;
    // As given: empty stands for the user's Documents folder.
    const QString& documentsDir() const { return m_documentsDir; }

    // The master's opening: creates or steps up the file as needed. Never
    // throws: on failure the store stays closed with empty caches, and
    // openFailure() says why.
    void initializeDatabase();
    // A sub-window's opening: an existing file of the newest version, read
    // only. Only the settings are read (for the window's theme): the window's
    // records come from the master, and reading an archive would hold up its start.
    void openForReading();
    const std::optional<DatabaseOpenFailure>& openFailure() const { return m_openFailure; }
    // "Neue Datenbank anlegen": moves the file (and its side files) aside under
    // a name dated `now`; the new name. Throws std::runtime_error when it cannot.
    QString moveFileAside(const QDateTime& now);
    bool isOpen() const { return m_conn.isOpen(); }
    // Folds the write-ahead log into the file, then closes: talvorn.db alone
    // holds everything written. Also on destruction.
    void close();
    SqliteConnection& database();

    // Cached reads; each returns a copy.
    QList<Unit> getAllUnits() const { return m_units.records(); }
    QList<Incident> getAllIncidents() const { return m_incidents.records(); }
    QList<TimelineEntry> getAllTimelineEntries() const { return m_timeline.records(); }
    QList<RadioChannel> getAllRadioChannels() const { return m_channels.records(); }
    QList<AlarmLoop> getAllAlarmLoops() const { return m_loops.records(); }
    QMap<QString, QString> getSettings() const { return m_settings; }
    // Whether the file holds a log line with this id; false while closed.
    bool hasTimelineEntry(const QString& id);
    // The cached "theme_mode" and no other key.
    std::optional<QString> getSetting() const;

    // Writes: raise DatabaseStateError when closed, DatabaseError on a failing statement.
    void saveUnit(const Unit& unit);
    void deleteUnit(const QString& id);
    void saveIncident(const Incident& incident);
    void deleteIncident(const QString& id);
    void clearTimelineForIncident(const QString& incidentId);
    void saveTimelineEntry(const TimelineEntry& entry);
    void saveRadioChannel(const RadioChannel& channel);
    void deleteRadioChannel(const QString& id);
    void saveAlarmLoop(const AlarmLoop& loop);
    void deleteAlarmLoop(const QString& id);
    void saveSetting(const QString& key, const QString& value);
    void removeSetting(const QString& key);

    // Several writes as one transaction: all of them reach the file or none,
    // with one cache update at the end. Writes inside update nothing.
    void inOneTransaction(const std::function<void()>& writes);

    // The exercise plan, cached like the tables above: every window's store
    // and the plan's runner read it after each write. Empty while closed.
    QList<PlannedAlarm> readExercisePlan() const;
    // The status history of one day, read from the file (it is only read for
    // the day report); empty while closed.
    QList<StatusChange> readStatusHistory(QDate day);
    // Per incident, when it was last alarmed (its latest first alarm); read from the file.
    QHash<QString, QDateTime> latestFirstAlarms();
    // The units called by an alarm at `at` (Unit::alarmedAt); nothing else of them changes.
    void markAlarmed(const QStringList& unitIds, const QDateTime& at);
    // Whether this very row is in the status history already; false while closed.
    bool hasStatusChange(const StatusChange& change);
    // Writes like the ones above; a status change inside inOneTransaction
    // belongs to the write that made it.
    void savePlannedAlarm(const PlannedAlarm& alarm);
    void removePlannedAlarm(const QString& incidentId);
    void recordStatusChange(const StatusChange& change);
    // An alarm of the incident calling these units (see StatusChange::ofAlarm).
    void recordAlarm(const QDateTime& at, const QString& incidentId, StatusChange::AlarmKind kind,
                     const QStringList& unitIds);
    // A unit's status change (nothing when the status stays), at the unit's new
    // status time, filed under its incident or, when it leaves one, that one.
    void recordUnitStatus(const Unit& before, const Unit& after);

    // Full reread of all six tables; public for benchmarks.
    void updateAllCaches();

    // The incidents and units the last change notification is about: the
    // keys written and the incidents whose embedded lines or units followed;
    // everything after a full read.
    struct TouchedRecords {
        bool everything = true;
        QSet<QString> incidents;
        QSet<QString> units;
    };
    const TouchedRecords& lastTouched() const { return m_lastTouched; }

Q_SIGNALS:
    void changes();

private:
    // The tables whose rows a write can touch.
    enum class Table { Units, Incidents, Timeline, Channels, Loops, Settings };
    static constexpr std::size_t kTables = 6;
    // Per table: the keys of the rows written since the last cache update, each
    // with the row id it had before (none: the row was new).
    using Touched = std::array<QHash<QString, std::optional<qint64>>, kTables>;

    void requireOpen() const;
    template <typename Open> void openWith(Open&& open, bool everything);
    void readSettingsOnly();
    void readAllTables();
    template <typename Fn> void inTransaction(Fn&& fn);
    template <typename Fn> void write(Fn&& fn);
    // Before a write of the row with this key.
    void touch(Table table, const QString& key);
    // Runs a statement that ends in "RETURNING rowid, <key>", noting every row it returns.
    void runTouching(Table table, SqliteStatement& statement);
    // Puts the touched rows back into the caches, then emits changes().
    void updateTouchedRows();
    struct IncidentRepair;
    void takeTouchedRows(const Touched& touched, IncidentRepair& repair);
    void rereadTouchedRows(const Touched& touched, IncidentRepair& repair);
    void rereadTouchedSettings(const QHash<QString, std::optional<qint64>>& keys);
    // Puts the touched lines and units into the incidents that embed them.
    void repairIncidents(const QHash<QString, std::optional<qint64>>& touchedLines, IncidentRepair& repair);
    // After a failed write: the caches are read anew if the write got part-way.
    void recoverAfterFailedWrite();

    QString m_documentsDir;
    SqliteConnection m_conn;
    std::optional<DatabaseOpenFailure> m_openFailure;
    int m_batchDepth = 0;
    Touched m_touched;
    CachedTable<Unit> m_units;
    CachedTable<Incident> m_incidents;
    CachedTable<TimelineEntry> m_timeline;
    CachedTable<RadioChannel> m_channels;
    CachedTable<AlarmLoop> m_loops;
    QMap<QString, QString> m_settings;
    QList<PlannedAlarm> m_exercisePlan;
    bool m_planTouched = false;
    TouchedRecords m_lastTouched;
};

} // namespace talvorn
