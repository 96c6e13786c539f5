// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace talvorn::FileLimit {

// Raises the process's soft limit on open files to its hard limit, so that the
// program's own files never compete for the few a desktop session grants by
// default. Returns the soft limit in force afterwards; 0 where the system has
// no such limit.
quint64 raiseToHardLimit();

} // namespace talvorn::FileLimit
