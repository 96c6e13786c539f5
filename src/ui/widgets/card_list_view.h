// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QLabel;
class QModelIndex;

namespace talvorn {

// The scrolling body of a record list over an item model: row widgets exist
// only for the rows in sight, a few of them bound again to other records as
// the list scrolls or the model changes, so a list of thousands of records
// costs what a screenful costs. The keyboard focus follows its record when rows
// move; Tab past the last row in sight scrolls on to the next one. A centred
// grey text stands in for an empty list; room is left at the bottom for a
// floating button.
class CardListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // What the view reads from the model: the record's id (the row widget's
    // object name) and the row's shape; rows of one shape have one height.
    enum Role { RecordIdRole = Qt::UserRole + 100, ShapeRole };
    using CreateRow = std::function<QWidget*()>;
    using BindRow = std::function<void(QWidget* row, const QModelIndex& index)>;

    explicit CardListView(const QString& emptyText = {}, QWidget* parent = nullptr);

    // The model stays the caller's.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    // `create` makes an unbound row widget, `bind` shows a record in one.
    void setRowFactory(CreateRow create, BindRow bind);

    void setEmptyText(const QString& text);
    QLabel* emptyLabel() const { return m_empty; }
    bool isShowingEmptyText() const;

    int rowCount() const;
    // Every listed record's id, in the shown order.
    QStringList recordIds() const;
    int rowOf(const QString& recordId) const;
    // The widget showing the record now; null when it is out of sight.
    QWidget* rowWidget(const QString& recordId);
    // Scrolls the record into sight; its widget, or null when it is not listed.
    QWidget* revealRow(const QString& recordId);
    // The widgets in sight, top to bottom.
    QList<QWidget*> visibleRows();
    // The record whose row holds the keyboard focus; empty when none does.
    QString focusedRecordId() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void structureChanged();
    void contentChanged();
    void scheduleLayout();
    void flushLayout();
    void layoutRows();
    void rebuildOffsets();
    int heightOfShape(int shape, int sampleRow);
    int rowAt(int y) const;
    int contentHeight() const;
    void ensureRowVisible(int row);
    int slotOf(const QWidget* widget) const;
    QList<QWidget*> focusTargets(QWidget* row) const;
    void focusRow(QWidget* row, const QString& childName, bool last);

    QAbstractItemModel* m_model = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
    CreateRow m_create;
    BindRow m_bind;
    QLabel* m_empty;
    QHash<int, int> m_shapeHeights;
    QList<int> m_offsets; // top of each row in the content, and the end
    // Slot i shows row m_first + i: the slots' focus order is the shown order.
    QList<QWidget*> m_slots;
    QStringList m_slotIds;
    int m_first = 0;
    int m_shown = 0;
    bool m_offsetsStale = true;
    bool m_rebindAll = true;
    bool m_layoutPending = false;
    bool m_inLayout = false;
};

} // namespace talvorn
