// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/card_list_view.h"

#include "ui/widgets/theme_text.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace talvorn {

namespace {
// The margins and the spacing of the card lists; the bottom leaves room for a floating button.
constexpr int kSide = 10;
constexpr int kTop = 8;
constexpr int kBottom = 88;
constexpr int kSpacing = 2;
constexpr int kWheelStep = 20;
} // namespace

CardListView::CardListView(const QString& emptyText, QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Takes the focus only for a row that scrolled out of sight; Tab passes by.
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setFocusPolicy(Qt::NoFocus);

    m_empty = new QLabel(emptyText, viewport());
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    QFont f = m_empty->font();
    f.setPixelSize(16);
    m_empty->setFont(f);
    auto* emptyLayout = new QVBoxLayout(viewport());
    emptyLayout->addWidget(m_empty);
}

// Cuts the previous model's connections first, so that later changes in it no longer trigger a
// layout here.
void CardListView::setModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        using M = QAbstractItemModel;
        // These two signals share one signature, which the initializer list needs; those below
        // take other arguments.
        for (auto signal : {&M::rowsInserted, &M::rowsRemoved})
            m_modelConnections.append(connect(model, signal, this, &CardListView::structureChanged));
        m_modelConnections.append(connect(model, &M::rowsMoved, this, &CardListView::structureChanged));
        m_modelConnections.append(connect(model, &M::modelReset, this, &CardListView::structureChanged));
        m_modelConnections.append(connect(model, &M::layoutChanged, this, &CardListView::structureChanged));
        m_modelConnections.append(connect(model, &M::dataChanged, this, &CardListView::contentChanged));
    }
    structureChanged();
}

void CardListView::setRowFactory(CreateRow create, BindRow bind) {
    m_create = std::move(create);
    m_bind = std::move(bind);
    structureChanged();
}

void CardListView::setEmptyText(const QString& text) {
    m_empty->setText(text);
}

bool CardListView::isShowingEmptyText() const {
    return rowCount() == 0;
}

int CardListView::rowCount() const {
    return m_model ? m_model->rowCount() : 0;
}

QStringList CardListView::recordIds() const {
    QStringList ids;
    const int n = rowCount();
    ids.reserve(n);
    for (int row = 0; row < n; ++row)
        ids.append(m_model->index(row, 0).data(RecordIdRole).toString());
    return ids;
}

int CardListView::rowOf(const QString& recordId) const {
    // The slots answer without a search of the model, but only while no layout is pending: after a
    // change they may still hold the former order. The check against m_shown leaves out hidden
    // slots, whose ids are empty.
    if (const auto k = m_slotIds.indexOf(recordId); k >= 0 && k < m_shown && !m_layoutPending)
        return m_first + static_cast<int>(k);
    const int n = rowCount();
    for (int row = 0; row < n; ++row)
        if (m_model->index(row, 0).data(RecordIdRole).toString() == recordId)
            return row;
    return -1;
}

QWidget* CardListView::rowWidget(const QString& recordId) {
    flushLayout();
    const auto k = m_slotIds.indexOf(recordId);
    return k >= 0 && k < m_shown ? m_slots[k] : nullptr;
}

// Applies pending changes, finds the row in the model and scrolls until it has a slot. The widget
// returned is that slot, which a later layout may bind to another record, so callers should not
// keep it.
QWidget* CardListView::revealRow(const QString& recordId) {
    flushLayout();
    const int row = rowOf(recordId);
    if (row < 0)
        return nullptr;
    ensureRowVisible(row);
    return rowWidget(recordId);
}

QList<QWidget*> CardListView::visibleRows() {
    flushLayout();
    return m_slots.mid(0, m_shown);
}

QString CardListView::focusedRecordId() const {
    const int k = slotOf(QApplication::focusWidget());
    return k >= 0 ? m_slotIds[k] : QString();
}

// ---- model changes ---------------------------------------------------------

void CardListView::structureChanged() {
    m_empty->setVisible(rowCount() == 0);
    m_offsetsStale = true;
    m_rebindAll = true;
    scheduleLayout();
}

void CardListView::contentChanged() {
    // A change can give a row another shape, and so another height.
    m_offsetsStale = true;
    m_rebindAll = true;
    scheduleLayout();
}

// Collapses a burst of model signals into one layout: the first raises the flag and queues the
// call, the others return early. Code that needs current slots sooner calls flushLayout(), and the
// queued call then does nothing unless new changes came in.
void CardListView::scheduleLayout() {
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(this, &CardListView::flushLayout, Qt::QueuedConnection);
}

// Callbacks and focus changes during a layout can lead back here; m_inLayout keeps layoutRows()
// from running inside itself.
void CardListView::flushLayout() {
    if (m_layoutPending && !m_inLayout)
        layoutRows();
}

// ---- geometry ----------------------------------------------------------------

void CardListView::rebuildOffsets() {
    m_offsetsStale = false;
    const int n = rowCount();
    // One entry more than there are rows, and without kTop. Two rows of heights 80 and 100 give 0,
    // 82 and 184, so the height of row 1 can be read back as 184 - 82 - 2 = 100.
    m_offsets.resize(n + 1);
    int y = 0;
    for (int row = 0; row < n; ++row) {
        m_offsets[row] = y;
        y += heightOfShape(m_model->index(row, 0).data(ShapeRole).toInt(), row) + kSpacing;
    }
    m_offsets[n] = y;
}

// A known shape costs a hash lookup; a new one is measured on the record of sampleRow, which
// stands for every row of that shape. As a child of the viewport the probe inherits its font, and
// its deletion takes it out of the viewport's children again.
int CardListView::heightOfShape(int shape, int sampleRow) {
    if (const auto it = m_shapeHeights.constFind(shape); it != m_shapeHeights.cend())
        return *it;
    // Measured in a row of its own, made for this and gone again: a new shape is rare.
    // Shown off screen: a part that binding hides counts as in a shown row.
    std::unique_ptr<QWidget> probe(m_create());
    probe->setAttribute(Qt::WA_DontShowOnScreen);
    probe->setParent(viewport());
    m_bind(probe.get(), m_model->index(sampleRow, 0));
    probe->show();
    const int height = probe->sizeHint().height();
    m_shapeHeights.insert(shape, height);
    return height;
}

// The spacing behind the last row does not count: offsets 0, 82, 184 give 8 + 182 + 88 = 278.
int CardListView::contentHeight() const {
    const int n = static_cast<int>(m_offsets.size()) - 1;
    return kTop + (n > 0 ? m_offsets[n] - kSpacing : 0) + kBottom;
}

// Needs offsets that have been built, since the end entry is left out of the search; a y below the
// last row thus yields the last row. With offsets 0, 82, 184, y = 95 looks for 87 and gives row 1,
// while y = 3 looks for -5 and is clamped to row 0.
int CardListView::rowAt(int y) const {
    // The last row starting at or above y.
    const auto end = m_offsets.cend() - 1;
    const auto it = std::upper_bound(m_offsets.cbegin(), end, y - kTop);
    return std::max(0, static_cast<int>(it - m_offsets.cbegin()) - 1);
}

void CardListView::ensureRowVisible(int row) {
    flushLayout();
    if (row < 0 || row + 1 >= m_offsets.size())
        return;
    const int top = kTop + m_offsets[row];
    const int bottom = kTop + m_offsets[row + 1] - kSpacing;
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    // A row above the sight goes to the top; one below it is raised just until its bottom shows.
    // For a viewport of 300 and a row from 508 to 608 that is min(500, 310) = 310. The minimum
    // keeps the top of a row taller than the viewport in sight.
    if (top < bar->value())
        bar->setValue(top - kTop);
    else if (bottom > bar->value() + height)
        bar->setValue(std::min(top - kTop, bottom - height + kSpacing));
    // Scrolling has already laid out the rows, but a row whose height differed from the assumed
    // one asks for another pass; it is done here so that the caller finds current slots.
    flushLayout();
}

// Matches the slots to the scroll position: it works out the rows in sight, binds and places a
// slot for each, hides the rest and returns the focus to its record. The pending flag goes down
// first, so that a request made during the pass queues a new one.
void CardListView::layoutRows() {
    m_layoutPending = false;
    // Model and factory may come in either order, as setModel() and setRowFactory() each schedule
    // a layout.
    if (!m_model || !m_create || !m_bind)
        return;
    m_inLayout = true;
    if (m_offsetsStale)
        rebuildOffsets();
    const int n = rowCount();
    m_empty->setVisible(n == 0);

    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(kWheelStep);
    bar->setPageStep(height);
    // Set before the value is read, because a shorter list makes the bar clamp its value. The
    // scrollContentsBy() this can cause is ignored while m_inLayout is up.
    bar->setRange(0, std::max(0, contentHeight() - height));
    const int top = bar->value();

    // Noted before any slot changes: m_slotIds still names the old records, and hiding a focused
    // slot would pass the focus on.
    QWidget* focus = QApplication::focusWidget();
    const int focusSlot = slotOf(focus);
    const QString focusId = focusSlot >= 0 ? m_slotIds[focusSlot] : QString();
    const QString focusChild =
        focusSlot >= 0 && focus != m_slots[focusSlot] ? focus->objectName() : QString();

    const int first = n > 0 ? rowAt(top) : 0;
    // An empty list or a viewport without height gives last = first - 1, so needed is 0 and the
    // loop further down hides every slot.
    const int last = n > 0 && height > 0 ? std::min(n - 1, rowAt(top + height - 1)) : first - 1;
    const int needed = last - first + 1;
    // New slots go below the others, so the focus order stays the shown order.
    while (m_slots.size() < needed) {
        QWidget* slot = m_create();
        slot->setParent(viewport());
        m_slots.append(slot);
        m_slotIds.append(QString());
    }
    const int width = viewport()->width() - 2 * kSide;
    for (int k = 0; k < needed; ++k) {
        const int row = first + k;
        const QModelIndex index = m_model->index(row, 0);
        const QString id = index.data(RecordIdRole).toString();
        QWidget* slot = m_slots[k];
        // Scrolling within the same rows binds nothing. Once the first row changes, the records
        // shift between the slots and those slots are bound again.
        if (m_rebindAll || m_slotIds[k] != id) {
            slot->setObjectName(id);
            m_bind(slot, index);
            m_slotIds[k] = id;
        }
        if (slot->isHidden())
            slot->show();
        // A shown row knows its height better than the probe: hidden parts count in neither.
        const int height = slot->sizeHint().height();
        // Corrects the height stored for the shape and asks for another pass; this one still
        // places the rows by the old offsets. Rows of one shape must agree in height, or two in
        // sight would keep overwriting each other's entry and each pass would queue the next.
        if (height != m_offsets[row + 1] - m_offsets[row] - kSpacing) {
            m_shapeHeights.insert(index.data(ShapeRole).toInt(), height);
            m_offsetsStale = true;
        }
        slot->setGeometry(kSide, kTop + m_offsets[row] - top, width, height);
    }
    // With its id cleared, a hidden slot is bound afresh when it returns, and a lookup by object
    // name does not find it under its last record.
    for (qsizetype k = needed; k < m_slots.size(); ++k) {
        if (!m_slots[k]->isHidden())
            m_slots[k]->hide();
        m_slotIds[k].clear();
        m_slots[k]->setObjectName(QString());
    }
    m_first = first;
    m_shown = std::max(0, needed);
    m_rebindAll = false;
    if (m_offsetsStale)
        scheduleLayout();

    // If the record is still in sight, the focus follows it to its slot, into the child of the
    // same name where possible, and stays untouched if it is already there. Otherwise the view
    // takes the focus, so that the keyboard stays with the list.
    if (!focusId.isEmpty()) {
        const auto k = m_slotIds.indexOf(focusId);
        if (k >= 0 && k < m_shown) {
            QWidget* now = QApplication::focusWidget();
            if (k != focusSlot || !(now == m_slots[k] || m_slots[k]->isAncestorOf(now)))
                focusRow(m_slots[k], focusChild, false);
        } else {
            setFocus(Qt::OtherFocusReason);
        }
    }
    m_inLayout = false;
}

// ---- keyboard ----------------------------------------------------------------

int CardListView::slotOf(const QWidget* widget) const {
    if (!widget)
        return -1;
    for (int k = 0; k < m_shown; ++k)
        if (m_slots[k] == widget || m_slots[k]->isAncestorOf(widget))
            return k;
    return -1;
}

// The focus chain runs round the whole window, so the walk goes on until it is back at the row and
// keeps only the row and its descendants. isVisibleTo(row) leaves out parts that binding has
// hidden, even if the row itself is not shown yet.
QList<QWidget*> CardListView::focusTargets(QWidget* row) const {
    QList<QWidget*> targets;
    QWidget* w = row;
    do {
        if ((w == row || row->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            (w == row || w->isVisibleTo(row)))
            targets.append(w);
        w = w->nextInFocusChain();
    } while (w && w != row);
    return targets;
}

// Falls back from the named child to the first or last Tab target, and to the row itself if it has
// none. `last` serves a backward Tab, which enters a row at its end.
void CardListView::focusRow(QWidget* row, const QString& childName, bool last) {
    const QList<QWidget*> targets = focusTargets(row);
    QWidget* target = nullptr;
    if (!childName.isEmpty())
        for (QWidget* t : targets)
            if (t->objectName() == childName)
                target = t;
    if (!target && !targets.isEmpty())
        target = last ? targets.last() : targets.first();
    (target ? target : row)->setFocus(Qt::TabFocusReason);
}

// Within a row the base class moves the focus. From the row's edge target the neighbouring record
// is first scrolled into sight, so that it has a slot, and then focused. At either end of the list
// the base class lets the focus leave.
bool CardListView::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    // Hiding a focused slot during a layout can lead here; -1 prevents scrolling in the middle of
    // that pass.
    const int k = m_inLayout ? -1 : slotOf(focus);
    if (k < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QWidget*> targets = focusTargets(m_slots[k]);
    const bool atEdge = targets.isEmpty() || (next ? targets.last() : targets.first()) == focus;
    const int to = m_first + k + (next ? 1 : -1);
    if (atEdge && to >= 0 && to < rowCount()) {
        ensureRowVisible(to);
        // Scrolling may have changed m_first, so the slot is computed anew: if m_first went from 4
        // to 5, row 9 is now in slot 4.
        const int j = to - m_first;
        if (j >= 0 && j < m_shown) {
            focusRow(m_slots[j], QString(), !next);
            return true;
        }
    }
    const bool moved = QAbstractScrollArea::focusNextPrevChild(next);
    if (const int j = slotOf(QApplication::focusWidget()); j >= 0)
        ensureRowVisible(m_first + j);
    return moved;
}

// ---- events --------------------------------------------------------------------

void CardListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    scheduleLayout();
    // Laid out at once instead of from the event queue, so the rows already have the new width at
    // the next paint.
    flushLayout();
}

// The distance is not needed, as the layout places each slot from the bar's value. Bar changes
// made by layoutRows() itself are skipped, since that pass reads the value afterwards.
void CardListView::scrollContentsBy(int, int) {
    if (!m_inLayout) {
        m_layoutPending = true;
        layoutRows();
    }
}

void CardListView::showEvent(QShowEvent* event) {
    ThemeText::apply(m_empty);
    QAbstractScrollArea::showEvent(event);
    scheduleLayout();
}

void CardListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Measured heights depend on font and style, so each shape has to be measured again.
        m_shapeHeights.clear();
        structureChanged();
    }
    QAbstractScrollArea::changeEvent(event);
}

} // namespace talvorn
