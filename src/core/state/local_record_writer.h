// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state/record_writer.h"

namespace talvorn {

class Clock;
class DatabaseHelper;
class IncidentProvider;
class IncidentReportWriter;

// The master's writes: straight into the database, each change that belongs
// together in one transaction. Looks records up in its store's lists; the
// store reloads them on the database's change notification, once per write.
class LocalRecordWriter final : public RecordWriter {
public:
    // reportWriter writes the report of a closed incident (may be null); clock
    // gives the time of log lines and status changes.
    LocalRecordWriter(DatabaseHelper& database, IncidentProvider& store, IncidentReportWriter* reportWriter,
                      const Clock& clock);

    QCoro::Task<> saveUnit(Unit unit) override;
    QCoro::Task<> deleteUnit(QString id) override;
    QCoro::Task<> saveRadioChannel(RadioChannel channel) override;
    QCoro::Task<> deleteRadioChannel(QString id) override;
    QCoro::Task<> saveAlarmLoop(AlarmLoop loop) override;
    QCoro::Task<> deleteAlarmLoop(QString id) override;
    QCoro::Task<> saveSetting(QString key, QJsonValue value) override;
    QCoro::Task<> saveIncident(Incident incident) override;
    QCoro::Task<> deleteIncident(QString id) override;
    QCoro::Task<> activateIncident(QString id) override;
    QCoro::Task<> assignUnits(QString incidentId, QStringList unitIds) override;
    QCoro::Task<> unassignUnit(QString unitId) override;
    QCoro::Task<> updateUnitStatus(QString unitId, FmsStatus status) override;
    QCoro::Task<> addLogEntry(std::optional<QString> incidentId, QString message) override;
    QCoro::Task<bool> closeIncident(std::optional<Incident> active) override;
    QCoro::Task<> reopenIncident(QString id) override;
    QCoro::Task<> reactivateIncident(QString id) override;
    QCoro::Task<> planAlarm(QString incidentId, std::optional<QDateTime> at) override;
    QCoro::Task<QString> importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode,
                                           QDateTime start) override;

private:
    Incident requireIncident(const QString& id) const;
    QCoro::Task<> writeReport(const Incident& incident, const QList<Unit>& bound);
    QString nextTimelineId();
    void addTimelineLine(const QString& incidentId, const QString& message);
    void writeExerciseDay(const ExerciseDayImport::Outcome& outcome);

    DatabaseHelper& m_db;
    IncidentProvider& m_store;
    IncidentReportWriter* m_reportWriter;
    const Clock& m_clock;
    qint64 m_lastTimelineId = 0;
};

} // namespace talvorn
