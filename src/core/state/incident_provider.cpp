// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/incident_provider.h"

#include "core/state/alarm_sequence.h"

#include "core/async/detached.h"
#include "core/database/database_helper.h"
#include "core/ipc/window_protocol.h"
#include "core/json/lone_surrogates.h"
#include "core/json/whole_number.h"
#include "core/log/debug_line.h"
#include "core/model/record_error.h"
#include "core/platform/clock.h"
#include "core/state/local_record_source.h"
#include "core/state/local_record_writer.h"
#include "core/state/remote_record_source.h"
#include "core/state/remote_record_writer.h"
#include "core/state/snapshot_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <utility>

namespace talvorn {

namespace {
// Keeps one window's records in memory and tells its screens when they change. Stored records come
// in through the source and applyStored; a master's state comes in as parsed JSON, as snapshot
// text or as a change form, and ends in refreshRemoteSelection. Changing operations go to the
// writer and leave the record lists alone, which are replaced when the new state comes back. What
// was touched gathers in m_pendingChange until a queued call moves it to m_lastChange and emits
// changed(). Selections and focus belong to the window and are set here directly.
bool byName(const RadioChannel& a, const RadioChannel& b) {
    return a.name < b.name;
}

// A missing key and an explicit null both count as an empty list. Anything else that is not a list
// throws, so a malformed snapshot is not taken for one without records.
QJsonArray listOrEmpty(const QJsonObject& snapshot, QLatin1StringView key) {
    const QJsonValue v = snapshot.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw RecordFormatError("key \"" + key.toString().toStdString() + "\" is not a list");
    return v.toArray();
}

// Checked first because toObject() turns a non-object into an empty map, which would then be read
// as a record without fields.
QJsonObject mapElement(const QJsonValue& v, QLatin1StringView key) {
    if (!v.isObject())
        throw RecordFormatError("key \"" + key.toString().toStdString() +
                                "\" holds a value that is not a map");
    return v.toObject();
}
} // namespace

// The writer receives *this while the store is still being built: the record lists are declared
// after m_writer and do not exist yet, so its constructor may keep the reference but must not read
// from it.
IncidentProvider::IncidentProvider(DatabaseHelper& database, IncidentReportWriter* reportWriter, Clock& clock,
                                   QObject* parent)
    : QObject(parent), m_clock(clock), m_source(std::make_unique<LocalRecordSource>(database)),
      m_writer(std::make_unique<LocalRecordWriter>(database, *this, reportWriter, clock)) {
    loadInitialData();
    m_dbSubscription = connect(&database, &DatabaseHelper::changes, this, &IncidentProvider::loadInitialData);
}

// Starts with empty lists and no database subscription; the records arrive later through the
// remote update methods.
IncidentProvider::IncidentProvider(const WindowPort& port, const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_source(std::make_unique<RemoteRecordSource>(port)),
      m_writer(std::make_unique<RemoteRecordWriter>(port)) {}

IncidentProvider::~IncidentProvider() {
    dispose();
}

// May be called more than once: the handle is emptied, so the destructor's call after an earlier
// one does nothing. The lists stay readable afterwards, but database changes no longer refresh
// them.
void IncidentProvider::dispose() {
    if (m_dbSubscription)
        disconnect(m_dbSubscription);
    m_dbSubscription = {};
}

// The source decides what is handed out and gets the mirrored settings as input, so callers should
// not expect m_settings itself.
QJsonObject IncidentProvider::getSettings() const {
    return m_source->settings(m_settings);
}

// Returns a copy, which a later refresh of the list does not update.
std::optional<Incident> IncidentProvider::findIncident(const QString& id) const {
    for (const auto& i : m_incidents)
        if (i.id == id)
            return i;
    return std::nullopt;
}

std::optional<Unit> IncidentProvider::findUnit(const QString& id) const {
    for (const auto& u : m_units)
        if (u.id == id)
            return u;
    return std::nullopt;
}

// Keeps the order of the unit list. A unit without an assignment matches no id, not even an empty
// one.
QList<Unit> IncidentProvider::unitsOfIncident(const QString& incidentId) const {
    QList<Unit> result;
    for (const auto& u : m_units)
        if (u.assignedIncidentId == incidentId)
            result.append(u);
    return result;
}

// Once everything is set it stays set, and the ids are dropped because the flag covers them.
// Adding {B} to {A} gives {A, B}; adding a change with everything leaves empty sets, and a later
// {C} is no longer recorded by id.
void IncidentProvider::Change::add(const Change& other) {
    everything = everything || other.everything;
    if (everything) {
        incidents.clear();
        units.clear();
        return;
    }
    incidents.unite(other.incidents);
    units.unite(other.units);
}

// Joins several updates into one changed(): while a call is queued, further requests only add to
// m_pendingChange. With this as the context object, Qt drops the queued call if the store is
// destroyed first.
void IncidentProvider::scheduleNotify() {
    if (m_notifyPending)
        return;
    m_notifyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a slot which changes the store again can queue
            // the next notification.
            m_notifyPending = false;
            // Moved out before the signal as well: what the slots touch counts for the next
            // notification, not for the one they are reading.
            m_lastChange = std::exchange(m_pendingChange, Change());
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void IncidentProvider::loadInitialData() {
    m_source->reload(*this);
}

void IncidentProvider::applyStored(StoredRecords read) {
    m_incidents = std::move(read.incidents);
    m_units = std::move(read.units);
    m_alarmLoops = std::move(read.alarmLoops);
    m_radioChannels = std::move(read.radioChannels);
    // Sorted here because radioChannels() hands the list out as it stands; channels of equal name
    // keep the order they came in.
    std::stable_sort(m_radioChannels.begin(), m_radioChannels.end(), byName);
    // The active incident is a copy and has to follow the new list. If its record is gone, it
    // becomes none.
    if (m_activeIncident)
        m_activeIncident = findIncident(m_activeIncident->id);
    m_settings = std::move(read.settings);
    m_exercisePlan = std::move(read.exercisePlan);
    m_pendingChange.add({.everything = read.touchedEverything,
                         .incidents = std::move(read.touchedIncidents),
                         .units = std::move(read.touchedUnits)});
    // Sent at once for each reload, when all lists are in place, whereas the queued changed() may
    // cover several reloads.
    Q_EMIT reloaded();
    scheduleNotify();
}

void IncidentProvider::selectIncidentForPreparation(std::optional<Incident> incident) {
    m_activeIncident = std::move(incident);
    // No record changed, only the selection. Without the reset, screens would read the records of
    // the previous notification again. Changes still pending keep their own queued call.
    m_lastChange = Change();
    Q_EMIT changed();
}

void IncidentProvider::setFocusedIncident(std::optional<QString> id) {
    // Setting the same focus again sends no signal.
    if (id == m_focusedIncidentId)
        return;
    m_focusedIncidentId = std::move(id);
    debugLine(QString::fromUtf8("[Provider] Fokus-Einsatz gewechselt auf: %1")
                  .arg(m_focusedIncidentId.value_or(QString::fromUtf8("null"))));
    m_lastChange = Change();
    Q_EMIT changed();
}

void IncidentProvider::setEditingStatus(bool isolated) {
    // While set, the three update methods for remote data return without applying anything.
    // m_revision then stays with the state really held, so skipped states are not mistaken for
    // known ones.
    m_formIsolation = isolated;
    debugLine(QString::fromUtf8("[Provider] Formular-Isolationsmodus gesetzt auf: %1")
                  .arg(isolated ? QString::fromUtf8("true") : QString::fromUtf8("false")));
}

// ---- changing operations: the writer of the window's mode carries them out --

QCoro::Task<> IncidentProvider::saveUnit(Unit unit) {
    // These coroutines take their arguments by value: the frame owns them across the wait, where a
    // reference to a caller's object could dangle.
    co_await m_writer->saveUnit(std::move(unit));
}

QCoro::Task<> IncidentProvider::deleteUnit(QString id) {
    co_await m_writer->deleteUnit(std::move(id));
}

QCoro::Task<> IncidentProvider::saveRadioChannel(RadioChannel channel) {
    co_await m_writer->saveRadioChannel(std::move(channel));
}

QCoro::Task<> IncidentProvider::deleteRadioChannel(QString id) {
    co_await m_writer->deleteRadioChannel(std::move(id));
}

QCoro::Task<> IncidentProvider::saveAlarmLoop(AlarmLoop loop) {
    co_await m_writer->saveAlarmLoop(std::move(loop));
}

QCoro::Task<> IncidentProvider::deleteAlarmLoop(QString id) {
    co_await m_writer->deleteAlarmLoop(std::move(id));
}

QCoro::Task<> IncidentProvider::saveSetting(QString key, QJsonValue value) {
    co_await m_writer->saveSetting(std::move(key), std::move(value));
}

QCoro::Task<> IncidentProvider::saveIncident(Incident incident) {
    co_await m_writer->saveIncident(std::move(incident));
}

QCoro::Task<> IncidentProvider::deleteIncident(QString id) {
    // Both selections are compared and dropped before the wait, because id is moved into the
    // writer and the store may be gone when the call resumes.
    if (m_activeIncident && m_activeIncident->id == id)
        m_activeIncident.reset();
    if (m_focusedIncidentId == id)
        m_focusedIncidentId.reset();
    co_await m_writer->deleteIncident(std::move(id));
}

// An unknown id leaves the active incident as it is but still goes to the writer. Only the active
// copy turns Active here; the record in the list follows with the stored state.
QCoro::Task<> IncidentProvider::activateIncident(QString id) {
    // The activated incident is the one the window works on; chosen before the
    // wait, since the store may go with its window meanwhile.
    if (const std::optional<Incident> incident = findIncident(id))
        m_activeIncident = incident->copyWith({.status = IncidentStatus::Active});
    co_await m_writer->activateIncident(std::move(id));
}

QCoro::Task<> IncidentProvider::alarmIncident(QString id) {
    // Without a sequence the writer is called directly, not this class's activateIncident, so the
    // window's active incident stays what it was.
    if (m_alarmSequence)
        co_await m_alarmSequence->alarmIncident(std::move(id));
    else
        co_await m_writer->activateIncident(std::move(id));
}

QCoro::Task<> IncidentProvider::alarmUnits(QString incidentId, QStringList unitIds) {
    if (m_alarmSequence)
        co_await m_alarmSequence->alarmUnits(std::move(incidentId), std::move(unitIds));
    else
        co_await m_writer->assignUnits(std::move(incidentId), std::move(unitIds));
}

QCoro::Task<> IncidentProvider::assignAdditionalUnits(QStringList unitIds,
                                                      std::optional<QString> remoteIncidentId) {
    // A given id wins over the active incident. With neither there is nothing to bind to, and the
    // call ends without a write.
    std::optional<QString> target = remoteIncidentId;
    if (!target && m_activeIncident)
        target = m_activeIncident->id;
    if (!target)
        co_return;
    co_await m_writer->assignUnits(*target, std::move(unitIds));
}

QCoro::Task<> IncidentProvider::unassignUnit(QString unitId) {
    co_await m_writer->unassignUnit(std::move(unitId));
}

QCoro::Task<> IncidentProvider::updateUnitFmsStatus(QString unitId, FmsStatus status) {
    co_await m_writer->updateUnitStatus(std::move(unitId), status);
}

QCoro::Task<> IncidentProvider::addManualLogEntry(QString message, std::optional<QString> remoteIncidentId) {
    std::optional<QString> target = remoteIncidentId;
    if (!target && m_activeIncident)
        target = m_activeIncident->id;
    // Unlike when units are assigned, a missing target does not end the call: the writer receives
    // the entry with no incident.
    co_await m_writer->addLogEntry(std::move(target), std::move(message));
}

QCoro::Task<bool> IncidentProvider::closeActiveIncident() {
    QPointer<IncidentProvider> self(this);
    const bool closed = co_await m_writer->closeIncident(m_activeIncident);
    // The store may have been destroyed during the wait, so members are touched only through the
    // guarded pointer, and only after a successful close.
    if (closed && self)
        self->m_activeIncident.reset();
    co_return closed;
}

QCoro::Task<bool> IncidentProvider::closeIncident(QString id, bool closesWindow) {
    std::optional<Incident> incident = findIncident(id);
    if (!incident)
        co_return false;
    // Set before the wait and reset only on success: if the closing is refused, this incident
    // remains the active one.
    m_activeIncident = incident;
    // The store goes with its window, which the master closes with the incident.
    QPointer<IncidentProvider> self(this);
    bool closed = false;
    if (closesWindow)
        closed = co_await m_writer->closeIncidentWithWindow(std::move(incident));
    else
        closed = co_await m_writer->closeIncident(std::move(incident));
    if (closed && self)
        self->m_activeIncident.reset();
    co_return closed;
}

QCoro::Task<> IncidentProvider::reopenIncident(QString id) {
    co_await m_writer->reopenIncident(std::move(id));
}

QCoro::Task<> IncidentProvider::reactivateIncident(QString id) {
    co_await m_writer->reactivateIncident(std::move(id));
}

QCoro::Task<> IncidentProvider::planAlarm(QString incidentId, std::optional<QDateTime> at) {
    co_await m_writer->planAlarm(std::move(incidentId), std::move(at));
}

QCoro::Task<QString> IncidentProvider::importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode,
                                                         QDateTime start) {
    co_return co_await m_writer->importExerciseDay(std::move(day), mode, std::move(start));
}

// ---- remote mirror --------------------------------------------------------

void IncidentProvider::updateRemoteData(const QJsonObject& given) {
    if (m_formIsolation)
        return;
    StateSnapshot read;
    // The master's state names its revision: one this window holds already
    // need not be read again (screens pull the state as they open), nor
    // looked through for lone surrogates.
    const QJsonValue revision = given.value(SnapshotKey::kRevision);
    // Only a positive whole number counts as a revision. With 0, -3 or a text the field stays
    // empty, and the snapshot is read in full.
    if (revision.isDouble())
        if (const auto n = exactWholeNumber<qint64>(revision.toDouble()); n && *n > 0)
            read.revision = static_cast<quint64>(*n);
    // Compared for equality only: a window holding 7 skips another 7 but reads an 8, a 6 or a
    // snapshot without a revision.
    if (read.revision && read.revision == m_revision)
        return;
    // Read as the master writes them, whichever way the text came.
    const QJsonObject snapshot = LoneSurrogates::replaced(given);
    // Taken once, so that all records of this snapshot which need a substitute time get the same
    // one.
    const QDateTime readAt = m_clock.now();
    // A missing or non-text focus leaves the field empty, which clears the window's focus when the
    // snapshot is applied.
    const QJsonValue focused = snapshot.value(SnapshotKey::kFocusedIncidentId);
    if (focused.isString())
        read.focusedIncidentId = focused.toString();

    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kUnits))
        read.units.append(Unit::fromMap(mapElement(v, SnapshotKey::kUnits), readAt));

    // Units are read first so that incidents can be given theirs. If u1 and u2 are assigned to A
    // and u3 to none, A maps to [u1, u2] and u3 is not entered.
    QHash<QString, QList<Unit>> unitsByIncident;
    for (const Unit& u : std::as_const(read.units))
        if (u.assignedIncidentId)
            unitsByIncident[*u.assignedIncidentId].append(u);
    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kIncidents)) {
        const QJsonObject map = mapElement(v, SnapshotKey::kIncidents);
        // An incident without units gets an empty list, still passed by pointer and so distinct
        // from passing none.
        const QList<Unit> bound = unitsByIncident.value(map.value(QLatin1StringView("id")).toString());
        read.incidents.append(Incident::fromMap(map, readAt, nullptr, &bound));
    }

    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kRadioChannels))
        read.radioChannels.append(RadioChannel::fromMap(mapElement(v, SnapshotKey::kRadioChannels)));

    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kAlarmLoops))
        read.alarmLoops.append(AlarmLoop::fromMap(mapElement(v, SnapshotKey::kAlarmLoops)));

    if (snapshot.contains(SnapshotKey::kSettings))
        read.settings = snapshot.value(SnapshotKey::kSettings).toObject();
    // Present and absent differ: without the key the held plan is kept, while a null or empty list
    // replaces it with an empty plan.
    if (snapshot.contains(SnapshotKey::kExercisePlan)) {
        read.exercisePlan.emplace();
        for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kExercisePlan))
            read.exercisePlan->append(PlannedAlarm::fromMap(mapElement(v, SnapshotKey::kExercisePlan)));
    }
    applyRemoteSnapshot(std::move(read));
}

bool IncidentProvider::updateRemoteDataFromText(QStringView text) {
    if (m_formIsolation)
        return false;
    std::optional<StateSnapshot> read = readCanonicalSnapshot(text, m_incidents, m_units);
    if (!read)
        return false;
    applyRemoteSnapshot(std::move(*read));
    return true;
}

bool IncidentProvider::updateRemoteDataFromChange(QStringView text) {
    // A change form needs a numbered state to build on, so a mirror without a revision refuses it.
    if (m_formIsolation || !m_revision)
        return false;
    std::optional<StateChange> read =
        readSnapshotChange(text, {*m_revision, m_incidents, m_units, m_radioChannels, m_alarmLoops});
    if (!read)
        return false;
    // Changed where the lists stand: the unchanged records are neither copied nor freed.
    m_revision = read->revision;
    m_focusedIncidentId = std::move(read->focusedIncidentId);
    m_settings = std::move(read->settings);
    m_exercisePlan = std::move(read->exercisePlan);
    // The ids are gathered before applyTo consumes the lists. If only units u1 and u4 were
    // replaced, the change names just those two; a list sent whole sets everything.
    Change change{.everything = read->units.whole || read->incidents.whole, .incidents = {}, .units = {}};
    for (const auto& [at, unit] : read->units.replaced)
        change.units.insert(unit.id);
    for (const auto& [at, incident] : read->incidents.replaced)
        change.incidents.insert(incident.id);
    m_pendingChange.add(change);
    std::move(read->units).applyTo(m_units);
    std::move(read->incidents).applyTo(m_incidents);
    // Has to be worked out before the move in the next step. Sorting again is needed because a
    // replaced channel may carry a new name.
    const bool channelsChanged = read->radioChannels.whole || !read->radioChannels.replaced.isEmpty();
    std::move(read->radioChannels).applyTo(m_radioChannels);
    if (channelsChanged)
        std::stable_sort(m_radioChannels.begin(), m_radioChannels.end(), byName);
    std::move(read->alarmLoops).applyTo(m_alarmLoops);
    refreshRemoteSelection();
    return true;
}

void IncidentProvider::applyRemoteSnapshot(StateSnapshot read) {
    // Taken over even when empty: after a state without a revision, change forms are refused until
    // a numbered snapshot arrives.
    m_revision = read.revision;
    // The new lists are not compared with the old ones, so every record has to count as touched.
    m_pendingChange.add({.everything = true, .incidents = {}, .units = {}});
    std::stable_sort(read.radioChannels.begin(), read.radioChannels.end(), byName);
    m_focusedIncidentId = std::move(read.focusedIncidentId);
    if (read.settings)
        m_settings = std::move(*read.settings);
    if (read.exercisePlan)
        m_exercisePlan = std::move(*read.exercisePlan);
    m_units = std::move(read.units);
    m_incidents = std::move(read.incidents);
    m_radioChannels = std::move(read.radioChannels);
    m_alarmLoops = std::move(read.alarmLoops);
    refreshRemoteSelection();
}

void IncidentProvider::refreshRemoteSelection() {
    // Runs after the lists are assigned, since findIncident searches them. An incident missing
    // from the new state keeps its last copy here, whereas applyStored clears it.
    if (m_activeIncident)
        if (auto fresh = findIncident(m_activeIncident->id))
            m_activeIncident = std::move(fresh);

    debugLine(QString::fromUtf8("[Provider] Remote-Sync erfolgreich: %1 Einsätze geladen. Fokus-ID: %2")
                  .arg(m_incidents.size())
                  .arg(m_focusedIncidentId.value_or(QString::fromUtf8("null"))));
    scheduleNotify();
}

QCoro::Task<> IncidentProvider::rehydrateState() {
    co_await m_source->rehydrate(*this);
}

} // namespace talvorn
