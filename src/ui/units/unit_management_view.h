// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

namespace talvorn {

class CardListView;
class RecordListModel;
class TitleSearchField;
class WindowContext;

// The brigade's units: search, list, create, edit and delete.
class UnitManagementView : public QWidget {
    Q_OBJECT
public:
    explicit UnitManagementView(WindowContext& context, QWidget* parent = nullptr);

    // The units that match the search (call sign or type, ignoring case),
    // ordered by lower-cased call sign.
    static QList<Unit> filteredUnits(const QList<Unit>& units, const QString& search);

    void showUnitDialog(std::optional<Unit> unit = std::nullopt);
    QCoro::Task<> deleteUnit(Unit unit);

    TitleSearchField* searchField() const { return m_search; }
    CardListView* list() const { return m_list; }

private:
    void rebuild();

    WindowContext& m_context;
    TitleSearchField* m_search;
    CardListView* m_list;
    RecordListModel* m_rows;
};

} // namespace talvorn
