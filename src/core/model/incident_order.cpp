// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/incident_order.h"

#include <algorithm>

namespace talvorn {

// Sorts in place: active or not decides first, then the number in descending order. Being stable,
// it keeps the given order of incidents equal in both.
void sortIncidentsForLists(QList<Incident>& incidents) {
    std::stable_sort(incidents.begin(), incidents.end(), [](const Incident& a, const Incident& b) {
        const bool aActive = a.status == IncidentStatus::Active;
        const bool bActive = b.status == IncidentStatus::Active;
        if (aActive != bActive)
            return aActive;
        return a.incidentNumber > b.incidentNumber;
    });
}

} // namespace talvorn
