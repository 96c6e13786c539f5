// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace talvorn {

class CardListView;
class IncidentListFilter;
class IncidentListModel;
class IconButton;
class IncidentOverviewRow;
class SegmentedControl;
class WindowContext;

// Which incidents the overview lists.
enum class OverviewStatusFilter { Operative, Dispatched, Active, Closed };

// The launch desk of an "incident_overview" window: incidents by lifecycle
// state, unit assignment, the alarm launch, the way back into a running
// incident's workspace, and the tactic monitor request. It changes nothing
// itself: every action is a window message to the master.
class IncidentOverviewView : public QWidget {
    Q_OBJECT
public:
    explicit IncidentOverviewView(WindowContext& context, QWidget* parent = nullptr);

    OverviewStatusFilter filter() const { return m_filter; }
    void setFilter(OverviewStatusFilter filter);

    // Starts the launch and returns at once.
    void startAlarm(const Incident& incident);
    QCoro::Task<> confirmThenLaunch(Incident incident);
    QCoro::Task<> executeLaunch(Incident incident);
    QCoro::Task<> reopenActiveWorkspace(Incident incident);
    QCoro::Task<> showFirstUnitAlarmDialog(Incident incident);
    QCoro::Task<> handleManualTacticMonitorOpen();

    SegmentedControl* filterControl() const { return m_segments; }
    CardListView* list() const { return m_list; }
    IconButton* tacticMonitorButton() const { return m_tactic; }
    // The card of an incident, scrolled into sight; null when it is not listed.
    IncidentOverviewRow* rowFor(const QString& incidentId) const;

private:
    QWidget* createRow();
    void installKeyCommands();
    IncidentOverviewRow* focusedRow() const;
    void focusRowByStep(int step);
    QCoro::Task<> askToLaunch(Incident incident);

    WindowContext& m_context;
    SegmentedControl* m_segments = nullptr;
    IncidentListModel* m_model = nullptr;
    IncidentListFilter* m_rows = nullptr;
    CardListView* m_list = nullptr;
    IconButton* m_tactic = nullptr;
    OverviewStatusFilter m_filter = OverviewStatusFilter::Operative;
};

} // namespace talvorn
