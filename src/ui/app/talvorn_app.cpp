// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/talvorn_app.h"

#include "core/app/window_context.h"
#include "core/ipc/window_protocol.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/app/error_page.h"
#include "ui/home/launcher.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/settings/settings_view.h"
#include "ui/tactic_monitor/tactic_monitor_view.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QWidget>

namespace talvorn::TalvornApp {

// Chooses the root widget of a window from its context: the launcher unless the context says
// sub-window, otherwise the view whose window type matches. The new widget is handed to the caller
// with the given parent.
QWidget* build(WindowContext& context, QWidget* parent) {
    if (!context.isSubWindow())
        return new Launcher(context, parent);
    return buildSubWindowHome(context, parent);
}

QWidget* buildSubWindowHome(WindowContext& context, QWidget* parent) {
    const QString type = context.windowType();
    if (type == WindowType::kAlarmMonitor)
        return new AlarmMonitorView(context, parent);
    if (type == WindowType::kIncidentOverview)
        return new IncidentOverviewView(context, parent);
    // Types whose view has a createWindowHome() go through that function instead of a plain
    // constructor call.
    if (type == WindowType::kIncidentWorkspace)
        return OperationWorkspaceView::createWindowHome(context, parent);
    if (type == WindowType::kTacticMonitor)
        return new TacticMonitorView(context, parent);
    if (type == WindowType::kDashboard)
        return DashboardView::createWindowHome(context, parent);
    if (type == WindowType::kSettings)
        return SettingsView::createWindowHome(context, parent);
    // Reached when no comparison matched, so an unknown type shows an error page instead of
    // yielding a null widget. A new window type needs its own branch above.
    return new ErrorPage(parent);
}

} // namespace talvorn::TalvornApp
