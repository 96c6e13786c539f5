// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/incident_place.h"

#include "core/geo/coordinate_text.h"

namespace talvorn::IncidentPlace {

// Both functions return the address as stored unless it is blank and a position exists; the
// latitude and longitude are dereferenced only after hasPosition() has confirmed them.
QString printed(const Incident& incident) {
    if (!incident.address.trimmed().isEmpty() || !incident.hasPosition())
        return incident.address;
    return QStringLiteral("Koordinaten: ") +
           CoordinateText::format({*incident.latitude, *incident.longitude});
}

QString spoken(const Incident& incident) {
    if (!incident.address.trimmed().isEmpty() || !incident.hasPosition())
        return incident.address;
    return QStringLiteral("laut Koordinaten auf der Depesche");
}

} // namespace talvorn::IncidentPlace
