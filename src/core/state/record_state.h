// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

namespace talvorn {

class IncidentProvider;

// The store's records as a state map: "focused_incident_id", "incidents",
// "units", "radio_channels" and "alarm_loops", in the store's order. The full
// snapshot adds "settings"; a new window starts with these five keys alone.
QJsonObject recordState(const IncidentProvider& store);

} // namespace talvorn
