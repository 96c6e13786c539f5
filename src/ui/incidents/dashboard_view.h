// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"
#include "ui/incidents/incident_list_model.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QWidget>

namespace talvorn {

class CardListView;
class ExerciseDayTransfer;
class IncidentListFilter;
class CardRow;
class SegmentedControl;
class TitleSearchField;
class WindowContext;

// Which lifecycle states the dashboard lists.
enum class DashboardStatusFilter { All, Dispatched, Active, Closed };

// The incident capture list: every incident, filtered by state and a search
// text, with restore and delete, and the way to the create, detail and
// master-data pages of the window.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(WindowContext& context, QWidget* parent = nullptr);

    // The home of a "dashboard" window: this view at the bottom of the window's page stack.
    static QWidget* createWindowHome(WindowContext& context, QWidget* parent);

    DashboardStatusFilter filter() const { return m_filter; }
    void setFilter(DashboardStatusFilter filter);

    void openCreateIncident();
    void openUnitManagement();
    void openRadioChannels();
    void openAlarmLoops();
    // "Übungstag exportieren" (the name, then the file) and "Übungstag einspielen".
    void openExerciseDayExport();
    void openExerciseDayImport();
    // "Tagesbericht erstellen": date dialog, then the report made by the master.
    void openDayReport();
    // Asks the master for the report and tells its file name, with "Öffnen".
    QCoro::Task<> makeDayReport(QDate day);
    void openIncidentDetail(const Incident& incident);
    void showReactivateConfirmation(const Incident& incident);
    void showDeleteConfirmation(const Incident& incident);

    TitleSearchField* searchField() const { return m_search; }
    SegmentedControl* filterControl() const { return m_segments; }
    // Filtered by state and search (number, keyword, address, caller, remarks,
    // call signs of bound units), active first, then number descending as text.
    CardListView* list() const { return m_list; }
    // The row card of an incident, scrolled into sight; null when it is not listed.
    CardRow* rowFor(const QString& incidentId) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createRow();
    void bindRow(CardRow* row, const IncidentListModel::Row& incident);
    template <typename Page> void push();
    QCoro::Task<> reactivate(Incident incident);
    QCoro::Task<> remove(Incident incident);

    WindowContext& m_context;
    TitleSearchField* m_search;
    SegmentedControl* m_segments;
    IncidentListModel* m_model;
    IncidentListFilter* m_rows;
    CardListView* m_list;
    DashboardStatusFilter m_filter = DashboardStatusFilter::All;
    ExerciseDayTransfer* m_transfer;
    bool m_importWhenShown = false;
};

} // namespace talvorn
