// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ipc/window_config.h"

#include "core/ipc/window_protocol.h"

#include <QHash>

namespace talvorn::WindowConfig {

// Looks a window type up in a fixed table and returns its German title; a type the table lacks,
// the empty one included, gets kDefaultTitle instead of an empty text.
QString getTitleForType(const QString& type) {
    // Built once, on the first call, then shared by later ones.
    static const QHash<QString, QString> titles{
        {WindowType::kDashboard, QStringLiteral("Einsatzerfassung")},
        {WindowType::kIncidentWorkspace, QStringLiteral("Leitstelle")},
        {WindowType::kAlarmMonitor, QStringLiteral("Alarm-Monitor")},
        {WindowType::kIncidentOverview, QStringLiteral("Einsatzübersicht")},
        {WindowType::kSettings, QStringLiteral("Einstellungen")},
        {WindowType::kTacticMonitor, QStringLiteral("Taktischer Monitor")},
        {WindowType::kCreateIncident, QStringLiteral("Einsatz anlegen")},
    };
    return titles.value(type, kDefaultTitle);
}

} // namespace talvorn::WindowConfig
