// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/timeline_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace talvorn {

// An incident's log entries, oldest first. Pushes mostly add entries at the
// end, so those only append rows; anything else resets the list.
class TimelineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StampRole = Qt::UserRole + 1 };

    // `stampFormat`: how the local time of an entry reads ("dd.MM.yyyy - HH:mm:ss").
    explicit TimelineModel(const QString& stampFormat, QObject* parent = nullptr);

    void setEntries(const QList<TimelineEntry>& entries);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString stamp(const TimelineEntry& entry) const;

    QString m_stampFormat;
    QList<TimelineEntry> m_entries;
    QStringList m_stamps;
};

} // namespace talvorn
