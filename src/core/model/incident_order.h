// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"

#include <QList>

namespace talvorn {

// The order of the incident lists: active incidents first, then the larger
// number first, compared as text (2025-010 before 2025-009, 2025-999 before 2025-1000).
void sortIncidentsForLists(QList<Incident>& incidents);

} // namespace talvorn
