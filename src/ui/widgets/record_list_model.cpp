// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/record_list_model.h"

#include "ui/widgets/card_list_view.h"

namespace talvorn {

// Serves a flat list of records to a card list view, answering each role from the stored record. A
// newly set list is compared with the old one by id: if the ids or their order differ the model
// resets, otherwise each altered row gets its own dataChanged.
int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const Record& r = m_records[index.row()];
    switch (role) {
    case CardListView::RecordIdRole:
        return r.id;
    case CardListView::ShapeRole:
        return r.subtitle.isEmpty() ? 1 : 0;
    case Qt::DisplayRole:
        return r.title;
    default:
        return {};
    }
}

void RecordListModel::setRecords(QList<Record> records) {
    bool sameRows = records.size() == m_records.size();
    for (qsizetype i = 0; sameRows && i < records.size(); ++i)
        sameRows = records[i].id == m_records[i].id;
    if (!sameRows) {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
        return;
    }
    // The ids match row for row, so the view's indexes stay valid. If only the second of three
    // records differs, row 1 alone is signalled.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i] == m_records[i])
            continue;
        m_records[i] = std::move(records[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

} // namespace talvorn
