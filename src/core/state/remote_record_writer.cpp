// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/remote_record_writer.h"

#include "core/ipc/window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/model/date_time.h"
#include "core/model/planned_alarm.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace talvorn {

// Carries each change to the master window as a method name with one JSON argument, and writes
// nothing locally. The write methods all go through send(), which awaits the master's answer, so a
// task finishes when the master has replied. Most ignore that answer; the two closing calls read a
// bool from it, and the import reads an object with success, error and path. An exception from the
// port is not caught here and reaches whoever awaits the task.
QCoro::Task<QJsonValue> RemoteRecordWriter::send(QLatin1StringView method, QJsonValue argument) {
    co_return co_await m_port.invoke(WindowFacility::kMasterId, method.toString(), std::move(argument));
}

QCoro::Task<> RemoteRecordWriter::saveUnit(Unit unit) {
    co_await send(WindowMethod::kSaveUnit, unit.toMap());
}

QCoro::Task<> RemoteRecordWriter::deleteUnit(QString id) {
    co_await send(WindowMethod::kDeleteUnit, id);
}

QCoro::Task<> RemoteRecordWriter::saveRadioChannel(RadioChannel channel) {
    co_await send(WindowMethod::kSaveRadioChannel, channel.toMap());
}

QCoro::Task<> RemoteRecordWriter::deleteRadioChannel(QString id) {
    co_await send(WindowMethod::kDeleteRadioChannel, id);
}

QCoro::Task<> RemoteRecordWriter::saveAlarmLoop(AlarmLoop loop) {
    co_await send(WindowMethod::kSaveAlarmLoop, loop.toMap());
}

QCoro::Task<> RemoteRecordWriter::deleteAlarmLoop(QString id) {
    co_await send(WindowMethod::kDeleteAlarmLoop, id);
}

QCoro::Task<> RemoteRecordWriter::saveSetting(QString key, QJsonValue value) {
    // The value is passed on as it is, null included; clearing a setting on null is left to the
    // receiving side.
    co_await send(WindowMethod::kSaveSetting, jsonObject(WindowKey::kKey, key, WindowKey::kValue, value));
}

QCoro::Task<> RemoteRecordWriter::saveIncident(Incident incident) {
    co_await send(WindowMethod::kSaveIncident, incident.toMap());
}

QCoro::Task<> RemoteRecordWriter::deleteIncident(QString id) {
    co_await send(WindowMethod::kDeleteIncident, id);
}

QCoro::Task<> RemoteRecordWriter::activateIncident(QString id) {
    co_await send(WindowMethod::kActivateIncident, jsonObject(WindowKey::kIncidentId, id));
}

QCoro::Task<> RemoteRecordWriter::assignUnits(QString incidentId, QStringList unitIds) {
    co_await send(WindowMethod::kAssignUnits,
                  jsonObject(WindowKey::kIncidentId, incidentId, WindowKey::kUnitIds,
                             QJsonArray::fromStringList(unitIds)));
}

QCoro::Task<> RemoteRecordWriter::unassignUnit(QString unitId) {
    co_await send(WindowMethod::kUnassignUnit, jsonObject(WindowKey::kUnitId, unitId));
}

QCoro::Task<> RemoteRecordWriter::updateUnitStatus(QString unitId, FmsStatus status) {
    // The status travels as its number from index(), so both windows must use the same numbering.
    co_await send(WindowMethod::kUpdateUnitStatus,
                  jsonObject(WindowKey::kUnitId, unitId, WindowKey::kStatusIndex, index(status)));
}

// The window's own incident travels with the line, so the master files it
// there and not under whatever it activated last.
QCoro::Task<> RemoteRecordWriter::addLogEntry(std::optional<QString> incidentId, QString message) {
    // Trimmed before sending, as addTimelineLine does for the master's own lines.
    QJsonObject argument = jsonObject(WindowKey::kMessage, message.trimmed());
    // Without an incident the key is left out altogether, not sent as null.
    if (incidentId)
        argument.insert(WindowKey::kRemoteIncidentId, *incidentId);
    co_await send(WindowMethod::kAddLogEntry, argument);
}

QCoro::Task<bool> RemoteRecordWriter::closeIncident(std::optional<Incident> active) {
    // With no active incident the argument is null and the call is still made, so the master gives
    // the answer.
    const QJsonValue argument = active ? jsonObject(WindowKey::kIncidentId, active->id) : QJsonValue();
    const QJsonValue answer = co_await send(WindowMethod::kCloseActiveIncident, argument);
    // An answer that is not a bool, such as null, counts as not closed.
    co_return answer.isBool() && answer.toBool();
}

// The master closes this window after the incident.
QCoro::Task<bool> RemoteRecordWriter::closeIncidentWithWindow(std::optional<Incident> active) {
    // Same argument and same reading of the answer as closeIncident; the different method name is
    // what takes the window along.
    const QJsonValue argument = active ? jsonObject(WindowKey::kIncidentId, active->id) : QJsonValue();
    const QJsonValue answer = co_await send(WindowMethod::kCloseIncident, argument);
    co_return answer.isBool() && answer.toBool();
}

QCoro::Task<> RemoteRecordWriter::reopenIncident(QString id) {
    co_await send(WindowMethod::kReopenIncident, id);
}

QCoro::Task<> RemoteRecordWriter::reactivateIncident(QString id) {
    co_await send(WindowMethod::kReactivateIncident, id);
}

QCoro::Task<> RemoteRecordWriter::planAlarm(QString incidentId, std::optional<QDateTime> at) {
    // Reduced by wholeMinute before it becomes text. No time is sent as an explicit null under the
    // same key, which stands for taking the incident out of the plan.
    const QJsonValue minute = at ? QJsonValue(toIsoText(PlannedAlarm::wholeMinute(*at))) : QJsonValue();
    co_await send(WindowMethod::kPlanAlarm,
                  jsonObject(WindowKey::kIncidentId, incidentId, WindowKey::kPlannedAt, minute));
}

// The day travels in its file form; the master reads and checks it again.
QCoro::Task<QString> RemoteRecordWriter::importExerciseDay(ExerciseDay day, ExerciseDayImport::Mode mode,
                                                           QDateTime start) {
    // The written file is parsed back into an object, so the day is nested in the argument as JSON
    // and not as one long string.
    const QJsonObject file = QJsonDocument::fromJson(ExerciseDayFile::write(day)).object();
    const QJsonObject answer =
        (co_await send(WindowMethod::kImportExerciseDay,
                       jsonObject(WindowKey::kDay, file, WindowKey::kMode, ExerciseDayImport::modeName(mode),
                                  WindowKey::kStart, toIsoText(start))))
            .toObject();
    // An answer without the success key, or one that is no object at all, reads as false here. The
    // import then counts as refused, with an empty error text.
    if (!answer.value(WindowKey::kSuccess).toBool())
        throw ExerciseDayError(answer.value(WindowKey::kError).toString());
    co_return answer.value(WindowKey::kPath).toString();
}

} // namespace talvorn
