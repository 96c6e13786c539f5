// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/incident_list_model.h"
#include "core/geo/incident_place.h"

#include "core/model/incident.h"
#include "core/state/incident_provider.h"
#include "ui/widgets/card_list_view.h"

#include <QSet>
#include <algorithm>

namespace talvorn {

// Keeps one display row per incident of the store, joined with facts counted from the units bound
// to it, and tells views only about rows that really differ. A store change first takes a short
// path that rebuilds just the touched rows; when records were added, removed or moved, it falls
// back to refresh, which compares everything. Both paths rely on the facts, the selected id and
// the id-to-row index left by the previous pass. New incidents are appended, so row order may
// differ from the store's order.
IncidentListModel::IncidentListModel(const IncidentProvider& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store) {
    connect(&store, &IncidentProvider::changed, this, &IncidentListModel::onStoreChanged);
    refresh();
}

int IncidentListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant IncidentListModel::data(const QModelIndex& index, int role) const {
    // Only the id, the status and the number are served through roles; the other Row fields are
    // read through rowAt, as the list filter does.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case CardListView::RecordIdRole:
        return row.id;
    case CardListView::ShapeRole:
        return static_cast<int>(row.status);
    case Qt::DisplayRole:
        return row.incidentNumber;
    default:
        return {};
    }
}

IncidentListModel::Row IncidentListModel::rowFor(const Incident& incident,
                                                 const QHash<QString, UnitFacts>& facts,
                                                 const QString& selectedId) const {
    Row row;
    row.id = incident.id;
    row.incidentNumber = incident.incidentNumber;
    row.keyword = incident.keyword;
    row.address = IncidentPlace::printed(incident);
    row.reporter = incident.reporter;
    row.remarks = incident.remarks;
    row.priority = incident.priority;
    row.status = incident.status;
    // An incident without bound units has no entry in the facts, so the row keeps its initial
    // values for these three fields.
    if (const auto it = facts.constFind(incident.id); it != facts.cend()) {
        row.boundUnits = it->bound;
        row.speechRequest = it->speechRequest;
        row.boundCallSigns = it->callSigns;
    }
    row.selected = incident.id == selectedId;
    return row;
}

QHash<QString, IncidentListModel::UnitFacts> IncidentListModel::countFacts() const {
    QHash<QString, UnitFacts> facts;
    for (const Unit& unit : m_store.units()) {
        if (!unit.assignedIncidentId)
            continue;
        UnitFacts& f = facts[*unit.assignedIncidentId];
        ++f.bound;
        f.speechRequest = f.speechRequest || unit.currentStatus == FmsStatus::Status5RequestSpeak;
        // The line break keeps call signs apart for the list filter's text search: with "A1" and
        // "B2" bound, a search for "1B" finds nothing.
        if (!f.callSigns.isEmpty())
            f.callSigns += QLatin1Char('\n');
        f.callSigns += unit.callsign;
    }
    return facts;
}

QString IncidentListModel::selectedId() const {
    const auto& active = m_store.activeIncident();
    return active ? active->id : QString();
}

void IncidentListModel::indexRows() {
    m_rowOf.clear();
    m_rowOf.reserve(m_rows.size());
    for (qsizetype r = 0; r < m_rows.size(); ++r)
        m_rowOf.insert(m_rows[r].id, static_cast<int>(r));
}

void IncidentListModel::onStoreChanged() {
    const IncidentProvider::Change& change = m_store.lastChange();
    const QList<Incident>& incidents = m_store.incidents();
    // A different count means rows must be inserted or removed, which the short path below cannot
    // do.
    if (change.everything || incidents.size() != m_rows.size()) {
        refresh();
        return;
    }
    QHash<QString, UnitFacts> facts = countFacts();
    const QString selected = selectedId();
    QSet<QString> touched = change.incidents;
    // Binding or releasing a unit alters an incident's row even when the incident is not listed in
    // the change, so facts are compared with those of the last pass. This loop finds new and
    // altered entries.
    for (auto it = facts.cbegin(); it != facts.cend(); ++it)
        if (const auto held = m_facts.constFind(it.key()); held == m_facts.cend() || !(*held == *it))
            touched.insert(it.key());
    // Incidents that lost their last unit appear only in the old facts.
    for (auto it = m_facts.cbegin(); it != m_facts.cend(); ++it)
        if (!facts.contains(it.key()))
            touched.insert(it.key());
    // Two rows change with the selection: the one gaining the mark and the one losing it.
    if (selected != m_selectedId) {
        touched.insert(selected);
        touched.insert(m_selectedId);
    }
    QList<int> rows;
    for (const QString& id : std::as_const(touched)) {
        const auto at = m_rowOf.constFind(id);
        if (at == m_rowOf.cend()) {
            // Counts can match although records were swapped, for example one added and one
            // removed in the same change.
            if (change.incidents.contains(id)) { // new to this list
                refresh();
                return;
            }
            continue; // units bound to an incident this list does not hold
        }
        if (incidents[*at].id != id) { // the rows no longer stand where the records do
            refresh();
            return;
        }
        rows.append(*at);
    }
    // Replaced only now, because the comparisons above need the previous facts.
    m_facts = std::move(facts);
    m_selectedId = selected;
    QList<int> changed;
    for (int r : std::as_const(rows)) {
        Row fresh = rowFor(incidents[r], m_facts, selected);
        if (!(fresh == m_rows[r])) {
            m_rows[r] = std::move(fresh);
            changed.append(r);
        }
    }
    // The set yields ids in no fixed order, while emitChangedRuns needs ascending rows.
    std::sort(changed.begin(), changed.end());
    emitChangedRuns(changed);
}

void IncidentListModel::refresh() {
    m_facts = countFacts();
    m_selectedId = selectedId();
    const QHash<QString, UnitFacts>& facts = m_facts;
    const QString& selected = m_selectedId;
    const QList<Incident>& incidents = m_store.incidents();

    // Most changes leave every record where it was: compare in step.
    bool inStep = incidents.size() == m_rows.size();
    // Differing sizes skip this loop, so neither list is read past its end.
    for (qsizetype i = 0; inStep && i < incidents.size(); ++i)
        inStep = incidents[i].id == m_rows[i].id;
    QList<int> changed;
    if (inStep) {
        for (qsizetype i = 0; i < incidents.size(); ++i) {
            Row fresh = rowFor(incidents[i], facts, selected);
            if (!(fresh == m_rows[i])) {
                m_rows[i] = std::move(fresh);
                changed.append(static_cast<int>(i));
            }
        }
        emitChangedRuns(changed);
        // No id moved on this path, so the index stays valid unless its size disagrees with the
        // rows.
        if (m_rowOf.size() != m_rows.size())
            indexRows();
        return;
    }

    QHash<QString, qsizetype> present;
    present.reserve(incidents.size());
    for (qsizetype i = 0; i < incidents.size(); ++i)
        present.insert(incidents[i].id, i);
    QList<int> gone;
    for (qsizetype r = 0; r < m_rows.size(); ++r)
        if (!present.contains(m_rows[r].id))
            gone.append(static_cast<int>(r));
    // Removal comes before the held map is built, since it shifts the numbers of the rows behind.
    removeRows(gone);

    QHash<QString, int> held;
    held.reserve(m_rows.size());
    for (qsizetype r = 0; r < m_rows.size(); ++r)
        held.insert(m_rows[r].id, static_cast<int>(r));
    QList<Row> added;
    for (const Incident& incident : incidents) {
        Row fresh = rowFor(incident, facts, selected);
        if (const auto it = held.constFind(incident.id); it != held.cend()) {
            if (!(fresh == m_rows[*it])) {
                m_rows[*it] = std::move(fresh);
                changed.append(*it);
            }
        } else {
            added.append(std::move(fresh));
        }
    }
    // Rows were collected in the store's order, which can differ from the order held here.
    std::sort(changed.begin(), changed.end());
    emitChangedRuns(changed);
    if (!added.isEmpty()) {
        const int at = static_cast<int>(m_rows.size());
        // The last row is inclusive: two rows added to five give 5 to 6.
        beginInsertRows({}, at, at + static_cast<int>(added.size()) - 1);
        m_rows.append(std::move(added));
        endInsertRows();
    }
    indexRows();
}

// Working backwards keeps the smaller row numbers valid. For 1, 2, 3, 7 it removes row 7 first,
// then 1 to 3 in one step. The list must be ascending and free of duplicates, or runs are cut
// wrongly.
void IncidentListModel::removeRows(const QList<int>& ascendingRows) {
    // From the back, one contiguous run at a time.
    qsizetype end = ascendingRows.size();
    while (end > 0) {
        qsizetype begin = end - 1;
        while (begin > 0 && ascendingRows[begin - 1] == ascendingRows[begin] - 1)
            --begin;
        const int first = ascendingRows[begin];
        const int last = ascendingRows[end - 1];
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        end = begin;
    }
}

// Joins neighbouring rows into one signal: 2, 3, 6 gives one for 2 to 3 and one for 6. An empty
// list emits nothing.
void IncidentListModel::emitChangedRuns(const QList<int>& ascendingRows) {
    qsizetype begin = 0;
    while (begin < ascendingRows.size()) {
        qsizetype end = begin + 1;
        while (end < ascendingRows.size() && ascendingRows[end] == ascendingRows[end - 1] + 1)
            ++end;
        Q_EMIT dataChanged(index(ascendingRows[begin]), index(ascendingRows[end - 1]));
        begin = end;
    }
}

} // namespace talvorn
