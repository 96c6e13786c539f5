// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/timeline_model.h"

namespace talvorn {

namespace {
// Holds log entries for a list view and turns each new full list into the smallest change it can:
// nothing, appended rows, or a reset. setEntries() decides by comparing the old entries one by one
// with the start of the new list, using the function below. Formatted times are kept in a second
// list parallel to the entries, so data() only looks them up.
bool sameEntry(const TimelineEntry& a, const TimelineEntry& b) {
    return a.id == b.id && a.message == b.message && a.timestamp == b.timestamp;
}
} // namespace

TimelineModel::TimelineModel(const QString& stampFormat, QObject* parent)
    : QAbstractListModel(parent), m_stampFormat(stampFormat) {}

QString TimelineModel::stamp(const TimelineEntry& entry) const {
    return entry.timestamp.toLocalTime().toString(m_stampFormat);
}

void TimelineModel::setEntries(const QList<TimelineEntry>& entries) {
    const qsizetype old = m_entries.size();
    // Three old entries followed by two new ones insert rows 3 to 4. A shorter list, or a change
    // in any old entry, leads to the reset.
    bool extends = entries.size() >= old;
    for (qsizetype i = 0; extends && i < old; ++i)
        extends = sameEntry(entries[i], m_entries[i]);
    if (extends) {
        // An identical list emits no signal, so views keep their selection and scroll position.
        if (entries.size() == old)
            return;
        beginInsertRows({}, static_cast<int>(old), static_cast<int>(entries.size() - 1));
        for (qsizetype i = old; i < entries.size(); ++i) {
            // Entries and times grow together; data() uses one row number for both.
            m_entries.append(entries[i]);
            m_stamps.append(stamp(entries[i]));
        }
        endInsertRows();
        return;
    }
    beginResetModel();
    m_entries = entries;
    m_stamps.clear();
    for (const TimelineEntry& e : entries)
        m_stamps.append(stamp(e));
    endResetModel();
}

int TimelineModel::rowCount(const QModelIndex& parent) const {
    // A list has no child rows, so any valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_entries[index.row()].message;
    case StampRole:
    case Qt::AccessibleDescriptionRole:
        return m_stamps[index.row()];
    default:
        return {};
    }
}

} // namespace talvorn
