// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day_import.h"
#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvorn {

// The write path of a window's state store: the master writes the database
// (LocalRecordWriter), a sub-window sends each change to the master
// (RemoteRecordWriter). The store decides the targets; a writer only carries
// the change out. Arguments are taken by value: the tasks outlive the call.
class RecordWriter {
public:
    virtual ~RecordWriter() = default;

    virtual QCoro::Task<> saveUnit(Unit unit) = 0;
    virtual QCoro::Task<> deleteUnit(QString id) = 0;
    virtual QCoro::Task<> saveRadioChannel(RadioChannel channel) = 0;
    virtual QCoro::Task<> deleteRadioChannel(QString id) = 0;
    virtual QCoro::Task<> saveAlarmLoop(AlarmLoop loop) = 0;
    virtual QCoro::Task<> deleteAlarmLoop(QString id) = 0;
    virtual QCoro::Task<> saveSetting(QString key, QJsonValue value) = 0;
    virtual QCoro::Task<> saveIncident(Incident incident) = 0;
    virtual QCoro::Task<> deleteIncident(QString id) = 0;
    virtual QCoro::Task<> activateIncident(QString id) = 0;
    virtual QCoro::Task<> assignUnits(QString incidentId, QStringList unitIds) = 0;
    virtual QCoro::Task<> unassignUnit(QString unitId) = 0;
    virtual QCoro::Task<> updateUnitStatus(QString unitId, FmsStatus status) = 0;
    // incidentId: the window's incident, if it has one.
    virtual QCoro::Task<> addLogEntry(std::optional<QString> incidentId, QString message) = 0;
    // active: the window's active incident; true when it was closed.
    virtual QCoro::Task<bool> closeIncident(std::optional<Incident> active) = 0;
    // The same, and the asking window goes with its incident (a sub-window's).
    virtual QCoro::Task<bool> closeIncidentWithWindow(std::optional<Incident> active) {
        co_return co_await closeIncident(std::move(active));
    }
    virtual QCoro::Task<> reopenIncident(QString id) = 0;
    virtual QCoro::Task<> reactivateIncident(QString id) = 0;
    // The incident's minute in the exercise plan; none takes it out.
    virtual QCoro::Task<> planAlarm(QString incidentId, std::optional<QDateTime> at) = 0;
    // A training day read into the store, its plan placed on `start`, all in one
    // transaction; a replacement backs the database up first. The backup's
    // path (empty when adding). Throws ExerciseDayError when refused.
    virtual QCoro::Task<QString> importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode,
                                                   QDateTime start) = 0;
};

} // namespace talvorn
