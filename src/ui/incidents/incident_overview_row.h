// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/incidents/incident_list_model.h"

#include <QWidget>

class QPushButton;

namespace talvorn {

class Chip;
class ElidedLabel;
class OverviewTitleButton;

// One incident on the launch desk: a raised card framed in the priority
// colour with number, keyword and address, the unit-adjust button, and below a
// divider the action of its state (start, open, or the archived chip). The
// list binds one card to one incident after another.
class IncidentOverviewRow : public QWidget {
    Q_OBJECT
public:
    explicit IncidentOverviewRow(QWidget* parent = nullptr);

    void bind(const IncidentListModel::Row& row);
    const QString& incidentId() const { return m_id; }
    IncidentStatus status() const { return m_status; }

    // The title area: pressable for an active incident, a plain area otherwise.
    OverviewTitleButton* titleArea() const { return m_titleArea; }
    QPushButton* adjustButton() const { return m_adjust; }
    // The action of the state; null for the others.
    QPushButton* startButton() const;
    QPushButton* openButton() const;
    // "Durchsage anhören", for an incident in preparation; null for the others.
    QPushButton* auditionButton() const;
    Chip* archivedChip() const;

Q_SIGNALS:
    void adjustUnitsRequested();
    void startRequested();
    void reopenRequested();
    void auditionRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    IncidentStatus m_status = IncidentStatus::Dispatched;
    IncidentPriority m_priority = IncidentPriority::Medium;
    OverviewTitleButton* m_titleArea = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_subtitle = nullptr;
    QPushButton* m_adjust = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_audition = nullptr;
    QPushButton* m_open = nullptr;
    Chip* m_archived = nullptr;
};

} // namespace talvorn
