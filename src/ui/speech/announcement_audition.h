// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

class QWidget;

namespace talvorn {

class WindowContext;

// Asks the master to speak an announcement at the operator's PC only
// ("audition_announcement" with `argument`) and tells the outcome in a snack
// bar of `anchor`'s window: `heardText` when the master took it, else its
// reason. Answers whether it was taken.
QCoro::Task<bool> auditionAnnouncement(WindowContext& context, QWidget* anchor, QJsonObject argument,
                                       QString heardText);

// The launch's announcement of an incident.
QCoro::Task<bool> auditionIncidentAnnouncement(WindowContext& context, QWidget* anchor, QString incidentId);

} // namespace talvorn
