// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/incident_list_filter.h"

namespace talvorn {

// Narrows and orders an incident list model's rows. The setters store a criterion and invalidate
// the filter, which makes the proxy test the source rows again. The sort(0) call here is what
// turns sorting on; dynamic sorting then keeps the order as rows change. Row tests read m_source
// directly, so it must outlive this proxy.
IncidentListFilter::IncidentListFilter(IncidentListModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(&source);
    setDynamicSortFilter(true);
    sort(0);
}

void IncidentListFilter::setStatuses(const QList<IncidentStatus>& statuses) {
    if (statuses == m_statuses)
        return;
    m_statuses = statuses;
    invalidateFilter();
}

void IncidentListFilter::setSearch(const QString& text) {
    // Trimmed before the comparison, so typing a trailing blank does not filter again.
    const QString key = text.trimmed();
    if (key == m_key)
        return;
    m_key = key;
    invalidateFilter();
}

const IncidentListModel::Row& IncidentListFilter::rowAt(const QModelIndex& index) const {
    return m_source.rowAt(mapToSource(index).row());
}

bool IncidentListFilter::matches(const IncidentListModel::Row& row, const QString& key) {
    if (key.isEmpty())
        return true;
    for (const QString* field :
         {&row.incidentNumber, &row.keyword, &row.address, &row.reporter, &row.remarks, &row.boundCallSigns})
        if (field->contains(key, Qt::CaseInsensitive))
            return true;
    return false;
}

bool IncidentListFilter::before(const IncidentListModel::Row& a, const IncidentListModel::Row& b) {
    const bool aActive = a.status == IncidentStatus::Active;
    const bool bActive = b.status == IncidentStatus::Active;
    if (aActive != bActive)
        return aActive;
    // Text order, so "9" stands ahead of "10"; numbers of equal length sort as expected.
    return a.incidentNumber > b.incidentNumber;
}

bool IncidentListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const IncidentListModel::Row& row = m_source.rowAt(sourceRow);
    return (m_statuses.isEmpty() || m_statuses.contains(row.status)) && matches(row, m_key);
}

bool IncidentListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Both indexes come from the source model, so no mapping is needed, unlike in rowAt.
    return before(m_source.rowAt(left.row()), m_source.rowAt(right.row()));
}

} // namespace talvorn
