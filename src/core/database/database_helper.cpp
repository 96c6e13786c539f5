#include "core/database/database_helper.h"

#include "core/database/database_opener.h"
#include "core/database/exercise_plan_table.h"
#include "core/database/status_history_table.h"
#include "core/model/date_time.h"
#include "core/model/record_error.h"
#include "core/platform/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace talvorn {

namespace {

const char* const kNotInitialised =
    "Datenbank wurde nicht initialisiert. Zuerst initializeDatabase() aufrufen.";

void debugLine(const QString& line) {
    qDebug().noquote() << line;
}

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Row readers follow the map readers' rules: a NULL column is absent, a column of
// the wrong kind fails the row.
std::optional<QString> optText(const SqliteStatement& st, int col, const char* name) {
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
    if (const auto* i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);
    throw RecordFormatError(std::string("column \"") + name + "\" is not a number");
}

int wholeOrZero(const SqliteStatement& st, int col, const char* name) {
    const SqlValue v = st.value(col);
    if (std::holds_alternative<std::monostate>(v))
        return 0;
    if (const auto* i = std::get_if<qint64>(&v)) {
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
    if (held)
        if (const auto v = st.textView(col); v && QAnyStringView::equal(*v, *held))
            return *held;
    return reqText(st, col, name);
}

std::optional<QString> optText(const SqliteStatement& st, int col, const char* name,
                               const std::optional<QString>* held) {
    if (held && *held)
        if (const auto v = st.textView(col); v && QAnyStringView::equal(*v, **held))
            return *held;
    return optText(st, col, name);
}

QDateTime reqDate(const SqliteStatement& st, int col, const char* name, const QDateTime* held) {
    if (held)
        if (const auto v = st.textView(col); v && v->size() == 23) {
            char16_t text[23];
            for (int i = 0; i < 23; ++i)
                text[i] = static_cast<unsigned char>(v->data()[i]);
            if (isIsoTextOf(*held, QStringView(text, 23)))
                return *held;
        }
    return reqDate(st, col, name);
}

template <typename T> const T* heldAt(const QList<T>& list, qsizetype i) {
    return i < list.size() ? &list[i] : nullptr;
}

} // namespace

DatabaseStateError::DatabaseStateError() : StorageError(kNotInitialised) {}

DatabaseHelper::DatabaseHelper(QString documentsDir, QObject* parent)
    : QObject(parent),
      m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)) {}

DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::filePath() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/talvorn.db");
}

SqliteConnection& DatabaseHelper::database() {
    requireOpen();
    return m_conn;
}

void DatabaseHelper::requireOpen() const {
    if (!m_conn.isOpen())
        throw DatabaseStateError();
}

std::optional<QString> DatabaseHelper::getSetting() const {
    const auto it = m_settings.constFind(QStringLiteral("theme_mode"));
    if (it == m_settings.constEnd())
        return std::nullopt;
    return *it;
}

bool DatabaseHelper::hasTimelineEntry(const QString& id) {
    if (!m_conn.isOpen())
        return false;
    auto st = m_conn.prepare("SELECT 1 FROM timeline_entries WHERE id = ?1");
    st.bind(1, id);
    return st.step();
}

template <typename Open> void DatabaseHelper::openWith(Open&& open) {
    if (m_conn.isOpen())
        return;
    try {
        {
            SqliteConnection probe;
            probe.open(QStringLiteral(":memory:"));
        }
        const QString path = filePath();
        debugLine(QStringLiteral("[Database] Speicherort der echten DB: %1").arg(path));
        open(path);
        try {
            debugLine(QStringLiteral("[Database] SQLite-Verbindung steht. Befülle Caches..."));
            updateAllCaches();
            debugLine(QStringLiteral("[Database] Caches erfolgreich initialisiert!"));
        } catch (const DatabaseError& e) {
            m_conn.close();
            throw DatabaseOpenError({e.code() == SQLITE_BUSY ? DatabaseOpenFailure::Cause::Locked
                                                             : DatabaseOpenFailure::Cause::Corrupt,
                                     path, QString::fromUtf8(e.what())});
        }
        m_openFailure.reset();
    } catch (const DatabaseOpenError& e) {
        m_openFailure = e.failure();
        debugLine(QStringLiteral("KRITISCHER FEHLER bei SQLite-Initialisierung: %1").arg(errorText(e)));
        debugLine(QStringLiteral("DatabaseHelper::initializeDatabase"));
    } catch (const std::exception& e) {
        m_conn.close();
        m_openFailure = DatabaseOpenFailure{DatabaseOpenFailure::Cause::Other, filePath(), errorText(e)};
        debugLine(QStringLiteral("KRITISCHER FEHLER bei SQLite-Initialisierung: %1").arg(errorText(e)));
        debugLine(QStringLiteral("DatabaseHelper::initializeDatabase"));
    }
}

void DatabaseHelper::initializeDatabase() {
    openWith([this](const QString& path) { DatabaseOpener::openForMaster(m_conn, path); });
}

void DatabaseHelper::openForReading() {
    openWith([this](const QString& path) { DatabaseOpener::openForReading(m_conn, path); });
}

QString DatabaseHelper::moveFileAside() {
    if (m_conn.isOpen())
        throw std::runtime_error("die Datenbank ist geöffnet");
    return DatabaseOpener::moveAside(filePath(), QDateTime::currentDateTime());
}

// ---- one reader per table ---------------------------------------------------
// A row that cannot be read is skipped with a diagnostic; `held` is the list
// read last time, whose unchanged texts and dates are shared instead of copied.

namespace {

QString textOrNull(const SqlValue& v) {
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("null");
}

QList<Unit> readUnits(SqliteConnection& conn, const QList<Unit>& heldList) {
    QList<Unit> units;
    auto st = conn.prepare(
        "SELECT id, callsign, vehicleType, currentStatus, statusTimestamp, assignedIncidentId, latitude, "
        "longitude, pagerLoop, strength_total, strength_agt, strength_youth FROM units");
    while (st.step()) {
        try {
            const Unit* held = heldAt(heldList, units.size());
            Unit u;
            u.id = reqText(st, 0, "id", held ? &held->id : nullptr);
            if (held && held->id != u.id)
                held = nullptr;
            u.callsign = reqText(st, 1, "callsign", held ? &held->callsign : nullptr);
            u.vehicleType = reqText(st, 2, "vehicleType", held ? &held->vehicleType : nullptr);
            const auto status = optText(st, 3, "currentStatus");
            u.currentStatus =
                status
                    ? fmsStatusFromName(status->trimmed().toLower()).value_or(FmsStatus::Status2ReadyStation)
                    : FmsStatus::Status2ReadyStation;
            u.statusTimestamp = reqDate(st, 4, "statusTimestamp", held ? &held->statusTimestamp : nullptr);
            u.assignedIncidentId =
                optText(st, 5, "assignedIncidentId", held ? &held->assignedIncidentId : nullptr);
            u.latitude = optReal(st, 6, "latitude");
            u.longitude = optReal(st, 7, "longitude");
            u.pagerLoop = optText(st, 8, "pagerLoop");
            u.strength.total = wholeOrZero(st, 9, "strength_total");
            u.strength.agt = wholeOrZero(st, 10, "strength_agt");
            u.strength.youth = wholeOrZero(st, 11, "strength_youth");
            units.append(std::move(u));
        } catch (const std::exception& e) {
            debugLine(QStringLiteral("[Database-Fehler] Fehler beim Parsen von Fahrzeug %1: %2")
                          .arg(textOrNull(st.value(1)), errorText(e)));
            debugLine(QStringLiteral("DatabaseHelper::updateAllCaches (units)"));
        }
    }
    return units;
}

QList<TimelineEntry> readTimeline(SqliteConnection& conn, const QList<TimelineEntry>& heldList) {
    QList<TimelineEntry> entries;
    entries.reserve(heldList.size());
    auto st = conn.prepare("SELECT id, incidentId, timestamp, message FROM timeline_entries");
    while (st.step()) {
        try {
            const TimelineEntry* held = heldAt(heldList, entries.size());
            TimelineEntry e;
            e.id = reqText(st, 0, "id", held ? &held->id : nullptr);
            if (held && held->id != e.id)
                held = nullptr;
            e.incidentId = reqText(st, 1, "incidentId", held ? &held->incidentId : nullptr);
            e.timestamp = reqDate(st, 2, "timestamp", held ? &held->timestamp : nullptr);
            e.message = reqText(st, 3, "message", held ? &held->message : nullptr);
            entries.append(std::move(e));
        } catch (const std::exception& e) {
            debugLine(QStringLiteral("[Database-Fehler] Fehler beim Parsen eines Timeline-Eintrags: %1")
                          .arg(errorText(e)));
            debugLine(QStringLiteral("DatabaseHelper::updateAllCaches (timeline_entries)"));
        }
    }
    return entries;
}

// Incidents carry their log lines in time order and their bound units.
QList<Incident> readIncidents(SqliteConnection& conn, const QList<Incident>& heldList,
                              const QList<TimelineEntry>& timeline, const QList<Unit>& units) {
    QHash<QString, QList<TimelineEntry>> timelineByIncident;
    for (const auto& e : timeline)
        timelineByIncident[e.incidentId].append(e);
    for (auto& list : timelineByIncident)
        std::stable_sort(list.begin(), list.end(), [](const TimelineEntry& a, const TimelineEntry& b) {
            return a.timestamp < b.timestamp;
        });
    QHash<QString, QList<Unit>> unitsByIncident;
    for (const auto& u : units)
        if (u.assignedIncidentId)
            unitsByIncident[*u.assignedIncidentId].append(u);

    QList<Incident> incidents;
    auto st =
        conn.prepare("SELECT id, incidentNumber, keyword, address, priority, reporter, remarks, status, "
                     "radioChannelId, weatherTemp, weatherWindSpeed, weatherWindDir, weatherCondition "
                     "FROM incidents");
    while (st.step()) {
        try {
            const Incident* held = heldAt(heldList, incidents.size());
            Incident i;
            i.id = reqText(st, 0, "id", held ? &held->id : nullptr);
            if (held && held->id != i.id)
                held = nullptr;
            i.incidentNumber = reqText(st, 1, "incidentNumber", held ? &held->incidentNumber : nullptr);
            i.keyword = reqText(st, 2, "keyword", held ? &held->keyword : nullptr);
            i.address = reqText(st, 3, "address", held ? &held->address : nullptr);
            i.priority = priorityFromName(reqText(st, 4, "priority")).value_or(IncidentPriority::Medium);
            i.reporter = reqText(st, 5, "reporter", held ? &held->reporter : nullptr);
            i.remarks = reqText(st, 6, "remarks", held ? &held->remarks : nullptr);
            i.status = incidentStatusFromName(reqText(st, 7, "status")).value_or(IncidentStatus::Dispatched);
            i.radioChannelId = optText(st, 8, "radioChannelId", held ? &held->radioChannelId : nullptr);
            i.weatherTemp = optReal(st, 9, "weatherTemp");
            i.weatherWindSpeed = optReal(st, 10, "weatherWindSpeed");
            i.weatherWindDir = optText(st, 11, "weatherWindDir", held ? &held->weatherWindDir : nullptr);
            i.weatherCondition =
                optText(st, 12, "weatherCondition", held ? &held->weatherCondition : nullptr);
            i.timeline = timelineByIncident.value(i.id);
            i.assignedUnits = unitsByIncident.value(i.id);
            incidents.append(std::move(i));
        } catch (const std::exception& e) {
            debugLine(QStringLiteral("[Database-Fehler] Fehler beim Parsen von Einsatz-ID %1: %2")
                          .arg(textOrNull(st.value(0)), errorText(e)));
            debugLine(QStringLiteral("DatabaseHelper::updateAllCaches (incidents)"));
        }
    }
    return incidents;
}

QList<RadioChannel> readRadioChannels(SqliteConnection& conn) {
    QList<RadioChannel> channels;
    auto st = conn.prepare("SELECT id, name, assignedIncidentId FROM radio_channels");
    while (st.step()) {
        try {
            RadioChannel c;
            c.id = reqText(st, 0, "id");
            c.name = reqText(st, 1, "name");
            c.assignedIncidentId = optText(st, 2, "assignedIncidentId");
            channels.append(std::move(c));
        } catch (const std::exception& e) {
            debugLine(
                QStringLiteral("[Database-Fehler] Fehler beim Parsen von Funkkanal: %1").arg(errorText(e)));
            debugLine(QStringLiteral("DatabaseHelper::updateAllCaches (radio_channels)"));
        }
    }
    return channels;
}

QList<AlarmLoop> readAlarmLoops(SqliteConnection& conn) {
    QList<AlarmLoop> loops;
    auto st = conn.prepare("SELECT id, name, remarks, targetUnitIds FROM alarm_loops");
    while (st.step()) {
        try {
            AlarmLoop l;
            l.id = reqText(st, 0, "id");
            l.name = reqText(st, 1, "name");
            l.remarks = reqText(st, 2, "remarks");
            l.targetUnitIds = AlarmLoop::parseTargetUnitIds(reqText(st, 3, "targetUnitIds"));
            loops.append(std::move(l));
        } catch (const std::exception& e) {
            debugLine(QStringLiteral("[Database-Fehler] Fehler beim Parsen von Alarmschleife: %1")
                          .arg(errorText(e)));
            debugLine(QStringLiteral("DatabaseHelper::updateAllCaches (alarm_loops)"));
        }
    }
    return loops;
}

QMap<QString, QString> readSettings(SqliteConnection& conn) {
    QMap<QString, QString> settings;
    auto st = conn.prepare("SELECT key, value FROM settings");
    while (st.step()) {
        const SqlValue k = st.value(0);
        if (!std::holds_alternative<QString>(k))
            continue;
        settings.insert(std::get<QString>(k), st.text(1));
    }
    return settings;
}

} // namespace

void DatabaseHelper::updateAllCaches() {
    requireOpen();
    m_units = readUnits(m_conn, m_units);
    m_timeline = readTimeline(m_conn, m_timeline);
    m_incidents = readIncidents(m_conn, m_incidents, m_timeline, m_units);
    m_channels = readRadioChannels(m_conn);
    m_loops = readAlarmLoops(m_conn);
    m_settings = readSettings(m_conn);
    Q_EMIT changes();
}

template <typename Fn> void DatabaseHelper::inTransaction(Fn&& fn) {
    if (m_batchDepth > 0) { // part of a larger transaction, which ends it
        fn();
        return;
    }
    m_conn.exec("BEGIN IMMEDIATE");
    try {
        fn();
        m_conn.exec("COMMIT");
    } catch (...) {
        try {
            m_conn.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

template <typename Fn> void DatabaseHelper::write(Fn&& fn) {
    requireOpen();
    fn();
    if (m_batchDepth == 0)
        updateAllCaches();
}

void DatabaseHelper::inOneTransaction(const std::function<void()>& writes) {
    requireOpen();
    if (m_batchDepth > 0) {
        writes();
        return;
    }
    inTransaction([&] {
        ++m_batchDepth;
        const auto leave = qScopeGuard([this] { --m_batchDepth; });
        writes();
    });
    updateAllCaches();
}

void DatabaseHelper::saveUnit(const Unit& u) {
    write([&] {
        m_conn
            .prepare(
                "INSERT OR REPLACE INTO units (id, callsign, vehicleType, currentStatus, statusTimestamp, "
                "assignedIncidentId, latitude, longitude, pagerLoop, strength_total, strength_agt, "
                "strength_youth) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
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
            .run();
    });
}

void DatabaseHelper::deleteUnit(const QString& id) {
    write([&] { m_conn.prepare("DELETE FROM units WHERE id = ?1").bind(1, id).run(); });
}

void DatabaseHelper::saveIncident(const Incident& i) {
    write([&] {
        inTransaction([&] {
            // An upsert, not REPLACE: REPLACE deletes the old row first, and the
            // cascading foreign key would take the incident's whole log with it.
            m_conn
                .prepare(
                    "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, "
                    "remarks, "
                    "status, radioChannelId, weatherTemp, weatherWindSpeed, weatherWindDir, "
                    "weatherCondition) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
                    "ON CONFLICT(id) DO UPDATE SET incidentNumber = excluded.incidentNumber, "
                    "keyword = excluded.keyword, address = excluded.address, priority = excluded.priority, "
                    "reporter = excluded.reporter, remarks = excluded.remarks, status = excluded.status, "
                    "radioChannelId = excluded.radioChannelId, weatherTemp = excluded.weatherTemp, "
                    "weatherWindSpeed = excluded.weatherWindSpeed, weatherWindDir = excluded.weatherWindDir, "
                    "weatherCondition = excluded.weatherCondition")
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
            m_conn.prepare("UPDATE units SET assignedIncidentId = NULL WHERE assignedIncidentId = ?1")
                .bind(1, i.id)
                .run();
            auto bindUnit = m_conn.prepare("UPDATE units SET assignedIncidentId = ?1 WHERE id = ?2");
            for (const Unit& u : i.assignedUnits) {
                bindUnit.reset();
                bindUnit.bind(1, i.id).bind(2, u.id).run();
            }
            m_conn
                .prepare("UPDATE radio_channels SET assignedIncidentId = NULL WHERE assignedIncidentId = ?1")
                .bind(1, i.id)
                .run();
            if (i.radioChannelId)
                m_conn.prepare("UPDATE radio_channels SET assignedIncidentId = ?1 WHERE id = ?2")
                    .bind(1, i.id)
                    .bind(2, *i.radioChannelId)
                    .run();
        });
    });
}

void DatabaseHelper::deleteIncident(const QString& id) {
    write([&] {
        inTransaction([&] {
            m_conn
                .prepare("UPDATE units SET assignedIncidentId = NULL, currentStatus = 'status2ReadyStation' "
                         "WHERE assignedIncidentId = ?1")
                .bind(1, id)
                .run();
            m_conn
                .prepare("UPDATE radio_channels SET assignedIncidentId = NULL WHERE assignedIncidentId = ?1")
                .bind(1, id)
                .run();
            m_conn.prepare("DELETE FROM timeline_entries WHERE incidentId = ?1").bind(1, id).run();
            m_conn.prepare("DELETE FROM incidents WHERE id = ?1").bind(1, id).run();
        });
    });
}

void DatabaseHelper::clearTimelineForIncident(const QString& incidentId) {
    write([&] {
        m_conn.prepare("DELETE FROM timeline_entries WHERE incidentId = ?1").bind(1, incidentId).run();
    });
}

void DatabaseHelper::saveTimelineEntry(const TimelineEntry& e) {
    write([&] {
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
    write([&] { m_conn.prepare("DELETE FROM radio_channels WHERE id = ?1").bind(1, id).run(); });
}

void DatabaseHelper::saveAlarmLoop(const AlarmLoop& l) {
    write([&] {
        const QString ids = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(l.targetUnitIds)).toJson(QJsonDocument::Compact));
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
    write([&] { m_conn.prepare("DELETE FROM alarm_loops WHERE id = ?1").bind(1, id).run(); });
}

void DatabaseHelper::saveSetting(const QString& key, const QString& value) {
    write([&] {
        m_conn.prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)")
            .bind(1, key)
            .bind(2, value)
            .run();
    });
}

// ---- exercise plan and status history ---------------------------------------

QList<PlannedAlarm> DatabaseHelper::readExercisePlan() {
    return m_conn.isOpen() ? ExercisePlanTable::readAll(m_conn) : QList<PlannedAlarm>{};
}

QList<StatusChange> DatabaseHelper::readStatusHistory(QDate day) {
    return m_conn.isOpen() ? StatusHistoryTable::readDay(m_conn, day) : QList<StatusChange>{};
}

void DatabaseHelper::savePlannedAlarm(const PlannedAlarm& alarm) {
    write([&] { ExercisePlanTable::save(m_conn, alarm); });
}

void DatabaseHelper::removePlannedAlarm(const QString& incidentId) {
    write([&] { ExercisePlanTable::remove(m_conn, incidentId); });
}

void DatabaseHelper::recordStatusChange(const StatusChange& change) {
    write([&] { StatusHistoryTable::append(m_conn, change); });
}

void DatabaseHelper::recordUnitStatus(const Unit& before, const Unit& after) {
    if (before.currentStatus == after.currentStatus)
        return;
    const std::optional<QString> incident =
        after.assignedIncidentId ? after.assignedIncidentId : before.assignedIncidentId;
    recordStatusChange(StatusChange::ofUnit(after.statusTimestamp, after.id, after.currentStatus, incident));
}

} // namespace talvorn
