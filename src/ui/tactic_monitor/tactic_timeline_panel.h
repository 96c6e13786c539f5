// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;

namespace talvorn {

class ElidedLabel;

// An incident's log with the newest entry first. A push mostly brings new
// entries at the end of the incident's log: those become rows on top, and an
// unchanged log changes nothing.
class NewestFirstTimelineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    // `entries` oldest first, as the incident holds them.
    void setEntries(const QList<TimelineEntry>& entries);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const TimelineEntry& entryAt(int row) const { return m_entries.at(m_entries.size() - 1 - row); }

    QList<TimelineEntry> m_entries; // oldest first
};

// The time "HH:mm:ss" in red bold and below it the message, divided by thin lines.
class TacticTimelineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Wrapped message heights per text, for the width they were measured at.
    mutable QHash<QString, int> m_heights;
    mutable int m_measuredWidth = -1;
};

// "EINSATZTAGEBUCH - {number} ({keyword})", the address, and the log newest first.
class TacticTimelinePanel : public QWidget {
    Q_OBJECT
public:
    explicit TacticTimelinePanel(QWidget* parent = nullptr);

    void setIncident(const Incident& incident);

    ElidedLabel* heading() const { return m_heading; }
    ElidedLabel* address() const { return m_address; }
    QLabel* emptyText() const { return m_empty; }
    QListView* list() const { return m_list; }
    NewestFirstTimelineModel* model() const { return m_model; }

private:
    ElidedLabel* m_heading;
    ElidedLabel* m_address;
    QStackedWidget* m_body;
    QLabel* m_empty;
    QListView* m_list;
    NewestFirstTimelineModel* m_model;
    QString m_incidentId;
};

} // namespace talvorn
