// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

namespace talvorn {

// The rows of a master-data list (units, radio channels, alarm loops) as the
// screen has filtered and ordered them. A new list changes only the rows that
// differ; a new order or a row more or less starts the model afresh, which
// costs a screenful in a card list view.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Record {
        QString id;
        QString title;
        QString subtitle;
        QColor leadingColor;
        QColor subtitleColor; // invalid: the muted text colour
        QString editToolTip;
        QString deleteToolTip;
        bool deletable = true;
        bool operator==(const Record&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Record& at(int row) const { return m_records[row]; }

    void setRecords(QList<Record> records);

private:
    QList<Record> m_records;
};

} // namespace talvorn
