// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_cache_home.h"

namespace talvorn::test {

namespace {
// Points the cache variable at a temporary folder on construction and restores the earlier state
// on destruction, so nested instances must end in reverse order.
constexpr char kCacheHome[] = "XDG_CACHE_HOME";
} // namespace

TempCacheHome::TempCacheHome()
    : m_hadPrevious(qEnvironmentVariableIsSet(kCacheHome)), m_previous(qgetenv(kCacheHome)) {
    qputenv(kCacheHome, m_dir.path().toLocal8Bit());
}

TempCacheHome::~TempCacheHome() {
    // An unset variable and an empty one both read as empty, hence the separate flag.
    if (m_hadPrevious)
        qputenv(kCacheHome, m_previous);
    else
        qunsetenv(kCacheHome);
}

} // namespace talvorn::test
