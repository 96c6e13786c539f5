// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/incidents/incident_list_model.h"

#include <QList>
#include <QSortFilterProxyModel>

namespace talvorn {

// The incident lists' view of an IncidentListModel: the chosen lifecycle
// states and a search text, in the lists' order (active first, then the
// larger number first, compared as text).
class IncidentListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit IncidentListFilter(IncidentListModel& source, QObject* parent = nullptr);

    // Empty: every state.
    void setStatuses(const QList<IncidentStatus>& statuses);
    // Number, keyword, address, caller, remarks or a bound unit's call sign
    // containing the text, blanks around it and case ignored; empty: all.
    void setSearch(const QString& text);

    const IncidentListModel::Row& rowAt(const QModelIndex& index) const;
    static bool matches(const IncidentListModel::Row& row, const QString& key);
    static bool before(const IncidentListModel::Row& a, const IncidentListModel::Row& b);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    IncidentListModel& m_source;
    QList<IncidentStatus> m_statuses;
    QString m_key;
};

} // namespace talvorn
