// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace talvorn {

// Who carries out an alarm in the master: print, pause, announcement, then the
// write and the push. The master's hub; the store of a sub-window sends the
// alarm to the master instead.
class AlarmSequence {
public:
    virtual ~AlarmSequence() = default;
    // The first alarm of an incident in preparation.
    virtual QCoro::Task<> alarmIncident(QString incidentId) = 0;
    // Units for an incident: a follow-up alarm while it is active, else only bound.
    virtual QCoro::Task<> alarmUnits(QString incidentId, QStringList unitIds) = 0;
};

} // namespace talvorn
