// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>

namespace talvorn {

// The readable rows of one table, in the order a full read returns them (by
// row id), each with its row id: a changed row can be put back in its place
// without reading the others.
template <typename Record> class CachedTable {
public:
    const QList<Record>& records() const { return m_records; }
    qsizetype size() const { return m_records.size(); }
    // The highest row id held; 0 when empty.
    qint64 lastRowid() const { return m_rowids.isEmpty() ? 0 : m_rowids.last(); }
    Record& recordAt(qsizetype index) { return m_records[index]; }

    void reset(QList<Record> records, QList<qint64> rowids) {
        Q_ASSERT(records.size() == rowids.size());
        m_records = std::move(records);
        m_rowids = std::move(rowids);
    }
    void clear() { reset({}, {}); }

    // Removes the row with this row id; the record it held, if any.
    std::optional<Record> take(qint64 rowid) {
        const qsizetype at = position(rowid);
        if (at == m_rowids.size() || m_rowids.at(at) != rowid)
            return std::nullopt;
        Record taken = std::move(m_records[at]);
        m_records.removeAt(at);
        m_rowids.removeAt(at);
        return taken;
    }

    // Puts a row in its place (a new row id comes last, as in the file).
    void put(qint64 rowid, Record record) {
        const qsizetype at = position(rowid);
        if (at < m_rowids.size() && m_rowids.at(at) == rowid) {
            m_records[at] = std::move(record);
            return;
        }
        m_records.insert(at, std::move(record));
        m_rowids.insert(at, rowid);
    }

private:
    qsizetype position(qint64 rowid) const {
        if (m_rowids.isEmpty() || m_rowids.last() < rowid)
            return m_rowids.size();
        return std::lower_bound(m_rowids.cbegin(), m_rowids.cend(), rowid) - m_rowids.cbegin();
    }

    QList<Record> m_records;
    QList<qint64> m_rowids;
};

} // namespace talvorn
