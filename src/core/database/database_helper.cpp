// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_helper.h"

#include "core/database/database_opener.h"
#include "core/database/exercise_plan_table.h"
#include "core/database/status_history_table.h"
#include "core/log/debug_line.h"
#include "core/model/date_time.h"
#include "core/model/record_error.h"
#include "core/platform/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace talvorn {

namespace {

// Holds one window's connection to talvorn.db and caches of its tables. Opening fills the caches,
// in full or with the settings only, and keeps a failure in m_openFailure instead of throwing it.
// Every write runs through write() or inOneTransaction(): statements on cached tables note the
// rows they touch, and after the commit only these are read again, the incidents that embed them
// are repaired and changes() is emitted. When a write fails after touching rows, the caches are
// read anew from the file.
const char* const kNotInitialised =
    "Datenbank wurde nicht initialisiert. Zuerst initializeDatabase() aufrufen.";

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Row readers follow the map readers' rules: a NULL column is absent, a column of
// the wrong kind fails the row.
std::optional<QString> optText(const SqliteStatement& st, int col, const char* name) {
    // The monostate stands for NULL and gives no value; a number or blob throws, which makes the
    // caller leave out the whole row.
    const SqlValue v = st.value(col);
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    throw RecordFormatError(std::string("column \"") + name + "\" is not a text");
}

QString reqText(const SqliteStatement& st, int col, const char* name) {
    auto t = optText(st, col, name);
    if (!t)
        throw RecordFormatError(std::string("column \"") + name + "\" is not a text");
    return *t;
}

std::optional<double> optReal(const SqliteStatement& st, int col, const char* name) {
    const SqlValue v = st.value(col);
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    // SQLite may hand back a whole number for a coordinate or temperature: 48 is taken as 48.0
    // rather than failing the row.
    if (const auto* i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);
    throw RecordFormatError(std::string("column \"") + name + "\" is not a number");
}

int wholeOrZero(const SqliteStatement& st, int col, const char* name) {
    const SqlValue v = st.value(col);
    // NULL counts as 0 here, unlike in the other readers, because a strength has no "unknown"
    // state.
    if (std::holds_alternative<std::monostate>(v))
        return 0;
    if (const auto* i = std::get_if<qint64>(&v)) {
        // Checked before the cast, which would otherwise change the value silently: 2147483648
        // fits qint64 but not int, so the row fails.
        if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
            throw RecordFormatError(std::string("column \"") + name + "\" is out of range");
        return static_cast<int>(*i);
    }
    throw RecordFormatError(std::string("column \"") + name + "\" is not a whole number");
}

QDateTime reqDate(const SqliteStatement& st, int col, const char* name) {
    const QString text = reqText(st, col, name);
    const auto parsed = parseIsoDateTime(text);
    if (!parsed)
        throw RecordFormatError(std::string("column \"") + name +
                                "\" is not a date-time: " + text.toStdString());
    return *parsed;
}

// The same readers given the value that the previous rebuild read at this
// place: an unchanged row shares its texts and times instead of converting them
// again (a large archive holds tens of thousands of log lines).
QString reqText(const SqliteStatement& st, int col, const char* name, const QString* held) {
    // Compares the stored text with the held string without building a QString. On a match the
    // held string is returned and shares its data; a NULL, another type or a changed text goes to
    // the plain reader, which also does the throwing.
    if (held)
        if (const auto v = st.textView(col); v && QAnyStringView::equal(*v, *held))
            return *held;
    return reqText(st, col, name);
}

std::optional<QString> optText(const SqliteStatement& st, int col, const char* name,
                               const std::optional<QString>* held) {
    // Only a held value can be shared. When the record had none at this place, the column is read
    // in the ordinary way, so a value that is new is not missed.
    if (held && *held)
        if (const auto v = st.textView(col); v && QAnyStringView::equal(*v, **held))
            return *held;
    return optText(st, col, name);
}

QDateTime reqDate(const SqliteStatement& st, int col, const char* name, const QDateTime* held) {
    // Only a stored text of 23 bytes takes the short way, since the buffer below has exactly that
    // size. Any other length is parsed in full, so this is a matter of speed and never decides
    // whether a date is valid.
    if (held)
        if (const auto v = st.textView(col); v && v->size() == 23) {
            char16_t text[23];
            // Widens byte by byte, which is right for ASCII. The cast to unsigned char keeps a
            // byte above 127 from being sign-extended; such a text does not match and is left to
            // the full parse.
            for (int i = 0; i < 23; ++i)
                text[i] = static_cast<unsigned char>(v->data()[i]);
            if (isIsoTextOf(*held, QStringView(text, 23)))
                return *held;
        }
    return reqDate(st, col, name);
}

// Past the end of the held list there is nothing to share; the readers take null as "convert
// everything".
template <typename T> const T* heldAt(const QList<T>& list, qsizetype i) {
    return i < list.size() ? &list[i] : nullptr;
}

} // namespace

DatabaseStateError::DatabaseStateError() : StorageError(kNotInitialised) {}

// Opens nothing: the connection stays closed until initializeDatabase() or openForReading(). The
// empty folder is resolved here once, so filePath() gives the same file for the life of the
// object.
DatabaseHelper::DatabaseHelper(QString documentsDir, QObject* parent)
    : QObject(parent),
      m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)) {}

DatabaseHelper::~DatabaseHelper() {
    close();
}

void DatabaseHelper::close() {
    if (!m_conn.isOpen())
        return;
    // A sub-window's reader may outlast this connection, and a reader cannot
    // fold the log in: without this the day would stay in talvorn.db-wal.
    if (sqlite3_db_readonly(m_conn.handle(), "main") == 0) {
        // TRUNCATE also cuts the log file to zero length. A failure, for example because a reader
        // still holds the log, is only logged: the committed data stays in the log and the
        // connection is closed all the same.
        const int rc =
            sqlite3_wal_checkpoint_v2(m_conn.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK)
            debugLine(QStringLiteral("[Database] Sicherungspunkt beim Schließen fehlgeschlagen: %1")
                          .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
    m_conn.close();
}

QString DatabaseHelper::filePath() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/talvorn.db");
}

SqliteConnection& DatabaseHelper::database() {
    requireOpen();
    return m_conn;
}

// Guards the write paths and the raw connection with an exception. The read methods further down
// test isOpen() themselves and answer with an empty result instead.
void DatabaseHelper::requireOpen() const {
    if (!m_conn.isOpen())
        throw DatabaseStateError();
}

// Answers from the cache without a query, and for the key "theme_mode" alone; none when the table
// has no such row.
std::optional<QString> DatabaseHelper::getSetting() const {
    const auto it = m_settings.constFind(QStringLiteral("theme_mode"));
    if (it == m_settings.constEnd())
        return std::nullopt;
    return *it;
}

// Asks the file, not the cache: inside inOneTransaction() the caches still show the state before
// the batch, while this query already sees lines written in it. A closed database gives false.
bool DatabaseHelper::hasTimelineEntry(const QString& id) {
    if (!m_conn.isOpen())
        return false;
    auto st = m_conn.prepare("SELECT 1 FROM timeline_entries WHERE id = ?1");
    st.bind(1, id);
    return st.step();
}

// Shared by both ways of opening: `open` connects to the path, `everything` chooses between all
// caches and the settings alone. Does nothing when already open. A caller learns of a failure from
// m_openFailure, as the exceptions end here.
template <typename Open> void DatabaseHelper::openWith(Open&& open, bool everything) {
    if (m_conn.isOpen())
        return;
    try {
        {
            // Opens and drops a database in memory first, so trouble with SQLite itself shows
            // before the real file is touched.
            SqliteConnection probe;
            probe.open(QStringLiteral(":memory:"));
        }
        const QString path = filePath();
        debugLine(QStringLiteral("[Database] Speicherort der echten DB: %1").arg(path));
        open(path);
        try {
            debugLine(QStringLiteral("[Database] SQLite-Verbindung steht. Befülle Caches..."));
            if (everything)
                updateAllCaches();
            else
                readSettingsOnly();
            debugLine(QStringLiteral("[Database] Caches erfolgreich initialisiert!"));
        } catch (const DatabaseError& e) {
            // The file opened but its tables could not be read, so the connection is closed again;
            // a half-filled helper must not pass for an open one. A busy file is told apart from a
            // damaged one, as the first may work on the next try.
            m_conn.close();
            throw DatabaseOpenError({e.code() == SQLITE_BUSY ? DatabaseOpenFailure::Cause::Locked
                                                             : DatabaseOpenFailure::Cause::Corrupt,
                                     path, QString::fromUtf8(e.what())});
        }
        // Cleared only after the caches are filled, so an earlier failure stays on record until an
        // attempt has fully succeeded.
        m_openFailure.reset();
    } catch (const DatabaseOpenError& e) {
        m_openFailure = e.failure();
        debugLine(QStringLiteral("KRITISCHER FEHLER bei SQLite-Initialisierung: %1").arg(errorText(e)));
        debugLine(QStringLiteral("DatabaseHelper::initializeDatabase"));
    } catch (const std::exception& e) {
        // Whatever else went wrong, the connection must end up closed: the check at the top would
        // otherwise turn the next attempt into a no-op.
        m_conn.close();
        m_openFailure = DatabaseOpenFailure{DatabaseOpenFailure::Cause::Other, filePath(), errorText(e)};
        debugLine(QStringLiteral("KRITISCHER FEHLER bei SQLite-Initialisierung: %1").arg(errorText(e)));
        debugLine(QStringLiteral("DatabaseHelper::initializeDatabase"));
    }
}

void DatabaseHelper::initializeDatabase() {
    openWith([this](const QString& path) { DatabaseOpener::openForMaster(m_conn, path); }, true);
}

void DatabaseHelper::openForReading() {
    openWith([this](const QString& path) { DatabaseOpener::openForReading(m_conn, path); }, false);
}

QString DatabaseHelper::moveFileAside(const QDateTime& now) {
    // The file must not be renamed under a live connection, which would go on writing to the moved
    // file while its log is looked for under the old name.
    if (m_conn.isOpen())
        throw std::runtime_error("die Datenbank ist geöffnet");
    return DatabaseOpener::moveAside(filePath(), now);
}

// ---- one reader per table ---------------------------------------------------
// A row that cannot be read is left out with a diagnostic; `held` is the record
// read last time at this place, whose unchanged texts and dates are shared
// instead of copied. Each query returns the row id after the record's columns.

namespace {

// `columns` fixes the order by which the row readers index, and columnCount must equal the number
// of names in it, because the row id is fetched at that index. Adding a column means changing both
// and the reader.
struct TableSql {
    const char* name;
    const char* key;
    const char* columns;
    int columnCount;
};

constexpr TableSql kUnitsSql{
    "units", "id",
    "id, callsign, vehicleType, currentStatus, statusTimestamp, assignedIncidentId, "
    "latitude, longitude, pagerLoop, strength_total, strength_agt, strength_youth, alarmedAt",
    13};
constexpr TableSql kIncidentsSql{
    "incidents", "id",
    "id, incidentNumber, keyword, address, priority, reporter, remarks, status, "
    "radioChannelId, weatherTemp, weatherWindSpeed, weatherWindDir, weatherCondition, latitude, longitude",
    15};
constexpr TableSql kTimelineSql{"timeline_entries", "id", "id, incidentId, timestamp, message", 4};
constexpr TableSql kChannelsSql{"radio_channels", "id", "id, name, assignedIncidentId", 3};
constexpr TableSql kLoopsSql{"alarm_loops", "id", "id, name, remarks, targetUnitIds", 4};
constexpr TableSql kSettingsSql{"settings", "key", "key, value", 2};

// For the settings this gives "SELECT key, value, rowid FROM settings ORDER BY rowid". The order
// is what CachedTable needs for its binary search by row id.
QByteArray selectAll(const TableSql& t) {
    return QByteArray("SELECT ") + t.columns + ", rowid FROM " + t.name + " ORDER BY rowid";
}

QByteArray selectByKey(const TableSql& t) {
    return QByteArray("SELECT ") + t.columns + ", rowid FROM " + t.name + " WHERE " + t.key + " = ?1";
}

// The columns count from 0, so the row id sits right behind them: for units, columns 0 to 12 are
// the record and 13 is the row id.
qint64 rowidOf(const SqliteStatement& st, const TableSql& t) {
    return std::get<qint64>(st.value(t.columnCount));
}

// For diagnostics of rows that may be broken in this very column: anything that is no text prints
// as "null" instead of throwing again.
QString textOrNull(const SqlValue& v) {
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("null");
}

void reportUnreadable(const QString& line, const char* table) {
    debugLine(line);
    debugLine(QStringLiteral("DatabaseHelper::updateAllCaches (%1)").arg(QLatin1String(table)));
}

Unit unitFromRow(const SqliteStatement& st, const Unit* held) {
    Unit u;
    u.id = reqText(st, 0, "id", held ? &held->id : nullptr);
    // `held` is only a guess by position. After a row was removed or added before this one it
    // belongs to another unit, and comparing against it would be wasted work, so it is dropped
    // when the id differs.
    if (held && held->id != u.id)
        held = nullptr;
    u.callsign = reqText(st, 1, "callsign", held ? &held->callsign : nullptr);
    u.vehicleType = reqText(st, 2, "vehicleType", held ? &held->vehicleType : nullptr);
    const auto status = optText(st, 3, "currentStatus");
    // NULL or a name that is not known gives status 2 instead of failing the row, so the unit
    // stays visible. Only a value that is no text makes the row unreadable.
    u.currentStatus =
        status ? fmsStatusFromName(status->trimmed().toLower()).value_or(FmsStatus::Status2ReadyStation)
               : FmsStatus::Status2ReadyStation;
    u.statusTimestamp = reqDate(st, 4, "statusTimestamp", held ? &held->statusTimestamp : nullptr);
    u.assignedIncidentId = optText(st, 5, "assignedIncidentId", held ? &held->assignedIncidentId : nullptr);
    u.latitude = optReal(st, 6, "latitude");
    u.longitude = optReal(st, 7, "longitude");
    u.pagerLoop = optText(st, 8, "pagerLoop");
    u.strength.total = wholeOrZero(st, 9, "strength_total");
    u.strength.agt = wholeOrZero(st, 10, "strength_agt");
    u.strength.youth = wholeOrZero(st, 11, "strength_youth");
    // A text that cannot be parsed leaves the unit without an alarm time, whereas a bad
    // statusTimestamp above fails the whole row.
    if (const auto alarmed = optText(st, 12, "alarmedAt"))
        u.alarmedAt = parseIsoDateTime(*alarmed);
    return u;
}

void reportUnit(const SqliteStatement& st, const std::exception& e) {
    reportUnreadable(QStringLiteral("[Database-Fehler] Fehler beim Parsen von Fahrzeug %1: %2")
                         .arg(textOrNull(st.value(1)), errorText(e)),
                     "units");
}

TimelineEntry entryFromRow(const SqliteStatement& st, const TimelineEntry* held) {
    TimelineEntry e;
    e.id = reqText(st, 0, "id", held ? &held->id : nullptr);
    if (held && held->id != e.id)
        held = nullptr;
    e.incidentId = reqText(st, 1, "incidentId", held ? &held->incidentId : nullptr);
    e.timestamp = reqDate(st, 2, "timestamp", held ? &held->timestamp : nullptr);
    e.message = reqText(st, 3, "message", held ? &held->message : nullptr);
    return e;
}

void reportEntry(const SqliteStatement&, const std::exception& e) {
    reportUnreadable(
        QStringLiteral("[Database-Fehler] Fehler beim Parsen eines Timeline-Eintrags: %1").arg(errorText(e)),
        "timeline_entries");
}

// The incident's own columns; its log lines and bound units come from their tables.
Incident incidentFromRow(const SqliteStatement& st, const Incident* held) {
    // Returns the incident with an empty log and no units. Each caller has to fill both in:
    // readAllTables() does so in its lambda, a single reread through repairIncidents().
    Incident i;
    i.id = reqText(st, 0, "id", held ? &held->id : nullptr);
    if (held && held->id != i.id)
        held = nullptr;
    i.incidentNumber = reqText(st, 1, "incidentNumber", held ? &held->incidentNumber : nullptr);
    i.keyword = reqText(st, 2, "keyword", held ? &held->keyword : nullptr);
    i.address = reqText(st, 3, "address", held ? &held->address : nullptr);
    // An unknown name falls back to Medium, and an unknown status below to Dispatched, but NULL in
    // either column makes reqText throw and the incident is left out.
    i.priority = priorityFromName(reqText(st, 4, "priority")).value_or(IncidentPriority::Medium);
    i.reporter = reqText(st, 5, "reporter", held ? &held->reporter : nullptr);
    i.remarks = reqText(st, 6, "remarks", held ? &held->remarks : nullptr);
    i.status = incidentStatusFromName(reqText(st, 7, "status")).value_or(IncidentStatus::Dispatched);
    i.radioChannelId = optText(st, 8, "radioChannelId", held ? &held->radioChannelId : nullptr);
    i.weatherTemp = optReal(st, 9, "weatherTemp");
    i.weatherWindSpeed = optReal(st, 10, "weatherWindSpeed");
    i.weatherWindDir = optText(st, 11, "weatherWindDir", held ? &held->weatherWindDir : nullptr);
    i.weatherCondition = optText(st, 12, "weatherCondition", held ? &held->weatherCondition : nullptr);
    i.latitude = optReal(st, 13, "latitude");
    i.longitude = optReal(st, 14, "longitude");
    i.dropInvalidPosition();
    return i;
}

void reportIncident(const SqliteStatement& st, const std::exception& e) {
    reportUnreadable(QStringLiteral("[Database-Fehler] Fehler beim Parsen von Einsatz-ID %1: %2")
                         .arg(textOrNull(st.value(0)), errorText(e)),
                     "incidents");
}

RadioChannel channelFromRow(const SqliteStatement& st, const RadioChannel*) {
    RadioChannel c;
    c.id = reqText(st, 0, "id");
    c.name = reqText(st, 1, "name");
    c.assignedIncidentId = optText(st, 2, "assignedIncidentId");
    return c;
}

void reportChannel(const SqliteStatement&, const std::exception& e) {
    reportUnreadable(
        QStringLiteral("[Database-Fehler] Fehler beim Parsen von Funkkanal: %1").arg(errorText(e)),
        "radio_channels");
}

AlarmLoop loopFromRow(const SqliteStatement& st, const AlarmLoop*) {
    AlarmLoop l;
    l.id = reqText(st, 0, "id");
    l.name = reqText(st, 1, "name");
    l.remarks = reqText(st, 2, "remarks");
    // Undoes the JSON array that saveAlarmLoop() writes into this column.
    l.targetUnitIds = AlarmLoop::parseTargetUnitIds(reqText(st, 3, "targetUnitIds"));
    return l;
}

void reportLoop(const SqliteStatement&, const std::exception& e) {
    reportUnreadable(
        QStringLiteral("[Database-Fehler] Fehler beim Parsen von Alarmschleife: %1").arg(errorText(e)),
        "alarm_loops");
}

// Every readable row of a table, in row-id order.
template <typename Record, typename Read, typename Report>
void readAll(SqliteConnection& conn, const TableSql& t, CachedTable<Record>& table, Read&& read,
             Report&& report) {
    // Builds both lists aside and swaps them in at the end. An error from step() leaves through
    // the loop with the cached table as it was, and heldList stays valid throughout.
    QList<Record> records;
    QList<qint64> rowids;
    records.reserve(table.size());
    rowids.reserve(table.size());
    const QList<Record>& heldList = table.records();
    auto st = conn.prepare(selectAll(t).constData());
    while (st.step()) {
        try {
            // The index counts the readable rows so far, as the held list does. With three rows of
            // which the second is unreadable, the third is compared with held record 1, which is
            // where it stood last time.
            Record r = read(st, heldAt(heldList, records.size()));
            // Fetched before the record is appended, so the two lists keep the same length even if
            // it throws.
            rowids.append(rowidOf(st, t));
            records.append(std::move(r));
        } catch (const std::exception& e) {
            report(st, e);
        }
    }
    table.reset(std::move(records), std::move(rowids));
}

// Reads one row again by its key and puts it in its place; the record, if readable.
template <typename Record, typename Read, typename Report>
std::optional<Record> rereadRow(SqliteConnection& conn, const TableSql& t, CachedTable<Record>& table,
                                const QString& key, Read&& read, Report&& report, qint64* rowid = nullptr) {
    // Returns none both when the row is gone and when it cannot be read. The old cached row must
    // have been taken out before, or it would stay in the table in these cases.
    auto st = conn.prepare(selectByKey(t).constData());
    st.bind(1, key);
    if (!st.step())
        return std::nullopt;
    try {
        // No held record: the row was touched, so most likely there is little to share.
        Record r = read(st, nullptr);
        table.put(rowidOf(st, t), r);
        if (rowid)
            *rowid = rowidOf(st, t);
        return r;
    } catch (const std::exception& e) {
        report(st, e);
        return std::nullopt;
    }
}

QMap<QString, QString> readSettings(SqliteConnection& conn) {
    QMap<QString, QString> settings;
    auto st = conn.prepare(selectAll(kSettingsSql).constData());
    while (st.step()) {
        const SqlValue k = st.value(0);
        // A key that is no text cannot be looked up in the map and is passed over.
        if (!std::holds_alternative<QString>(k))
            continue;
        settings.insert(std::get<QString>(k), st.text(1));
    }
    return settings;
}

bool byTime(const TimelineEntry& a, const TimelineEntry& b) {
    return a.timestamp < b.timestamp;
}

// Lines are mostly written in time order: most logs need no sorting at all.
void sortByTime(QList<TimelineEntry>& lines) {
    // The stable sort keeps lines of equal time in the order they came in, which is row-id order
    // for lists built from the timeline cache.
    if (!std::is_sorted(lines.cbegin(), lines.cend(), byTime))
        std::stable_sort(lines.begin(), lines.end(), byTime);
}

// An incident's log lines: in time order, lines of the same time in the file's order.
QList<TimelineEntry> linesOf(const QString& incidentId, const QList<TimelineEntry>& timeline) {
    // Walks the whole cached timeline, so it costs time with a large archive. repairIncidents()
    // calls it only where the lines held cannot simply be kept.
    QList<TimelineEntry> lines;
    for (const auto& e : timeline)
        if (e.incidentId == incidentId)
            lines.append(e);
    sortByTime(lines);
    return lines;
}

QList<Unit> unitsOf(const QString& incidentId, const QList<Unit>& units) {
    QList<Unit> bound;
    for (const auto& u : units)
        if (u.assignedIncidentId == incidentId)
            bound.append(u);
    return bound;
}

} // namespace

void DatabaseHelper::updateAllCaches() {
    // Reads first, then tells: a slot connected to changes() finds every cache in its new state.
    readAllTables();
    Q_EMIT changes();
}

void DatabaseHelper::readAllTables() {
    requireOpen();
    // A full read covers every row, so touches still waiting would only cause needless rereads.
    for (auto& keys : m_touched)
        keys.clear();
    m_planTouched = false;
    // Units and timeline come before the incidents, because the incident reader embeds both from
    // what was just read.
    readAll(m_conn, kUnitsSql, m_units, unitFromRow, reportUnit);
    readAll(m_conn, kTimelineSql, m_timeline, entryFromRow, reportEntry);

    QHash<QString, QList<TimelineEntry>> timelineByIncident;
    // An insert into a QHash may move its values, so the pointer is used only until the next
    // lookup. It is renewed whenever the incident id changes, and no insert happens in between.
    QList<TimelineEntry>* lastList = nullptr; // lines of one incident tend to follow each other
    const QString* lastId = nullptr;
    for (const auto& e : m_timeline.records()) {
        if (!lastId || *lastId != e.incidentId) {
            lastList = &timelineByIncident[e.incidentId];
            lastId = &e.incidentId;
        }
        lastList->append(e);
    }
    for (auto& list : timelineByIncident)
        sortByTime(list);
    QHash<QString, QList<Unit>> unitsByIncident;
    for (const auto& u : m_units.records())
        if (u.assignedIncidentId)
            unitsByIncident[*u.assignedIncidentId].append(u);
    readAll(
        m_conn, kIncidentsSql, m_incidents,
        [&](const SqliteStatement& st, const Incident* held) {
            // An incident without lines or units gets empty lists from value(), which does not add
            // entries to the two maps.
            Incident i = incidentFromRow(st, held);
            i.timeline = timelineByIncident.value(i.id);
            i.assignedUnits = unitsByIncident.value(i.id);
            return i;
        },
        reportIncident);

    readAll(m_conn, kChannelsSql, m_channels, channelFromRow, reportChannel);
    readAll(m_conn, kLoopsSql, m_loops, loopFromRow, reportLoop);
    m_settings = readSettings(m_conn);
    m_exercisePlan = ExercisePlanTable::readAll(m_conn);
    m_lastTouched = {};
}

void DatabaseHelper::readSettingsOnly() {
    m_settings = readSettings(m_conn);
    // Says that no incident and no unit was read, so a slot on changes() does not take this for a
    // full read.
    m_lastTouched = {.everything = false, .incidents = {}, .units = {}};
    Q_EMIT changes();
}

// ---- cache updates after a write ---------------------------------------------

namespace {
const TableSql& sqlOf(int table) {
    // The position in this array is the value of the Table enum cast to an index; both orders have
    // to stay the same.
    static const TableSql* const kAll[] = {&kUnitsSql,    &kIncidentsSql, &kTimelineSql,
                                           &kChannelsSql, &kLoopsSql,     &kSettingsSql};
    return *kAll[table];
}
} // namespace

void DatabaseHelper::touch(Table table, const QString& key) {
    // Call this before the statement that changes the row: it records the row id the cache knows
    // the row by, or none when the row does not exist yet. After a REPLACE or DELETE the old row
    // id could no longer be found.
    auto& keys = m_touched[std::size_t(table)];
    // The first touch in a batch wins. If a line at row id 7 is replaced and becomes 12, a second
    // save of it must still leave 7 on record, since 7 is what the cache has to give up.
    if (keys.contains(key))
        return;
    std::optional<qint64> rowid;
    // Settings are cached in a map by key, so no row id is needed for them.
    if (table != Table::Settings) {
        const TableSql& t = sqlOf(int(table));
        auto st = m_conn.prepare(
            (QByteArray("SELECT rowid FROM ") + t.name + " WHERE " + t.key + " = ?1").constData());
        st.bind(1, key);
        if (st.step())
            rowid = std::get<qint64>(st.value(0));
    }
    keys.insert(key, rowid);
}

void DatabaseHelper::runTouching(Table table, SqliteStatement& statement) {
    // Executes a statement that ends in "RETURNING rowid, id" and notes each row it reports. Here
    // the row id may be read after the change: an UPDATE of other columns keeps it, and a DELETE
    // returns the one the row had. The columns must stand in this order.
    auto& keys = m_touched[std::size_t(table)];
    while (statement.step()) {
        const SqlValue key = statement.value(1);
        // A key that is not a text never made a readable row.
        if (const auto* text = std::get_if<QString>(&key); text && !keys.contains(*text))
            keys.insert(*text, std::get<qint64>(statement.value(0)));
    }
}

void DatabaseHelper::recoverAfterFailedWrite() {
    // With nothing touched, the caches cannot differ from the file and the costly full read is
    // skipped. The notes are cleared in either case, so that they do not leak into the next write.
    bool partWay = std::exchange(m_planTouched, false);
    for (auto& keys : m_touched) {
        partWay = partWay || !keys.isEmpty();
        keys.clear();
    }
    if (!partWay)
        return;
    // The transaction was rolled back, so the file should be as the caches
    // show it; should the rollback have failed, the file is the truth.
    const QList<Unit> units = m_units.records();
    const QList<Incident> incidents = m_incidents.records();
    const QList<RadioChannel> channels = m_channels.records();
    const QList<AlarmLoop> loops = m_loops.records();
    const QMap<QString, QString> settings = m_settings;
    const QList<PlannedAlarm> plan = m_exercisePlan;
    try {
        // An error here is only logged, so that the caller, which rethrows, reports the failed
        // write itself and not this second error.
        readAllTables();
    } catch (const std::exception& e) {
        debugLine(QStringLiteral("[Database] Caches nach fehlgeschlagenem Schreiben nicht neu gelesen: %1")
                      .arg(errorText(e)));
        return;
    }
    // Log lines are not compared on their own, because they show up embedded in the incidents.
    // Nothing is emitted when the reread confirms what the windows already show, which is the
    // normal case after a rollback.
    if (units != m_units.records() || incidents != m_incidents.records() ||
        channels != m_channels.records() || loops != m_loops.records() || settings != m_settings ||
        plan != m_exercisePlan)
        Q_EMIT changes();
}

// What a cache update learns on its way about the incidents, which embed
// their lines and bound units.
struct DatabaseHelper::IncidentRepair {
    QSet<QString> affected;                           // embedded lines or units may have changed
    QHash<QString, QList<TimelineEntry>> heldLines;   // lines of touched incidents, before the write
    QSet<QString> reread;                             // incidents read anew from the file
    QList<std::pair<qint64, TimelineEntry>> newLines; // touched lines as read anew, by row id
    qint64 lastUntouchedLine = 0;
};

void DatabaseHelper::updateTouchedRows() {
    // Emptied before any reading, so that an exception or a write started from changes() does not
    // meet the notes of this one.
    const Touched touched = std::exchange(m_touched, {});
    const bool planTouched = std::exchange(m_planTouched, false);
    try {
        IncidentRepair repair;
        // Old rows go first: a new row may get the row id of one removed.
        takeTouchedRows(touched, repair);
        rereadTouchedRows(touched, repair);
        if (planTouched)
            m_exercisePlan = ExercisePlanTable::readAll(m_conn);
        rereadTouchedSettings(touched[std::size_t(Table::Settings)]);
        // Copied now, because repairIncidents() removes ids from `affected` as it works. The
        // touched keys are added below so that deleted incidents and units are named too, although
        // no row of theirs was reread.
        TouchedRecords records{.everything = false, .incidents = repair.affected, .units = {}};
        for (auto it = touched[std::size_t(Table::Incidents)].cbegin();
             it != touched[std::size_t(Table::Incidents)].cend(); ++it)
            records.incidents.insert(it.key());
        for (auto it = touched[std::size_t(Table::Units)].cbegin();
             it != touched[std::size_t(Table::Units)].cend(); ++it)
            records.units.insert(it.key());
        repairIncidents(touched[std::size_t(Table::Timeline)], repair);
        m_lastTouched = std::move(records);
    } catch (const DatabaseError&) {
        // The write is already committed, so the file is right and only the caches are in doubt:
        // read everything. That call emits changes() itself, hence the return.
        updateAllCaches();
        return;
    }
    Q_EMIT changes();
}

void DatabaseHelper::takeTouchedRows(const Touched& touched, IncidentRepair& repair) {
    // Keys without a row id were not in the file before the write, so the cache has no old row to
    // give up.
    const auto rowidsOf = [&](Table table) {
        QList<qint64> rowids;
        for (const std::optional<qint64>& rowid : touched[std::size_t(table)])
            if (rowid)
                rowids.append(*rowid);
        return rowids;
    };
    // The incident a unit belonged to before is marked here, the one it belongs to now in
    // rereadTouchedRows(). When a unit moves from A to B, both need a new list of units.
    for (qint64 rowid : rowidsOf(Table::Units))
        if (auto old = m_units.take(rowid); old && old->assignedIncidentId)
            repair.affected.insert(*old->assignedIncidentId);
    for (qint64 rowid : rowidsOf(Table::Timeline))
        if (auto old = m_timeline.take(rowid))
            repair.affected.insert(old->incidentId);
    // Keeps the lines the incident embedded, because the row read anew brings none and gathering
    // them would mean a walk through the whole timeline.
    for (qint64 rowid : rowidsOf(Table::Incidents))
        if (auto old = m_incidents.take(rowid))
            repair.heldLines.insert(old->id, old->timeline);
    for (qint64 rowid : rowidsOf(Table::Channels))
        m_channels.take(rowid);
    for (qint64 rowid : rowidsOf(Table::Loops))
        m_loops.take(rowid);
}

void DatabaseHelper::rereadTouchedRows(const Touched& touched, IncidentRepair& repair) {
    const auto keysOf = [&](Table table) { return touched[std::size_t(table)].keys(); };
    for (const QString& key : keysOf(Table::Units))
        if (auto u = rereadRow(m_conn, kUnitsSql, m_units, key, unitFromRow, reportUnit);
            u && u->assignedIncidentId)
            repair.affected.insert(*u->assignedIncidentId);
    // Must be read between taking the old lines and putting the new ones: at this moment the cache
    // holds untouched lines only. repairIncidents() compares with it to see whether a new line
    // stands last in the file.
    repair.lastUntouchedLine = m_timeline.lastRowid();
    for (const QString& key : keysOf(Table::Timeline)) {
        qint64 rowid = 0;
        if (auto e = rereadRow(m_conn, kTimelineSql, m_timeline, key, entryFromRow, reportEntry, &rowid)) {
            repair.affected.insert(e->incidentId);
            repair.newLines.append({rowid, std::move(*e)});
        }
    }
    // Lines of the same time keep the file's order.
    std::sort(repair.newLines.begin(), repair.newLines.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const QString& key : keysOf(Table::Incidents))
        if (rereadRow(m_conn, kIncidentsSql, m_incidents, key, incidentFromRow, reportIncident)) {
            // Marked as affected even if no unit or line changed: the fresh record has both lists
            // empty and would stay so without the repair.
            repair.reread.insert(key);
            repair.affected.insert(key);
        }
    for (const QString& key : keysOf(Table::Channels))
        rereadRow(m_conn, kChannelsSql, m_channels, key, channelFromRow, reportChannel);
    for (const QString& key : keysOf(Table::Loops))
        rereadRow(m_conn, kLoopsSql, m_loops, key, loopFromRow, reportLoop);
}

void DatabaseHelper::rereadTouchedSettings(const QHash<QString, std::optional<qint64>>& keys) {
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        // A key that is no longer in the table was removed by the write and leaves the map as
        // well.
        auto st = m_conn.prepare(selectByKey(kSettingsSql).constData());
        st.bind(1, it.key());
        if (st.step())
            m_settings.insert(it.key(), st.text(1));
        else
            m_settings.remove(it.key());
    }
}

void DatabaseHelper::repairIncidents(const QHash<QString, std::optional<qint64>>& touchedLines,
                                     IncidentRepair& repair) {
    QSet<QString> touchedLineIds;
    for (auto it = touchedLines.cbegin(); it != touchedLines.cend(); ++it)
        touchedLineIds.insert(it.key());
    // Stops as soon as every affected incident was dealt with. Ids whose incident was deleted are
    // not found, so they stay in the set and the loop simply runs to the end.
    for (qsizetype at = 0; at < m_incidents.size() && !repair.affected.isEmpty(); ++at) {
        const QString id = m_incidents.records().at(at).id;
        if (!repair.affected.remove(id))
            continue;
        Incident& i = m_incidents.recordAt(at);
        // Built from the unit cache, which is already up to date here, and in its row-id order,
        // the same as after a full read.
        i.assignedUnits = unitsOf(id, m_units.records());
        const auto held = repair.heldLines.constFind(id);
        // No lines were held, so they are gathered from the timeline cache. This already contains
        // the lines of the current write, which is why the steps below are skipped.
        if (repair.reread.contains(id) && held == repair.heldLines.cend()) {
            i.timeline = linesOf(id, m_timeline.records()); // new to the cache
            continue;
        }
        // Puts back the lines from before the write, which the reread record lacks. An incident
        // that was not reread still has its own.
        if (held != repair.heldLines.cend())
            i.timeline = *held;
        if (touchedLineIds.isEmpty())
            continue;
        // Touched lines go out first and come back only through newLines. A deleted line thus
        // disappears, a changed one is not doubled, and one that moved to another incident leaves
        // this one.
        i.timeline.removeIf([&](const TimelineEntry& e) { return touchedLineIds.contains(e.id); });
        for (const auto& [rowid, e] : repair.newLines) {
            if (e.incidentId != id)
                continue;
            // Suppose the last untouched line has row id 10. A new line with row id 11 is later in
            // the file than all of them and can be inserted by time alone; one with row id 4 may
            // have to stand before a line of the same time, so the list is built anew.
            if (rowid <= repair.lastUntouchedLine) { // not after every other line: sort them all
                i.timeline = linesOf(id, m_timeline.records());
                break;
            }
            // upper_bound puts the line behind those of the same time. As newLines is sorted by
            // row id, several new lines of one time keep the file's order too.
            i.timeline.insert(std::upper_bound(i.timeline.cbegin(), i.timeline.cend(), e, byTime), e);
        }
    }
}

template <typename Fn> void DatabaseHelper::inTransaction(Fn&& fn) {
    if (m_batchDepth > 0) { // part of a larger transaction, which ends it
        fn();
        return;
    }
    // IMMEDIATE takes the write lock at the start, so a lock held by another connection shows here
    // and not after half of the statements.
    m_conn.exec("BEGIN IMMEDIATE");
    try {
        fn();
        m_conn.exec("COMMIT");
    } catch (...) {
        // An error of the rollback is swallowed so that the rethrow below passes on the first one,
        // which tells the cause. A failed COMMIT comes this way as well.
        try {
            m_conn.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

template <typename Fn> void DatabaseHelper::write(Fn&& fn) {
    requireOpen();
    // Inside a batch the touches only pile up; inOneTransaction() updates the caches or recovers
    // once for all of them.
    if (m_batchDepth > 0) {
        fn();
        return;
    }
    try {
        fn();
    } catch (...) {
        recoverAfterFailedWrite();
        throw;
    }
    // Outside the try block on purpose: the data is in the file by now, and a failure while
    // reading it back must not be handled as a failed write.
    updateTouchedRows();
}

void DatabaseHelper::inOneTransaction(const std::function<void()>& writes) {
    requireOpen();
    // A batch within a batch joins the outer one: there is one commit and one changes(), and an
    // exception that leaves the outer call undoes both.
    if (m_batchDepth > 0) {
        writes();
        return;
    }
    try {
        inTransaction([&] {
            // Raised only after inTransaction() has checked the depth and sent its BEGIN; raised
            // earlier, no transaction would be started. The guard lowers it again before COMMIT,
            // also when a write throws.
            ++m_batchDepth;
            const auto leave = qScopeGuard([this] { --m_batchDepth; });
            writes();
        });
    } catch (...) {
        recoverAfterFailedWrite();
        throw;
    }
    updateTouchedRows();
}

void DatabaseHelper::saveUnit(const Unit& u) {
    // For a unit at row id 3, touch notes 3, the upsert keeps it, and the cache takes the old row
    // out and puts the new one in at the same place. A unit new to the table gets the next row id
    // and comes last.
    write([&] {
        touch(Table::Units, u.id);
        // An upsert keeps the row (and its place among the units): REPLACE
        // would move every unit whose status changes to the end of the list,
        // and every window would then take the whole list anew.
        m_conn
            .prepare(
                "INSERT INTO units (id, callsign, vehicleType, currentStatus, statusTimestamp, "
                "assignedIncidentId, latitude, longitude, pagerLoop, strength_total, strength_agt, "
                "strength_youth, alarmedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
                "ON CONFLICT(id) DO UPDATE SET callsign = excluded.callsign, "
                "vehicleType = excluded.vehicleType, "
                "currentStatus = excluded.currentStatus, statusTimestamp = excluded.statusTimestamp, "
                "assignedIncidentId = excluded.assignedIncidentId, latitude = excluded.latitude, "
                "longitude = excluded.longitude, pagerLoop = excluded.pagerLoop, "
                "strength_total = excluded.strength_total, strength_agt = excluded.strength_agt, "
                "strength_youth = excluded.strength_youth, alarmedAt = excluded.alarmedAt")
            .bind(1, u.id)
            .bind(2, u.callsign)
            .bind(3, u.vehicleType)
            .bind(4, name(u.currentStatus))
            .bind(5, toIsoText(u.statusTimestamp))
            .bind(6, u.assignedIncidentId)
            .bind(7, u.latitude)
            .bind(8, u.longitude)
            .bind(9, u.pagerLoop)
            .bind(10, qint64(u.strength.total))
            .bind(11, qint64(u.strength.agt))
            .bind(12, qint64(u.strength.youth))
            .bind(13, u.alarmedAt ? std::optional<QString>(toIsoText(*u.alarmedAt)) : std::nullopt)
            .run();
    });
}

void DatabaseHelper::deleteUnit(const QString& id) {
    write([&] {
        touch(Table::Units, id);
        m_conn.prepare("DELETE FROM units WHERE id = ?1").bind(1, id).run();
    });
}

void DatabaseHelper::saveIncident(const Incident& i) {
    // Writes the incident's own row and then brings the other side into line: the units and radio
    // channels that point to it. The log in i.timeline is not written here; its lines are saved by
    // saveTimelineEntry().
    write([&] {
        inTransaction([&] {
            // An upsert, not REPLACE: REPLACE deletes the old row first, and the
            // cascading foreign key would take the incident's whole log with it.
            touch(Table::Incidents, i.id);
            m_conn
                .prepare(
                    "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, "
                    "remarks, "
                    "status, radioChannelId, weatherTemp, weatherWindSpeed, weatherWindDir, "
                    "weatherCondition, latitude, longitude) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15) "
                    "ON CONFLICT(id) DO UPDATE SET incidentNumber = excluded.incidentNumber, "
                    "keyword = excluded.keyword, address = excluded.address, priority = excluded.priority, "
                    "reporter = excluded.reporter, remarks = excluded.remarks, status = excluded.status, "
                    "radioChannelId = excluded.radioChannelId, weatherTemp = excluded.weatherTemp, "
                    "weatherWindSpeed = excluded.weatherWindSpeed, weatherWindDir = excluded.weatherWindDir, "
                    "weatherCondition = excluded.weatherCondition, latitude = excluded.latitude, "
                    "longitude = excluded.longitude")
                .bind(1, i.id)
                .bind(2, i.incidentNumber)
                .bind(3, i.keyword)
                .bind(4, i.address)
                .bind(5, name(i.priority))
                .bind(6, i.reporter)
                .bind(7, i.remarks)
                .bind(8, name(i.status))
                .bind(9, i.radioChannelId)
                .bind(10, i.weatherTemp)
                .bind(11, i.weatherWindSpeed)
                .bind(12, i.weatherWindDir)
                .bind(13, i.weatherCondition)
                .bind(14, i.hasPosition() ? i.latitude : std::nullopt)
                .bind(15, i.hasPosition() ? i.longitude : std::nullopt)
                .run();
            m_conn
                .prepare("UPDATE incidents SET radioChannelId = ?2, weatherTemp = ?3, weatherWindSpeed = ?4, "
                         "weatherWindDir = ?5, weatherCondition = ?6 WHERE id = ?1")
                .bind(1, i.id)
                .bind(2, i.radioChannelId)
                .bind(3, i.weatherTemp)
                .bind(4, i.weatherWindSpeed)
                .bind(5, i.weatherWindDir)
                .bind(6, i.weatherCondition)
                .run();
            // Lets go of every unit first and binds those of the list next. If A and B were bound
            // and B and C are given, A ends up free and B and C bound, without having to work out
            // the difference.
            auto release = m_conn.prepare("UPDATE units SET assignedIncidentId = NULL WHERE "
                                          "assignedIncidentId = ?1 RETURNING rowid, id");
            runTouching(Table::Units, release.bind(1, i.id));
            auto bindUnit =
                m_conn.prepare("UPDATE units SET assignedIncidentId = ?1 WHERE id = ?2 RETURNING rowid, id");
            for (const Unit& u : i.assignedUnits) {
                // A statement that has been stepped takes new values only after a reset.
                bindUnit.reset();
                runTouching(Table::Units, bindUnit.bind(1, i.id).bind(2, u.id));
            }
            // A unit let go keeps no alarm time: bound again, it was not alarmed yet.
            auto forgetAlarms =
                m_conn.prepare("UPDATE units SET alarmedAt = NULL WHERE assignedIncidentId IS "
                               "NULL AND alarmedAt IS NOT NULL RETURNING rowid, id");
            // Has to follow the binding: between release and binding, units that stay are free for
            // a moment too and would lose their alarm time. In the example above only A loses it.
            runTouching(Table::Units, forgetAlarms);
            // Same pattern as for the units: free whatever channel pointed to this incident, then
            // bind the chosen one. A change from one channel to another touches both, so both are
            // read again; without a chosen channel it ends with the release.
            auto freeChannel = m_conn.prepare("UPDATE radio_channels SET assignedIncidentId = NULL WHERE "
                                              "assignedIncidentId = ?1 RETURNING rowid, id");
            runTouching(Table::Channels, freeChannel.bind(1, i.id));
            if (i.radioChannelId) {
                auto bindChannel = m_conn.prepare(
                    "UPDATE radio_channels SET assignedIncidentId = ?1 WHERE id = ?2 RETURNING rowid, id");
                runTouching(Table::Channels, bindChannel.bind(1, i.id).bind(2, *i.radioChannelId));
            }
        });
    });
}

void DatabaseHelper::deleteIncident(const QString& id) {
    write([&] {
        inTransaction([&] {
            // The units must be released while they still name the incident. They go back to
            // status 2 without an alarm time, and RETURNING brings them into the cache update.
            auto release = m_conn.prepare("UPDATE units SET assignedIncidentId = NULL, alarmedAt = NULL, "
                                          "currentStatus = 'status2ReadyStation' "
                                          "WHERE assignedIncidentId = ?1 RETURNING rowid, id");
            runTouching(Table::Units, release.bind(1, id));
            auto freeChannel = m_conn.prepare("UPDATE radio_channels SET assignedIncidentId = NULL WHERE "
                                              "assignedIncidentId = ?1 RETURNING rowid, id");
            runTouching(Table::Channels, freeChannel.bind(1, id));
            // Deleted by a statement of its own although the foreign key would cascade: a cascade
            // reports no rows, and the lines would stay in the timeline cache.
            auto lines =
                m_conn.prepare("DELETE FROM timeline_entries WHERE incidentId = ?1 RETURNING rowid, id");
            runTouching(Table::Timeline, lines.bind(1, id));
            touch(Table::Incidents, id);
            m_planTouched = true; // its planned alarm goes with it
            m_conn.prepare("DELETE FROM incidents WHERE id = ?1").bind(1, id).run();
        });
    });
}

void DatabaseHelper::clearTimelineForIncident(const QString& incidentId) {
    write([&] {
        // The incident itself is not touched. Its embedded log empties because takeTouchedRows()
        // marks it as affected and repairIncidents() removes the touched lines.
        auto lines = m_conn.prepare("DELETE FROM timeline_entries WHERE incidentId = ?1 RETURNING rowid, id");
        runTouching(Table::Timeline, lines.bind(1, incidentId));
    });
}

void DatabaseHelper::saveTimelineEntry(const TimelineEntry& e) {
    write([&] {
        // REPLACE removes a line with this id and adds it under a row id that may differ, so the
        // old one has to be noted first. The line may also change its incident; both are then
        // repaired.
        touch(Table::Timeline, e.id);
        m_conn
            .prepare("INSERT OR REPLACE INTO timeline_entries (id, incidentId, timestamp, message) "
                     "VALUES (?1, ?2, ?3, ?4)")
            .bind(1, e.id)
            .bind(2, e.incidentId)
            .bind(3, toIsoText(e.timestamp))
            .bind(4, e.message)
            .run();
    });
}

void DatabaseHelper::saveRadioChannel(const RadioChannel& c) {
    write([&] {
        // As with the log lines, REPLACE may move the channel to a new row id and so to the end of
        // the list.
        touch(Table::Channels, c.id);
        m_conn
            .prepare(
                "INSERT OR REPLACE INTO radio_channels (id, name, assignedIncidentId) VALUES (?1, ?2, ?3)")
            .bind(1, c.id)
            .bind(2, c.name)
            .bind(3, c.assignedIncidentId)
            .run();
    });
}

void DatabaseHelper::deleteRadioChannel(const QString& id) {
    write([&] {
        touch(Table::Channels, id);
        m_conn.prepare("DELETE FROM radio_channels WHERE id = ?1").bind(1, id).run();
    });
}

void DatabaseHelper::saveAlarmLoop(const AlarmLoop& l) {
    write([&] {
        // The ids are stored as a compact JSON array, for two units ["a","b"], and an empty list
        // as []; loopFromRow() reads it back.
        const QString ids = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(l.targetUnitIds)).toJson(QJsonDocument::Compact));
        touch(Table::Loops, l.id);
        m_conn
            .prepare("INSERT OR REPLACE INTO alarm_loops (id, name, remarks, targetUnitIds) VALUES (?1, ?2, "
                     "?3, ?4)")
            .bind(1, l.id)
            .bind(2, l.name)
            .bind(3, l.remarks)
            .bind(4, ids)
            .run();
    });
}

void DatabaseHelper::deleteAlarmLoop(const QString& id) {
    write([&] {
        touch(Table::Loops, id);
        m_conn.prepare("DELETE FROM alarm_loops WHERE id = ?1").bind(1, id).run();
    });
}

void DatabaseHelper::saveSetting(const QString& key, const QString& value) {
    write([&] {
        // Notes only the key; the value is then read back from the table by
        // rereadTouchedSettings(), and a removed key is dropped there.
        touch(Table::Settings, key);
        m_conn.prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)")
            .bind(1, key)
            .bind(2, value)
            .run();
    });
}

void DatabaseHelper::removeSetting(const QString& key) {
    write([&] {
        touch(Table::Settings, key);
        m_conn.prepare("DELETE FROM settings WHERE key = ?1").bind(1, key).run();
    });
}

// ---- exercise plan and status history ---------------------------------------

QList<PlannedAlarm> DatabaseHelper::readExercisePlan() const {
    // Answers from the cache, which is filled by a full read but not by openForReading(); with
    // that way of opening the list is empty.
    return m_conn.isOpen() ? m_exercisePlan : QList<PlannedAlarm>{};
}

QList<StatusChange> DatabaseHelper::readStatusHistory(QDate day) {
    // The status history is not cached, so this and the other queries on it read the file at each
    // call.
    return m_conn.isOpen() ? StatusHistoryTable::readDay(m_conn, day) : QList<StatusChange>{};
}

void DatabaseHelper::savePlannedAlarm(const PlannedAlarm& alarm) {
    write([&] {
        // The plan has no row-by-row tracking: the flag makes updateTouchedRows() read the whole
        // plan again. It is set before the statement, so that a failure also leads to a reread.
        m_planTouched = true;
        ExercisePlanTable::save(m_conn, alarm);
    });
}

void DatabaseHelper::removePlannedAlarm(const QString& incidentId) {
    write([&] {
        m_planTouched = true;
        ExercisePlanTable::remove(m_conn, incidentId);
    });
}

void DatabaseHelper::recordStatusChange(const StatusChange& change) {
    // No touch, as no cache shows the history. changes() is still emitted afterwards, with no
    // incident or unit named, and a failure outside a batch leaves nothing to recover.
    write([&] { StatusHistoryTable::append(m_conn, change); });
}

void DatabaseHelper::recordAlarm(const QDateTime& at, const QString& incidentId, StatusChange::AlarmKind kind,
                                 const QStringList& unitIds) {
    write([&] {
        // One history row for each entry that ofAlarm() makes of the alarm, all of them covered by
        // a single cache update at the end.
        for (const StatusChange& row : StatusChange::ofAlarm(at, incidentId, kind, unitIds))
            StatusHistoryTable::append(m_conn, row);
    });
}

void DatabaseHelper::markAlarmed(const QStringList& unitIds, const QDateTime& at) {
    write([&] {
        // One statement serves all units, with a reset before each. An id that is not in the table
        // changes no row and so leaves no touch.
        auto mark = m_conn.prepare("UPDATE units SET alarmedAt = ?1 WHERE id = ?2 RETURNING rowid, id");
        for (const QString& id : unitIds) {
            mark.reset();
            runTouching(Table::Units, mark.bind(1, toIsoText(at)).bind(2, id));
        }
    });
}

bool DatabaseHelper::hasStatusChange(const StatusChange& change) {
    return m_conn.isOpen() && StatusHistoryTable::contains(m_conn, change);
}

QHash<QString, QDateTime> DatabaseHelper::latestFirstAlarms() {
    return m_conn.isOpen() ? StatusHistoryTable::latestFirstAlarms(m_conn) : QHash<QString, QDateTime>{};
}

void DatabaseHelper::recordUnitStatus(const Unit& before, const Unit& after) {
    // A save that leaves the status as it was, such as a new position or strength, adds nothing to
    // the history.
    if (before.currentStatus == after.currentStatus)
        return;
    // Prefers the incident after the change and falls back to the one before. A unit that is
    // released and reports status 2 in the same step is thus still recorded under the incident it
    // comes from.
    const std::optional<QString> incident =
        after.assignedIncidentId ? after.assignedIncidentId : before.assignedIncidentId;
    recordStatusChange(StatusChange::ofUnit(after.statusTimestamp, after.id, after.currentStatus, incident));
}

} // namespace talvorn
