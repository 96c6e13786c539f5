// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state/record_writer.h"

namespace talvorn {

// Turns each write of the RecordWriter interface into a message that goes out through a
// WindowPort, so this class holds no records of its own. The overrides are typed entry points;
// send() is the one general form, with a method name and a single JSON argument going out and a
// JSON value coming back when its task ends. The port reference is the only state.
class WindowPort;

// A sub-window's writes: one message to the master each. The master's answer
// comes back after it pushed the new state, so the mirror shows the change
// when the write's task ends.
class RemoteRecordWriter final : public RecordWriter {
public:
    explicit RemoteRecordWriter(const WindowPort& port) : m_port(port) {}

    // Arguments are taken by value throughout: a coroutine keeps its parameters in its own frame,
    // so they outlive a suspension, where a reference could dangle.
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
    QCoro::Task<bool> closeIncidentWithWindow(std::optional<Incident> active) override;
    QCoro::Task<> reopenIncident(QString id) override;
    QCoro::Task<> reactivateIncident(QString id) override;
    QCoro::Task<> planAlarm(QString incidentId, std::optional<QDateTime> at) override;
    QCoro::Task<QString> importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode,
                                           QDateTime start) override;

private:
    QCoro::Task<QJsonValue> send(QLatin1StringView method, QJsonValue argument);

    // Not owned: the port must outlive this writer.
    const WindowPort& m_port;
};

} // namespace talvorn
