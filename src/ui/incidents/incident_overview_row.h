// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"

#include <QWidget>

class QAbstractButton;
class QPushButton;

namespace talvorn {

class Chip;

// One incident on the launch desk: a raised card framed in the priority
// colour with number, keyword and address, the unit-adjust button, and below a
// divider the action of its state (start, open, or the archived chip).
class IncidentOverviewRow : public QWidget {
    Q_OBJECT
public:
    IncidentOverviewRow(const Incident& incident, int boundUnits, QWidget* parent = nullptr);

    const Incident& incident() const { return m_incident; }
    // The title area: a button for an active incident, a plain area otherwise.
    QWidget* titleArea() const { return m_titleArea; }
    QPushButton* adjustButton() const { return m_adjust; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* openButton() const { return m_open; }
    Chip* archivedChip() const { return m_archived; }

Q_SIGNALS:
    void adjustUnitsRequested();
    void startRequested();
    void reopenRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Incident m_incident;
    QWidget* m_titleArea = nullptr;
    QPushButton* m_adjust = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_open = nullptr;
    Chip* m_archived = nullptr;
};

} // namespace talvorn
