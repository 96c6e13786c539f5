// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/timeline_entry.h"
#include "ui/incidents/detail_card.h"

#include <QList>

class QLabel;
class QListView;

namespace talvorn {

class TimelineModel;

// "Chronik (Einsatztagebuch)": the incident's log, oldest first, as tall as its
// entries (the page scrolls, not the card). A push that adds entries adds rows.
class IncidentTimelineCard : public DetailCard {
    Q_OBJECT
public:
    explicit IncidentTimelineCard(QWidget* parent = nullptr);
    void setEntries(const QList<TimelineEntry>& entries);

    TimelineModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    TimelineModel* m_model;
    QListView* m_list;
    QLabel* m_empty;
};

} // namespace talvorn
