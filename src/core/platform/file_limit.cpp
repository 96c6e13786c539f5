// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_limit.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_MACOS
#include <climits>
#endif

namespace talvorn::FileLimit {

// Compares the soft limit on open files with the highest value the process may set, and raises it
// where it is lower.
quint64 raiseToHardLimit() {
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    rlim_t wanted = limit.rlim_max;
#ifdef Q_OS_MACOS
    // The kernel refuses more than this for a single process.
    if (wanted == RLIM_INFINITY || wanted > OPEN_MAX)
        wanted = OPEN_MAX;
#endif
    if (limit.rlim_cur < wanted) {
        // The change is made on a copy, so that after a refused setrlimit the function still
        // returns the old limit.
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return quint64(limit.rlim_cur);
#else
    return 0;
#endif
}

} // namespace talvorn::FileLimit
