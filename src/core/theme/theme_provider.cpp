// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/theme/theme_provider.h"

namespace talvorn {

// Maps the stored setting to a mode by exact, case-sensitive comparison and announces each load.
ThemeMode ThemeProvider::modeFromSetting(const std::optional<QString>& storedValue) {
    if (!storedValue)
        return ThemeMode::Dark;
    if (*storedValue == QLatin1String("system"))
        return ThemeMode::System;
    if (*storedValue == QLatin1String("light"))
        return ThemeMode::Light;
    return ThemeMode::Dark;
}

void ThemeProvider::loadTheme(const std::optional<QString>& storedValue) {
    m_mode = modeFromSetting(storedValue);
    // Sent even when the mode is unchanged; the mode is stored first, so listeners read the new
    // one.
    Q_EMIT changed();
}

} // namespace talvorn
