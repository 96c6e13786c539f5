// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace talvorn {

enum class ThemeMode { System, Light, Dark };

// The window's theme mode, read once from the "theme_mode" setting.
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    explicit ThemeProvider(QObject* parent = nullptr) : QObject(parent) {}

    ThemeMode mode() const { return m_mode; }
    // Absent or unknown (also "Light"): dark.
    void loadTheme(const std::optional<QString>& storedValue);
    static ThemeMode modeFromSetting(const std::optional<QString>& storedValue);

Q_SIGNALS:
    void changed();

private:
    ThemeMode m_mode = ThemeMode::Dark;
};

} // namespace talvorn
