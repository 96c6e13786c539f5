// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"

#include <QString>

namespace talvorn::IncidentPlace {

// Where the incident is, for the sheet, the report and the lists: its address,
// or "Koordinaten: 50.97720, 11.02800" when it was saved by coordinates alone.
QString printed(const Incident& incident);

// The same for the announcement: numbers read aloud help no one on the
// truck, so an incident without an address is sent to the sheet.
QString spoken(const Incident& incident);

} // namespace talvorn::IncidentPlace
