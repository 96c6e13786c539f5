// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

namespace talvorn {

class IncidentProvider;
struct Incident;

// The incidents of a window's store as list rows: what the incident lists show
// and search, with the facts of the bound units counted once per change. Each
// change of the store becomes row-wise model changes (removed, changed, added
// at the end); the order is left to a proxy model.
class IncidentListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QString id;
        QString incidentNumber;
        QString keyword;
        QString address;
        QString reporter;
        QString remarks;
        IncidentPriority priority = IncidentPriority::Medium;
        IncidentStatus status = IncidentStatus::Dispatched;
        int boundUnits = 0;
        bool speechRequest = false; // a bound unit asks to speak (status 5)
        bool selected = false;      // the incident this window prepares
        QString boundCallSigns;     // one per line, for the search
        bool operator==(const Row&) const = default;
    };

    explicit IncidentListModel(const IncidentProvider& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Row& rowAt(int row) const { return m_rows[row]; }

    // Brings the rows up to the store's state, comparing every row.
    void refresh();

private:
    struct UnitFacts {
        int bound = 0;
        bool speechRequest = false;
        QString callSigns;
        bool operator==(const UnitFacts&) const = default;
    };
    // On a change of the store: only the rows of the incidents it touched,
    // whose bound units differ, or whose selection changed, when the rest
    // stand where they were; otherwise every row.
    void onStoreChanged();
    QHash<QString, UnitFacts> countFacts() const;
    QString selectedId() const;
    void indexRows();
    Row rowFor(const Incident& incident, const QHash<QString, UnitFacts>& facts,
               const QString& selectedId) const;
    void removeRows(const QList<int>& ascendingRows);
    void emitChangedRuns(const QList<int>& ascendingRows);

    const IncidentProvider& m_store;
    QList<Row> m_rows;
    QHash<QString, int> m_rowOf;
    QHash<QString, UnitFacts> m_facts; // as the rows were made
    QString m_selectedId;
};

} // namespace talvorn
