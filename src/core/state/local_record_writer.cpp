// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/local_record_writer.h"

#include "core/async/detached.h"
#include "core/database/database_backup.h"
#include "core/database/database_helper.h"
#include "core/json/json_text.h"
#include "core/log/debug_line.h"
#include "core/model/record_error.h"
#include "core/model/unit_status_rules.h"
#include "core/outputs/report/incident_report_writer.h"
#include "core/platform/clock.h"
#include "core/state/exercise_day_of_store.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <stdexcept>

namespace talvorn {

namespace {
// A storage failure goes to the caller; any other (a record that is gone)
// becomes a debug line after `failure`.
template <typename Change> void orDebugLine(const QString& failure, Change&& change) {
    // A swallowed failure looks like success to the caller: activateIncident with an unknown id
    // finishes normally, and the debug line is its one trace.
    try {
        change();
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        debugLine(failure + QString::fromUtf8(e.what()));
    }
}
} // namespace

LocalRecordWriter::LocalRecordWriter(DatabaseHelper& database, IncidentProvider& store,
                                     IncidentReportWriter* reportWriter, const Clock& clock)
    : m_db(database), m_store(store), m_reportWriter(reportWriter), m_clock(clock) {}

// Returns a copy of the incident from the store's lists, not from the database. Callers run it
// inside orDebugLine, which turns the exception for an unknown id into a debug line.
Incident LocalRecordWriter::requireIncident(const QString& id) const {
    const auto incident = m_store.findIncident(id);
    if (!incident)
        throw std::runtime_error("no incident with this id");
    return *incident;
}

// Timeline ids are millisecond texts; two lines in the same millisecond take the
// next free one so neither overwrites the other.
QString LocalRecordWriter::nextTimelineId() {
    // Never goes back, even if the clock does: with the last id 1000 and the clock at 1000 or 900,
    // the first candidate is 1001; with the clock at 1500 it is 1500.
    qint64 id = std::max(m_clock.now().toMSecsSinceEpoch(), m_lastTimelineId + 1);
    // One indexed look-up per candidate, not a pass over the whole log.
    while (m_db.hasTimelineEntry(QString::number(id)))
        ++id;
    // Remembered after the search, so the next call starts past the ids that were found taken.
    m_lastTimelineId = id;
    return QString::number(id);
}

// The timestamp is the clock's time, not the id read back: the id may run ahead when several lines
// fall into one millisecond. Opens no transaction itself, so callers that write more than the line
// wrap it in theirs.
void LocalRecordWriter::addTimelineLine(const QString& incidentId, const QString& message) {
    TimelineEntry e;
    e.id = nextTimelineId();
    e.incidentId = incidentId;
    e.timestamp = m_clock.now();
    e.message = message.trimmed();
    m_db.saveTimelineEntry(e);
}

// ---- master data ----------------------------------------------------------

QCoro::Task<> LocalRecordWriter::saveUnit(Unit unit) {
    // The unit management may set another status by hand.
    const std::optional<Unit> before = m_store.findUnit(unit.id);
    m_db.inOneTransaction([&] {
        m_db.saveUnit(unit);
        // A unit the store does not know yet has no earlier status to compare with, so it is saved
        // without a status record.
        if (before) {
            Unit after = unit;
            // An edit that kept the old timestamp would date the status record to the earlier
            // change. Just the copy for the record gets the present time; the unit saved above
            // keeps its own.
            if (after.statusTimestamp == before->statusTimestamp)
                after.statusTimestamp = m_clock.now();
            m_db.recordUnitStatus(*before, after);
        }
    });
    co_return;
}

QCoro::Task<> LocalRecordWriter::deleteUnit(QString id) {
    m_db.deleteUnit(id);
    co_return;
}

QCoro::Task<> LocalRecordWriter::saveRadioChannel(RadioChannel channel) {
    m_db.saveRadioChannel(channel);
    co_return;
}

QCoro::Task<> LocalRecordWriter::deleteRadioChannel(QString id) {
    m_db.deleteRadioChannel(id);
    co_return;
}

QCoro::Task<> LocalRecordWriter::saveAlarmLoop(AlarmLoop loop) {
    m_db.saveAlarmLoop(loop);
    co_return;
}

QCoro::Task<> LocalRecordWriter::deleteAlarmLoop(QString id) {
    m_db.deleteAlarmLoop(id);
    co_return;
}

QCoro::Task<> LocalRecordWriter::saveSetting(QString key, QJsonValue value) {
    // A null value clears the setting, so readers fall back to their default.
    if (value.isNull() || value.isUndefined())
        m_db.removeSetting(key);
    else
        m_db.saveSetting(key, jsonText(value));
    co_return;
}

QCoro::Task<> LocalRecordWriter::saveIncident(Incident incident) {
    m_db.saveIncident(incident);
    co_return;
}

QCoro::Task<> LocalRecordWriter::deleteIncident(QString id) {
    // The database sets the bound units to status 2: that is a status change too.
    m_db.inOneTransaction([&] {
        // The store still lists the bound units here, with the status they had. They are not saved
        // one by one as in unassignUnit, since deleting the incident resets them.
        for (const Unit& u : m_store.unitsOfIncident(id))
            m_db.recordUnitStatus(u, u.copyWith({.currentStatus = FmsStatus::Status2ReadyStation,
                                                 .statusTime = m_clock.now()}));
        m_db.deleteIncident(id);
    });
    co_return;
}

// ---- incident lifecycle ---------------------------------------------------

QCoro::Task<> LocalRecordWriter::activateIncident(QString id) {
    orDebugLine(QString::fromUtf8("Could not activate incident with id %1: ").arg(id), [&] {
        // Looked up before the transaction opens, so an unknown id ends the activation with
        // nothing written.
        const Incident active = requireIncident(id).copyWith({.status = IncidentStatus::Active});
        m_db.inOneTransaction([&] {
            m_db.saveIncident(active);
            addTimelineLine(id, QString::fromUtf8("Einsatz übernommen / gestartet."));
            // Launched, by the plan or by hand: it leaves the plan.
            m_db.removePlannedAlarm(id);
            // One reading of the clock for the status change, the units' alarm marks and the alarm
            // record, so that all three carry the same instant.
            const QDateTime now = m_clock.now();
            m_db.recordStatusChange(StatusChange::ofIncident(now, id, IncidentStatus::Active));
            QStringList alarmed;
            for (const Unit& u : m_store.unitsOfIncident(id))
                alarmed.append(u.id);
            m_db.markAlarmed(alarmed, now);
            // Recorded even when no unit is bound, with an empty list, because the activation
            // itself is the first alarm. assignUnits, in contrast, skips the record when nothing
            // was bound.
            m_db.recordAlarm(now, id, StatusChange::AlarmKind::First, alarmed);
        });
    });
    co_return;
}

QCoro::Task<> LocalRecordWriter::assignUnits(QString incidentId, QStringList unitIds) {
    // All units of a follow-up alarm are bound, or none, and the alarm is
    // recorded with them.
    const auto incident = m_store.findIncident(incidentId);
    // Units bound to an incident that is not active, or that the store does not find, are assigned
    // without an alarm; activateIncident alarms the bound units later.
    const bool alarming = incident && incident->status == IncidentStatus::Active;
    const QDateTime now = m_clock.now();
    m_db.inOneTransaction([&] {
        QStringList bound;
        for (const QString& unitId : unitIds) {
            const auto unit = m_store.findUnit(unitId);
            // An unknown id is skipped and does not stop the others: for A, X, B with X unknown, A
            // and B are bound and the alarm names those two.
            if (!unit) {
                debugLine(QString::fromUtf8("Konnte Fahrzeug mit ID %1 für Zuweisung nicht finden: %2")
                              .arg(unitId, QString::fromUtf8("no unit with this id")));
                continue;
            }
            Unit moved = unit->copyWith({.assignedIncidentId = incidentId});
            // Not alarmed yet for this incident (an alarm marks it below).
            if (unit->assignedIncidentId != incidentId)
                moved.alarmedAt.reset();
            m_db.saveUnit(moved);
            bound.append(unitId);
        }
        if (alarming && !bound.isEmpty()) {
            // Marked after the saves, because the units saved above carry a cleared or earlier
            // alarm time that would otherwise overwrite the mark.
            m_db.markAlarmed(bound, now);
            m_db.recordAlarm(now, incidentId, StatusChange::AlarmKind::FollowUp, bound);
        }
    });
    co_return;
}

QCoro::Task<> LocalRecordWriter::unassignUnit(QString unitId) {
    orDebugLine(QString::fromUtf8("Could not unassign unit with id %1: ").arg(unitId), [&] {
        const auto unit = m_store.findUnit(unitId);
        if (!unit)
            throw std::runtime_error("no unit with this id");
        // Taken from the unit as it was, since the released copy no longer names the incident that
        // the timeline line belongs to.
        const std::optional<QString> incidentId = unit->assignedIncidentId;
        m_db.inOneTransaction([&] {
            // The assignment is ended by a flag of its own; leaving assignedIncidentId out, as
            // updateUnitStatus does, keeps it.
            const Unit released = unit->copyWith({.currentStatus = FmsStatus::Status2ReadyStation,
                                                  .clearAssignment = true,
                                                  .statusTime = m_clock.now()});
            m_db.saveUnit(released);
            m_db.recordUnitStatus(*unit, released);
            // A unit without an incident is still set to status 2 and recorded, but there is no
            // timeline to write to.
            if (incidentId)
                addTimelineLine(*incidentId,
                                QString::fromUtf8("Fahrzeug aus Einsatz entlassen: ") + unit->callsign);
        });
    });
    co_return;
}

QCoro::Task<> LocalRecordWriter::updateUnitStatus(QString unitId, FmsStatus status) {
    const auto unit = m_store.findUnit(unitId);
    // Not wrapped in orDebugLine: unlike in unassignUnit, an unknown unit is reported to the
    // caller as an exception.
    if (!unit)
        throw std::runtime_error("Fahrzeug mit ID " + unitId.toStdString() + " nicht gefunden");
    // The unit's own incident comes first and the store's active one is the fallback. A unit bound
    // to E1 logs under E1 even while E2 is active; an unbound one logs under E2. With neither, the
    // status changes without a timeline line.
    std::optional<QString> target = unit->assignedIncidentId;
    if (!target && m_store.activeIncident())
        target = m_store.activeIncident()->id;
    m_db.inOneTransaction([&] {
        const Unit changed = unit->copyWith({.currentStatus = status, .statusTime = m_clock.now()});
        m_db.saveUnit(changed);
        m_db.recordUnitStatus(*unit, changed);
        if (target)
            addTimelineLine(*target, QString::fromUtf8("Statusänderung: ") + unit->callsign +
                                         QString::fromUtf8(" ist jetzt Status ") + label(status));
    });
    co_return;
}

QCoro::Task<> LocalRecordWriter::addLogEntry(std::optional<QString> incidentId, QString message) {
    // Without an incident there is no timeline to file the message under, so it is dropped without
    // an error.
    if (!incidentId)
        co_return;
    addTimelineLine(*incidentId, message);
}

// Takes references across a suspension, which holds because closeIncident awaits it at once and
// its own frame keeps both objects alive until then.
QCoro::Task<> LocalRecordWriter::writeReport(const Incident& incident, const QList<Unit>& bound) {
    if (!m_reportWriter)
        co_return;
    QList<ProtocolEntry> protocol;
    // Reads the whole log and keeps this incident's lines, in the order the database returns them.
    for (const auto& e : m_db.getAllTimelineEntries())
        if (e.incidentId == incident.id)
            protocol.append({e.timestamp, QString::fromUtf8("Leitstelle"), e.message});
    // Whatever goes wrong with the report ends here as debug lines, so that closeIncident carries
    // on and still closes the incident.
    try {
        co_await m_reportWriter->generateAndSaveReport(incident, protocol, m_store.getSettings(), bound);
    } catch (...) {
        debugLine(QString::fromUtf8("[INCIDENT PROVIDER] Fehler beim Erstellen des Einsatzberichts: %1")
                      .arg(currentExceptionText()));
        debugLine(QString::fromUtf8("IncidentProvider::closeActiveIncident"));
    }
}

QCoro::Task<bool> LocalRecordWriter::closeIncident(std::optional<Incident> active) {
    if (!active)
        co_return false;
    // A copy of its own, because the incident is needed again after the report was awaited.
    const Incident incident = *active;
    const QList<Unit> bound = m_store.unitsOfIncident(incident.id);
    // As long as a unit still holds the incident, the closing is refused: false is returned before
    // a report or any record is written.
    if (!UnitStatusRules::holdingIncident(bound, incident.id).isEmpty())
        co_return false;

    co_await writeReport(incident, bound);

    // The report was awaited: read the records again rather than trust the copies.
    // The units' release and the closing are one change: after a crash either is
    // all there or not at all.
    const Incident current = m_store.findIncident(incident.id).value_or(incident);
    m_db.inOneTransaction([&] {
        // Asked of the store again instead of using `bound`, so a unit assigned while the report
        // was being written is released too.
        for (const Unit& u : m_store.unitsOfIncident(incident.id)) {
            const Unit released =
                u.copyWith({.currentStatus = FmsStatus::Status2ReadyStation, .statusTime = m_clock.now()});
            m_db.saveUnit(released);
            m_db.recordUnitStatus(u, released);
        }
        m_db.saveIncident(
            current.copyWith({.status = IncidentStatus::Closed, .assignedUnits = QList<Unit>{}}));
        m_db.recordStatusChange(StatusChange::ofIncident(m_clock.now(), incident.id, IncidentStatus::Closed));
    });
    co_return true;
}

QCoro::Task<> LocalRecordWriter::reopenIncident(QString id) {
    orDebugLine(QString::fromUtf8("Could not reopen incident with id %1: ").arg(id), [&] {
        // Changes the status alone and keeps the timeline, in contrast to reactivateIncident. A
        // single write, so it needs no transaction around it.
        m_db.saveIncident(requireIncident(id).copyWith({.status = IncidentStatus::Dispatched}));
    });
    co_return;
}

QCoro::Task<> LocalRecordWriter::reactivateIncident(QString id) {
    orDebugLine(QString::fromUtf8("[Provider] Fehler beim Reaktivieren des Einsatzes: "), [&] {
        const Incident incident = requireIncident(id);
        m_db.inOneTransaction([&] {
            // Cleared before the new line is added, or that line would be deleted with the old
            // ones. Afterwards the timeline holds just the reactivation line.
            m_db.clearTimelineForIncident(id);
            m_db.saveIncident(incident.copyWith({.status = IncidentStatus::Dispatched}));
            addTimelineLine(
                id, QString::fromUtf8("Einsatz für Wiederverwendung reaktiviert (Zurück in Vorbereitung)."));
        });
    });
    co_return;
}

// ---- exercise plan --------------------------------------------------------

QCoro::Task<> LocalRecordWriter::planAlarm(QString incidentId, std::optional<QDateTime> at) {
    if (at)
        m_db.savePlannedAlarm({incidentId, *at});
    else
        m_db.removePlannedAlarm(incidentId);
    co_return;
}

// ---- training day ---------------------------------------------------------

namespace {
const char* const kBackupFailed = "Vor dem Ersetzen ließ sich die Datenbank nicht sichern; nichts wurde "
                                  "geändert. %1";

// A copy of the database before a replacement, in the backups folder; made on
// a worker thread with connections of its own. The copy's path, or why it failed.
QCoro::Task<std::pair<QString, QString>> backUp(QString live, QString documentsDir, QString stamp) {
    // The lambda captures copies of the three texts, so the worker thread touches neither the
    // writer nor its database helper. Failures come back as the second text with an empty path,
    // which is how importExerciseDay tells them apart.
    QFuture<std::pair<QString, QString>> future =
        QtConcurrent::run([live, documentsDir, stamp]() -> std::pair<QString, QString> {
            try {
                const QString folder = DatabaseBackup::defaultFolder(documentsDir);
                QString target = folder + S("/talvorn_vor_Uebungstag_") + stamp + S(".db");
                // Never overwrites an earlier copy: with the stamp T, a taken name ending in T.db
                // leads to T_2.db, then T_3.db, until one is free.
                for (int n = 2; QFileInfo::exists(target); ++n)
                    target = folder + S("/talvorn_vor_Uebungstag_") + stamp + S("_%1.db").arg(n);
                DatabaseBackup::copyFile(live, target);
                return {target, QString()};
            } catch (const std::exception& e) {
                return {QString(), QString::fromUtf8(e.what())};
            }
        });
    co_return co_await future;
}

ExerciseDayImport::Outcome planOrRefuse(const ExerciseDay& day, const IncidentProvider& store,
                                        ExerciseDayImport::Mode mode, const QDateTime& start) {
    // Plans against the store as it is at this moment and writes nothing; a refusal text becomes
    // the exception that importExerciseDay passes on.
    ExerciseDayImport::Outcome out =
        ExerciseDayImport::plan(day, ExerciseDayOfStore::current(store), mode, start);
    if (!out.refusal.isEmpty())
        throw ExerciseDayError(out.refusal);
    return out;
}
} // namespace

QCoro::Task<QString> LocalRecordWriter::importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode,
                                                          QDateTime start) {
    // The result is dropped on purpose: a day that would be refused fails here, before time is
    // spent on a backup.
    planOrRefuse(day, m_store, mode, start);
    QString backup;
    if (mode == ExerciseDayImport::Mode::Replace) {
        const std::pair<QString, QString> copy = co_await backUp(
            m_db.filePath(), m_db.documentsDir(), m_clock.now().toString(S("yyyy-MM-dd_HH-mm-ss")));
        // No copy, no replacement: the exception leaves before the first write, as the message
        // promises.
        if (copy.first.isEmpty())
            throw ExerciseDayError(S(kBackupFailed).arg(copy.second));
        backup = copy.first;
    }
    // Worked out again: the store may have changed while the copy was made.
    const ExerciseDayImport::Outcome outcome = planOrRefuse(day, m_store, mode, start);
    // Nothing is awaited between the second plan and this transaction, so no other task on this
    // thread can change the store in between.
    m_db.inOneTransaction([&] { writeExerciseDay(outcome); });
    co_return backup;
}

// Removals first (a loop before the units it names), then the day: units
// before the incidents that bind them.
void LocalRecordWriter::writeExerciseDay(const ExerciseDayImport::Outcome& outcome) {
    // Opens no transaction of its own; it relies on importExerciseDay's, without which a failure
    // halfway would leave the old day removed and the new one incomplete.
    for (const QString& id : outcome.removeLoops)
        m_db.deleteAlarmLoop(id);
    for (const QString& id : outcome.removeIncidents)
        m_db.deleteIncident(id);
    for (const QString& id : outcome.removeChannels)
        m_db.deleteRadioChannel(id);
    for (const QString& id : outcome.removeUnits)
        m_db.deleteUnit(id);
    for (const Unit& u : outcome.units)
        m_db.saveUnit(u);
    for (const RadioChannel& c : outcome.channels)
        m_db.saveRadioChannel(c);
    for (const Incident& i : outcome.incidents)
        m_db.saveIncident(i);
    for (const AlarmLoop& l : outcome.loops)
        m_db.saveAlarmLoop(l);
    // Comes after the incidents, since each planned alarm refers to one by its id.
    for (const PlannedAlarm& p : outcome.plan)
        m_db.savePlannedAlarm(p);
    for (auto it = outcome.settings.cbegin(); it != outcome.settings.cend(); ++it)
        m_db.saveSetting(it.key(), it.value());
}

} // namespace talvorn
