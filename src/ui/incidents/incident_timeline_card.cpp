// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/incident_timeline_card.h"

#include "ui/widgets/timeline_delegate.h"
#include "ui/widgets/timeline_model.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows a log as a list that is as tall as its rows, so the surrounding page does the scrolling.
// setEntries() passes the entries to the model, and the model's insert and reset signals lead to
// fitHeight(), which sums the row heights and fixes the list to that height. A resize of the card
// takes the same path. While the model has no rows, an italic label stands in place of the list.
const char* const kTitle = "Chronik (Einsatztagebuch)";
const char* const kNone = "Keine Logeinträge vorhanden.";
} // namespace

IncidentTimelineCard::IncidentTimelineCard(QWidget* parent) : DetailCard(QString::fromUtf8(kTitle), parent) {
    setObjectName(QStringLiteral("timelineCard"));
    m_model = new TimelineModel(QStringLiteral("dd.MM.yyyy HH:mm:ss"), this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("detailTimeline"));
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    auto* delegate = new TimelineDelegate(m_list);
    delegate->setLeadingIcon(QStringLiteral("history"));
    delegate->setPadding(0);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    body()->addWidget(m_list);

    m_empty = new QLabel(QString::fromUtf8(kNone), this);
    QFont f = m_empty->font();
    f.setItalic(true);
    m_empty->setFont(f);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    body()->addWidget(m_empty);

    // Connected after setModel(), so the list's own slots for these signals run first and it knows
    // the new rows when it is measured.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &IncidentTimelineCard::fitHeight);
    connect(m_model, &QAbstractItemModel::modelReset, this, &IncidentTimelineCard::fitHeight);
    // No model signal has fired yet; this call sets the first state, with the label shown and the
    // list hidden.
    fitHeight();
}

void IncidentTimelineCard::setEntries(const QList<TimelineEntry>& entries) {
    m_model->setEntries(entries);
}

void IncidentTimelineCard::resizeEvent(QResizeEvent* event) {
    DetailCard::resizeEvent(event);
    // Wrapped messages take more lines when the card narrows.
    fitHeight();
}

// Measures each row as the list would draw it now: rows of 20, 40 and 20 pixels give a fixed
// height of 80. Without rows the sum stays 0.
void IncidentTimelineCard::fitHeight() {
    const int rows = m_model->rowCount();
    m_empty->setVisible(rows == 0);
    m_list->setVisible(rows > 0);
    int height = 0;
    for (int r = 0; r < rows; ++r)
        height += m_list->sizeHintForRow(r);
    m_list->setFixedHeight(height);
}

} // namespace talvorn
