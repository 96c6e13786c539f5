#include "core/state/incident_provider.h"

#include "core/async/detached.h"
#include "core/database/database_helper.h"
#include "core/ipc/window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/json/whole_number.h"
#include "core/model/record_error.h"
#include "core/services/report/incident_report_writer.h"
#include "core/state/snapshot_reader.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <stdexcept>

namespace talvorn {

namespace {
void debugLine(const QString& line) {
    qDebug().noquote() << line;
}

QJsonObject toJsonObject(const QMap<QString, QString>& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

bool byName(const RadioChannel& a, const RadioChannel& b) {
    return a.name < b.name;
}

QJsonArray listOrEmpty(const QJsonObject& snapshot, QLatin1StringView key) {
    const QJsonValue v = snapshot.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw RecordFormatError("key \"" + key.toString().toStdString() + "\" is not a list");
    return v.toArray();
}

QJsonObject mapElement(const QJsonValue& v, QLatin1StringView key) {
    if (!v.isObject())
        throw RecordFormatError("key \"" + key.toString().toStdString() +
                                "\" holds a value that is not a map");
    return v.toObject();
}
} // namespace

IncidentProvider::IncidentProvider(DatabaseHelper& database, IncidentReportWriter* reportWriter,
                                   QObject* parent)
    : QObject(parent), m_isRemote(false), m_db(&database), m_reportWriter(reportWriter) {
    loadInitialData();
    m_dbSubscription = connect(m_db, &DatabaseHelper::changes, this, &IncidentProvider::loadInitialData);
}

IncidentProvider::IncidentProvider(const WindowPort& port, QObject* parent)
    : QObject(parent), m_isRemote(true), m_port(&port) {}

IncidentProvider::~IncidentProvider() {
    dispose();
}

void IncidentProvider::dispose() {
    if (m_dbSubscription)
        disconnect(m_dbSubscription);
    m_dbSubscription = {};
}

QJsonObject IncidentProvider::getSettings() const {
    if (!m_isRemote)
        return toJsonObject(m_db->getSettings());
    return m_settings;
}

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

QList<Unit> IncidentProvider::unitsOfIncident(const QString& incidentId) const {
    QList<Unit> result;
    for (const auto& u : m_units)
        if (u.assignedIncidentId == incidentId)
            result.append(u);
    return result;
}

void IncidentProvider::scheduleNotify() {
    if (m_notifyPending)
        return;
    m_notifyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_notifyPending = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void IncidentProvider::loadInitialData() {
    if (m_isRemote)
        return;
    m_incidents = m_db->getAllIncidents();
    m_units = m_db->getAllUnits();
    m_alarmLoops = m_db->getAllAlarmLoops();
    m_radioChannels = m_db->getAllRadioChannels();
    std::stable_sort(m_radioChannels.begin(), m_radioChannels.end(), byName);
    if (m_activeIncident)
        m_activeIncident = findIncident(m_activeIncident->id);
    m_settings = toJsonObject(m_db->getSettings());
    scheduleNotify();
}

void IncidentProvider::selectIncidentForPreparation(std::optional<Incident> incident) {
    m_activeIncident = std::move(incident);
    Q_EMIT changed();
}

void IncidentProvider::setFocusedIncident(std::optional<QString> id) {
    if (id == m_focusedIncidentId)
        return;
    m_focusedIncidentId = std::move(id);
    debugLine(QString::fromUtf8("[Provider] Fokus-Einsatz gewechselt auf: %1")
                  .arg(m_focusedIncidentId.value_or(QString::fromUtf8("null"))));
    Q_EMIT changed();
}

void IncidentProvider::setEditingStatus(bool isolated) {
    m_formIsolation = isolated;
    debugLine(QString::fromUtf8("[Provider] Formular-Isolationsmodus gesetzt auf: %1")
                  .arg(isolated ? QString::fromUtf8("true") : QString::fromUtf8("false")));
}

QString IncidentProvider::settingText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QString::fromUtf8("true") : QString::fromUtf8("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (const auto whole = exactWholeNumber<qint64>(d))
            return QString::number(*whole);
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString::fromUtf8("null");
    }
}

QCoro::Task<QJsonValue> IncidentProvider::sendToMaster(const QString& method, QJsonValue argument) {
    co_return co_await m_port->invoke(WindowFacility::kMasterId, method, std::move(argument));
}

// Timeline ids are millisecond texts; two lines in the same millisecond take the
// next free one so neither overwrites the other.
QString IncidentProvider::nextTimelineId() {
    qint64 id = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastTimelineId + 1);
    // One indexed look-up per candidate, not a pass over the whole log.
    while (m_db->hasTimelineEntry(QString::number(id)))
        ++id;
    m_lastTimelineId = id;
    return QString::number(id);
}

void IncidentProvider::addTimelineLine(const QString& incidentId, const QString& message) {
    TimelineEntry e;
    e.id = nextTimelineId();
    e.incidentId = incidentId;
    e.timestamp = QDateTime::currentDateTime();
    e.message = message.trimmed();
    m_db->saveTimelineEntry(e);
}

// ---- record operations ----------------------------------------------------

QCoro::Task<> IncidentProvider::saveUnit(Unit unit) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kSaveUnit, unit.toMap());
        co_return;
    }
    m_db->saveUnit(unit);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::deleteUnit(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kDeleteUnit, id);
        co_return;
    }
    m_db->deleteUnit(id);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::saveRadioChannel(RadioChannel channel) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kSaveRadioChannel, channel.toMap());
        co_return;
    }
    m_db->saveRadioChannel(channel);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::deleteRadioChannel(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kDeleteRadioChannel, id);
        co_return;
    }
    m_db->deleteRadioChannel(id);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::saveAlarmLoop(AlarmLoop loop) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kSaveAlarmLoop, loop.toMap());
        co_return;
    }
    m_db->saveAlarmLoop(loop);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::deleteAlarmLoop(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kDeleteAlarmLoop, id);
        co_return;
    }
    m_db->deleteAlarmLoop(id);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::saveSetting(QString key, QJsonValue value) {
    if (m_isRemote) {
        QJsonObject arg;
        arg.insert(WindowKey::kKey, key);
        arg.insert(WindowKey::kValue, value);
        co_await sendToMaster(WindowMethod::kSaveSetting, arg);
        co_return;
    }
    m_db->saveSetting(key, settingText(value));
    loadInitialData();
}

QCoro::Task<> IncidentProvider::saveIncident(Incident incident) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kSaveIncident, incident.toMap());
        co_return;
    }
    m_db->saveIncident(incident);
    loadInitialData();
}

QCoro::Task<> IncidentProvider::deleteIncident(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kDeleteIncident, id);
        co_return;
    }
    if (m_activeIncident && m_activeIncident->id == id)
        m_activeIncident.reset();
    if (m_focusedIncidentId == id)
        m_focusedIncidentId.reset();
    m_db->deleteIncident(id);
    loadInitialData();
}

// ---- lifecycle ------------------------------------------------------------

QCoro::Task<> IncidentProvider::activateIncident(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, id));
        co_return;
    }
    try {
        const auto incident = findIncident(id);
        if (!incident)
            throw std::runtime_error("no incident with this id");
        m_activeIncident = incident->copyWith({.status = IncidentStatus::Active});
        m_db->inOneTransaction([&] {
            m_db->saveIncident(*m_activeIncident);
            addTimelineLine(id, QString::fromUtf8("Einsatz übernommen / gestartet."));
        });
        loadInitialData();
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        debugLine(QString::fromUtf8("Could not activate incident with id %1: %2")
                      .arg(id, QString::fromUtf8(e.what())));
    }
}

QCoro::Task<> IncidentProvider::assignAdditionalUnits(QStringList unitIds,
                                                      std::optional<QString> remoteIncidentId) {
    std::optional<QString> target = remoteIncidentId;
    if (!target && m_activeIncident)
        target = m_activeIncident->id;
    if (!target)
        co_return;
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kAssignUnits,
                              jsonObject(WindowKey::kIncidentId, *target, WindowKey::kUnitIds,
                                         QJsonArray::fromStringList(unitIds)));
        co_return;
    }
    // All units of a follow-up alarm are bound, or none.
    m_db->inOneTransaction([&] {
        for (const QString& unitId : unitIds) {
            const auto unit = findUnit(unitId);
            if (!unit) {
                debugLine(QString::fromUtf8("Konnte Fahrzeug mit ID %1 für Zuweisung nicht finden: %2")
                              .arg(unitId, QString::fromUtf8("no unit with this id")));
                continue;
            }
            m_db->saveUnit(unit->copyWith({.assignedIncidentId = *target}));
        }
    });
    loadInitialData();
}

QCoro::Task<> IncidentProvider::unassignUnit(QString unitId) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kUnassignUnit, jsonObject(WindowKey::kUnitId, unitId));
        co_return;
    }
    try {
        const auto unit = findUnit(unitId);
        if (!unit)
            throw std::runtime_error("no unit with this id");
        const std::optional<QString> incidentId = unit->assignedIncidentId;
        m_db->inOneTransaction([&] {
            m_db->saveUnit(
                unit->copyWith({.currentStatus = FmsStatus::Status2ReadyStation, .clearAssignment = true}));
            if (incidentId)
                addTimelineLine(*incidentId,
                                QString::fromUtf8("Fahrzeug aus Einsatz entlassen: ") + unit->callsign);
        });
        loadInitialData();
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        debugLine(QString::fromUtf8("Could not unassign unit with id %1: %2")
                      .arg(unitId, QString::fromUtf8(e.what())));
    }
}

QCoro::Task<> IncidentProvider::updateUnitFmsStatus(QString unitId, FmsStatus status) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kUpdateUnitStatus,
                              jsonObject(WindowKey::kUnitId, unitId, WindowKey::kStatusIndex, index(status)));
        co_return;
    }
    const auto unit = findUnit(unitId);
    if (!unit)
        throw std::runtime_error("Fahrzeug mit ID " + unitId.toStdString() + " nicht gefunden");
    std::optional<QString> target = unit->assignedIncidentId;
    if (!target && m_activeIncident)
        target = m_activeIncident->id;
    m_db->inOneTransaction([&] {
        m_db->saveUnit(unit->copyWith({.currentStatus = status}));
        if (target)
            addTimelineLine(*target, QString::fromUtf8("Statusänderung: ") + unit->callsign +
                                         QString::fromUtf8(" ist jetzt Status ") + label(status));
    });
    loadInitialData();
}

QCoro::Task<> IncidentProvider::addManualLogEntry(QString message, std::optional<QString> remoteIncidentId) {
    if (m_isRemote) {
        // The window's own incident travels with the line, so the master files it
        // there and not under whatever it activated last.
        QJsonObject arg{{WindowKey::kMessage, message.trimmed()}};
        std::optional<QString> target = remoteIncidentId;
        if (!target && m_activeIncident)
            target = m_activeIncident->id;
        if (target)
            arg.insert(WindowKey::kRemoteIncidentId, *target);
        co_await sendToMaster(WindowMethod::kAddLogEntry, arg);
        co_return;
    }
    std::optional<QString> target = remoteIncidentId;
    if (!target && m_activeIncident)
        target = m_activeIncident->id;
    if (!target)
        co_return;
    addTimelineLine(*target, message);
    loadInitialData();
}

QCoro::Task<bool> IncidentProvider::closeActiveIncident() {
    if (m_isRemote) {
        QJsonValue arg;
        if (m_activeIncident)
            arg = jsonObject(WindowKey::kIncidentId, m_activeIncident->id);
        const QJsonValue answer = co_await sendToMaster(WindowMethod::kCloseActiveIncident, arg);
        co_return answer.isBool() ? answer.toBool() : false;
    }
    if (!m_activeIncident)
        co_return false;
    const Incident incident = *m_activeIncident;
    const QList<Unit> bound = unitsOfIncident(incident.id);
    for (const Unit& u : bound)
        if (u.currentStatus != FmsStatus::Status1ReadyRadio &&
            u.currentStatus != FmsStatus::Status2ReadyStation)
            co_return false;

    if (m_reportWriter) {
        QList<ProtocolEntry> protocol;
        for (const auto& e : m_db->getAllTimelineEntries())
            if (e.incidentId == incident.id)
                protocol.append({e.timestamp, QString::fromUtf8("Leitstelle"), e.message});
        try {
            co_await m_reportWriter->generateAndSaveReport(incident, protocol, getSettings(), bound);
        } catch (...) {
            debugLine(QString::fromUtf8("[INCIDENT PROVIDER] Fehler beim Erstellen des Einsatzberichts: %1")
                          .arg(currentExceptionText()));
            debugLine(QString::fromUtf8("IncidentProvider::closeActiveIncident"));
        }
    }

    // The report was awaited: read the records again rather than trust the copies.
    // The units' release and the closing are one change: after a crash either is
    // all there or not at all.
    const Incident current = findIncident(incident.id).value_or(incident);
    m_db->inOneTransaction([&] {
        for (const Unit& u : unitsOfIncident(incident.id))
            m_db->saveUnit(u.copyWith({.currentStatus = FmsStatus::Status2ReadyStation}));
        m_db->saveIncident(
            current.copyWith({.status = IncidentStatus::Closed, .assignedUnits = QList<Unit>{}}));
    });
    m_activeIncident.reset();
    loadInitialData();
    co_return true;
}

QCoro::Task<> IncidentProvider::reopenIncident(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kReopenIncident, id);
        co_return;
    }
    try {
        const auto incident = findIncident(id);
        if (!incident)
            throw std::runtime_error("no incident with this id");
        m_db->saveIncident(incident->copyWith({.status = IncidentStatus::Dispatched}));
        loadInitialData();
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        debugLine(QString::fromUtf8("Could not reopen incident with id %1: %2")
                      .arg(id, QString::fromUtf8(e.what())));
    }
}

QCoro::Task<> IncidentProvider::reactivateIncident(QString id) {
    if (m_isRemote) {
        co_await sendToMaster(WindowMethod::kReactivateIncident, id);
        co_return;
    }
    try {
        const auto incident = findIncident(id);
        if (!incident)
            throw std::runtime_error("no incident with this id");
        m_db->inOneTransaction([&] {
            m_db->clearTimelineForIncident(id);
            m_db->saveIncident(incident->copyWith({.status = IncidentStatus::Dispatched}));
            addTimelineLine(
                id, QString::fromUtf8("Einsatz für Wiederverwendung reaktiviert (Zurück in Vorbereitung)."));
        });
        loadInitialData();
    } catch (const StorageError&) {
        throw;
    } catch (const std::exception& e) {
        debugLine(QString::fromUtf8("[Provider] Fehler beim Reaktivieren des Einsatzes: %1")
                      .arg(QString::fromUtf8(e.what())));
    }
}

// ---- remote mirror --------------------------------------------------------

void IncidentProvider::updateRemoteData(const QJsonObject& snapshot) {
    if (m_formIsolation)
        return;

    StateSnapshot read;
    const QJsonValue focused = snapshot.value(SnapshotKey::kFocusedIncidentId);
    if (focused.isString())
        read.focusedIncidentId = focused.toString();

    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kUnits))
        read.units.append(Unit::fromMap(mapElement(v, SnapshotKey::kUnits)));

    QHash<QString, QList<Unit>> unitsByIncident;
    for (const Unit& u : std::as_const(read.units))
        if (u.assignedIncidentId)
            unitsByIncident[*u.assignedIncidentId].append(u);
    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kIncidents)) {
        const QJsonObject map = mapElement(v, SnapshotKey::kIncidents);
        const QList<Unit> bound = unitsByIncident.value(map.value(QLatin1StringView("id")).toString());
        read.incidents.append(Incident::fromMap(map, nullptr, &bound));
    }

    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kRadioChannels))
        read.radioChannels.append(RadioChannel::fromMap(mapElement(v, SnapshotKey::kRadioChannels)));

    for (const QJsonValue& v : listOrEmpty(snapshot, SnapshotKey::kAlarmLoops))
        read.alarmLoops.append(AlarmLoop::fromMap(mapElement(v, SnapshotKey::kAlarmLoops)));

    if (snapshot.contains(SnapshotKey::kSettings))
        read.settings = snapshot.value(SnapshotKey::kSettings).toObject();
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

void IncidentProvider::applyRemoteSnapshot(StateSnapshot read) {
    std::stable_sort(read.radioChannels.begin(), read.radioChannels.end(), byName);
    m_focusedIncidentId = std::move(read.focusedIncidentId);
    if (read.settings)
        m_settings = std::move(*read.settings);
    m_units = std::move(read.units);
    m_incidents = std::move(read.incidents);
    m_radioChannels = std::move(read.radioChannels);
    m_alarmLoops = std::move(read.alarmLoops);
    if (m_activeIncident)
        if (auto fresh = findIncident(m_activeIncident->id))
            m_activeIncident = std::move(fresh);

    debugLine(QString::fromUtf8("[Provider] Remote-Sync erfolgreich: %1 Einsätze geladen. Fokus-ID: %2")
                  .arg(m_incidents.size())
                  .arg(m_focusedIncidentId.value_or(QString::fromUtf8("null"))));
    scheduleNotify();
}

QCoro::Task<> IncidentProvider::rehydrateState() {
    if (!m_isRemote)
        co_return;
    try {
        const QJsonValue answer = co_await sendToMaster(WindowMethod::kGetState, QJsonValue());
        if (answer.isObject())
            updateRemoteData(answer.toObject());
    } catch (...) {
        debugLine(QString::fromUtf8("Fehler bei Rehydration des States: %1").arg(currentExceptionText()));
    }
}

} // namespace talvorn
