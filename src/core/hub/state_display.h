// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

namespace talvorn {

// What the hub needs of a display that shows the master's state outside the
// windows (the hall display implements it): told of every push and alarm,
// asked for its status. The hub sees only this, so the display may use the hub
// and the store without the hub including it.
class StateDisplay {
public:
    virtual ~StateDisplay() = default;

    // Before every push of a change of the master's state.
    virtual void stateChanged() = 0;
    // After the alarm of an incident (its activation or follow-up) was pushed.
    virtual void alarmRaised(const QString& incidentId, bool followUp, const QString& announcement) = 0;
    // A connected display hears an alarm.
    virtual bool hasDisplays() const = 0;
    // The answer to "hall_display_status".
    virtual QJsonObject status() const = 0;
    // False when the new key could not be saved.
    virtual QCoro::Task<bool> renewKey() = 0;
};

} // namespace talvorn
