#include "ui/app/talvorn_app.h"

#include "core/app/window_config.h"
#include "core/app/window_context.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/app/placeholder_page.h"
#include "ui/home/launcher.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/tactic_monitor/tactic_monitor_view.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QWidget>

namespace talvorn::TalvornApp {

QWidget* build(WindowContext& context, QWidget* parent) {
    if (!context.isSubWindow())
        return new Launcher(context, parent);
    return buildSubWindowHome(context, parent);
}

QWidget* buildSubWindowHome(WindowContext& context, QWidget* parent) {
    const QString type = context.windowType();
    // Screens land here as they are built; the rest show their titled frame.
    static const QStringList kScreenTypes{
        QStringLiteral("dashboard"),     QStringLiteral("incident_workspace"),
        QStringLiteral("alarm_monitor"), QStringLiteral("incident_overview"),
        QStringLiteral("settings"),      QStringLiteral("tactic_monitor")};
    if (type == QLatin1String("alarm_monitor"))
        return new AlarmMonitorView(context, parent);
    if (type == QLatin1String("incident_overview"))
        return new IncidentOverviewView(context, parent);
    if (type == QLatin1String("incident_workspace"))
        return OperationWorkspaceView::createWindowHome(context, parent);
    if (type == QLatin1String("tactic_monitor"))
        return new TacticMonitorView(context, parent);
    if (type == QLatin1String("dashboard"))
        return DashboardView::createWindowHome(context, parent);
    if (kScreenTypes.contains(type))
        return new PlaceholderPage(WindowConfig::getTitleForType(type), parent);
    return new ErrorPage(parent);
}

} // namespace talvorn::TalvornApp
