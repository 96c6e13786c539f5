// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day_import.h"
#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/planned_alarm.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace talvorn {

class Clock;
class AlarmSequence;
class DatabaseHelper;
class IncidentReportWriter;
class RecordSource;
class RecordWriter;
struct StateSnapshot;
struct StoredRecords;
class WindowPort;

// The change-notifying state store of one window. Master mode works on the
// database; remote mode mirrors the master's snapshots and sends every change to
// the master as a window message. What differs lives in what the store is made
// with: where its records come from (RecordSource) and where its changes go
// (RecordWriter).
class IncidentProvider : public QObject {
    Q_OBJECT
public:
    // Master mode: reads and writes `database`; reports through `reportWriter` (may be null);
    // log lines and status changes take their time from `clock`.
    IncidentProvider(DatabaseHelper& database, IncidentReportWriter* reportWriter, Clock& clock,
                     QObject* parent = nullptr);
    // Remote mode: talks to the master through `port`; a pushed unit without a
    // readable status time takes the time of `clock`.
    IncidentProvider(const WindowPort& port, const Clock& clock, QObject* parent = nullptr);
    ~IncidentProvider() override;

    // The records the change being notified touched, so that a screen can
    // update only those: read it in a slot of changed(). A record not named is
    // where it was and unchanged, unless everything is set.
    struct Change {
        bool everything = false;
        QSet<QString> incidents; // changed, added or removed
        QSet<QString> units;
        void add(const Change& other);
    };
    const Change& lastChange() const { return m_lastChange; }
    const QList<Incident>& incidents() const { return m_incidents; }
    const QList<Unit>& units() const { return m_units; }
    const QList<RadioChannel>& radioChannels() const { return m_radioChannels; }
    const QList<AlarmLoop>& alarmLoops() const { return m_alarmLoops; }
    const std::optional<Incident>& activeIncident() const { return m_activeIncident; }
    const std::optional<QString>& focusedIncidentId() const { return m_focusedIncidentId; }
    bool formIsolation() const { return m_formIsolation; }
    QJsonObject getSettings() const;
    // The planned alarms in time order.
    const QList<PlannedAlarm>& exercisePlan() const { return m_exercisePlan; }

    std::optional<Incident> findIncident(const QString& id) const;
    std::optional<Unit> findUnit(const QString& id) const;
    QList<Unit> unitsOfIncident(const QString& incidentId) const;

    void dispose();

    // Changing operations (remote mode: one message to the master each).
    QCoro::Task<> saveUnit(Unit unit);
    QCoro::Task<> deleteUnit(QString id);
    QCoro::Task<> saveRadioChannel(RadioChannel channel);
    QCoro::Task<> deleteRadioChannel(QString id);
    QCoro::Task<> saveAlarmLoop(AlarmLoop loop);
    QCoro::Task<> deleteAlarmLoop(QString id);
    QCoro::Task<> saveSetting(QString key, QJsonValue value);
    QCoro::Task<> saveIncident(Incident incident);
    QCoro::Task<> deleteIncident(QString id);
    // The plain writes of an activation and of binding units (the alarm
    // sequence's last step); a screen alarms through alarmIncident and alarmUnits.
    QCoro::Task<> activateIncident(QString id);
    QCoro::Task<> assignAdditionalUnits(QStringList unitIds, std::optional<QString> remoteIncidentId = {});
    // The alarm with print, pause and announcement: the master's AlarmSequence,
    // or (a sub-window) one message to the master.
    QCoro::Task<> alarmIncident(QString id);
    QCoro::Task<> alarmUnits(QString incidentId, QStringList unitIds);
    QCoro::Task<> unassignUnit(QString unitId);
    QCoro::Task<> updateUnitFmsStatus(QString unitId, FmsStatus status);
    QCoro::Task<> addManualLogEntry(QString message, std::optional<QString> remoteIncidentId = {});
    QCoro::Task<bool> closeActiveIncident();
    // Closes the incident as the active one. closesWindow: the asking window is
    // the incident's own and goes with it (the master closes it).
    QCoro::Task<bool> closeIncident(QString id, bool closesWindow);
    QCoro::Task<> reopenIncident(QString id);
    QCoro::Task<> reactivateIncident(QString id);
    // Plans the incident's alarm at a minute, or (none) takes it out of the plan.
    QCoro::Task<> planAlarm(QString incidentId, std::optional<QDateTime> at);
    // Reads a training day into the store (see RecordWriter::importExerciseDay):
    // the path of the backup made first when replacing. Throws ExerciseDayError
    // when refused (an incident runs), StorageError when the write failed.
    QCoro::Task<QString> importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode, QDateTime start);

    // Local in every mode.
    void selectIncidentForPreparation(std::optional<Incident> incident);
    void setFocusedIncident(std::optional<QString> id);
    void setEditingStatus(bool isolated);
    // Reads the records anew (the master, after every write; a sub-window's
    // records come as pushes, so there it does nothing).
    void loadInitialData();
    // The master's records as its database holds them (from its RecordSource).
    void applyStored(StoredRecords read);
    // The master's hub, which runs the alarm sequences (null: none).
    void setAlarmSequence(AlarmSequence* sequence) { m_alarmSequence = sequence; }

    // Remote mode.
    // Reads the whole snapshot before it assigns anything: an unreadable record
    // raises and leaves the mirror as it was.
    void updateRemoteData(const QJsonObject& snapshot);
    // The same from the snapshot text, when it has exactly the form the master
    // writes; false (and nothing changed) otherwise, or while the form is
    // isolated: the caller then parses the text and calls updateRemoteData.
    bool updateRemoteDataFromText(QStringView text);
    // A change form from the master ("sync_db_changes"): applied when this
    // window holds the state it changes; false (and nothing changed) otherwise.
    bool updateRemoteDataFromChange(QStringView text);
    // Asks the master for its whole state (the master's store holds it already).
    QCoro::Task<> rehydrateState();
    // A snapshot read before (a new window's state, read from its argument text).
    void applyRemoteSnapshot(StateSnapshot read);

Q_SIGNALS:
    void changed();
    // Master mode: the lists were read anew from the database (once per write).
    void reloaded();

private:
    void scheduleNotify();
    // After a remote state: the prepared incident as it now is; notifies.
    void refreshRemoteSelection();

    AlarmSequence* m_alarmSequence = nullptr;
    const Clock& m_clock;
    std::unique_ptr<RecordSource> m_source;
    std::unique_ptr<RecordWriter> m_writer;

    QList<Incident> m_incidents;
    QList<Unit> m_units;
    QList<RadioChannel> m_radioChannels;
    QList<AlarmLoop> m_alarmLoops;
    QJsonObject m_settings;
    QList<PlannedAlarm> m_exercisePlan;
    std::optional<Incident> m_activeIncident;
    std::optional<QString> m_focusedIncidentId;
    bool m_formIsolation = false;
    // The master's revision of the state held; none when it came without one.
    std::optional<quint64> m_revision;
    bool m_notifyPending = false;
    // Touched since the last notification, and what the one under way is about.
    Change m_pendingChange{.everything = true, .incidents = {}, .units = {}};
    Change m_lastChange;
    QMetaObject::Connection m_dbSubscription;
};

} // namespace talvorn
