/*
 * Turns a window's type string into the German title for it, by a lookup in a fixed table.
 */
#include "core/app/window_config.h"

#include <QHash>

namespace talvorn::WindowConfig {

QString getTitleForType(const QString& type) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("dashboard"), QStringLiteral("Einsatzerfassung")},
        {QStringLiteral("incident_workspace"), QStringLiteral("Leitstelle")},
        {QStringLiteral("alarm_monitor"), QStringLiteral("Alarm-Monitor")},
        {QStringLiteral("incident_overview"), QStringLiteral("Einsatzübersicht")},
        {QStringLiteral("settings"), QStringLiteral("Einstellungen")},
        {QStringLiteral("tactic_monitor"), QStringLiteral("Taktischer Monitor")},
        {QStringLiteral("create_incident"), QStringLiteral("Einsatz anlegen")},
    };
    // An empty type or one without an entry gets kDefaultTitle, so a new window type works before
    // it is added here.
    return titles.value(type, kDefaultTitle);
}

} // namespace talvorn::WindowConfig
