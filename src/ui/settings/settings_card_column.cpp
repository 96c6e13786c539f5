// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settings_card_column.h"

#include "ui/settings/settings_card.h"
#include "ui/theme/app_themes.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Stacks the cards and works out where a dragged one would land. It does not reorder them on a
// drop: it emits dropped with the id and the new index, and the order changes when setCards is
// called. During a drag, gapY turns the pointer's height into m_indicatorY, which paintEvent draws
// as a line; -1 means no line.
const int kGap = 10;
}

SettingsCardColumn::SettingsCardColumn(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 24);
    m_layout->setSpacing(kGap);
    // The stretch stays the last item, since setCards inserts before it, and keeps the cards at
    // the top.
    m_layout->addStretch(1);
}

void SettingsCardColumn::setCards(const QList<SettingsCard*>& cards) {
    for (SettingsCard* card : m_cards)
        m_layout->removeWidget(card);
    m_cards = cards;
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setParent(this);
        m_layout->insertWidget(i, m_cards[i]);
        m_cards[i]->show();
    }
    // Tab follows the order on screen.
    for (int i = 1; i < m_cards.size(); ++i)
        setTabOrder(m_cards[i - 1]->head(), m_cards[i]->head());
}

// An empty result means "not ours": the data has another format or names no card of this column.
// The drag handlers then leave the event unaccepted.
QString SettingsCardColumn::draggedId(const QDropEvent* event) const {
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasFormat(SettingsCardHead::kMimeType))
        return {};
    const QString id = QString::fromUtf8(mime->data(SettingsCardHead::kMimeType));
    for (const SettingsCard* card : m_cards)
        if (card->id() == id)
            return id;
    return {};
}

// Counts places in the list without the dragged card. With A, B and C centred at 50, 150 and 250,
// dragging A to 200 skips A, passes B and stops at C: index 1, giving B, A, C.
int SettingsCardColumn::dropIndex(const QString& draggedId, int y) const {
    int index = 0;
    for (const SettingsCard* card : m_cards) {
        if (card->id() == draggedId)
            continue;
        if (y < card->geometry().center().y())
            break;
        ++index;
    }
    return index;
}

int SettingsCardColumn::gapY(const QString& draggedId, int y) const {
    const int index = dropIndex(draggedId, y);
    QList<const SettingsCard*> others;
    for (const SettingsCard* card : m_cards)
        if (card->id() != draggedId)
            others.append(card);
    if (others.isEmpty())
        return m_layout->contentsMargins().top();
    // A card whose top is at 110 puts the line at 105, the middle of the gap of 10 above it.
    if (index < others.size())
        return others[index]->geometry().top() - kGap / 2;
    return others.last()->geometry().bottom() + kGap / 2;
}

void SettingsCardColumn::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedId(event).isEmpty())
        return;
    event->acceptProposedAction();
}

void SettingsCardColumn::dragMoveEvent(QDragMoveEvent* event) {
    const QString id = draggedId(event);
    if (id.isEmpty())
        return;
    event->acceptProposedAction();
    const int y = event->position().toPoint().y();
    m_indicatorY = gapY(id, y);
    update();
    // Near the edge of the visible part the list scrolls along.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // Keeps 48 pixels above and below the pointer in view; the loop ends at the nearest
            // scroll area.
            area->ensureVisible(event->position().toPoint().x(), y, 0, 48);
            break;
        }
}

void SettingsCardColumn::dragLeaveEvent(QDragLeaveEvent*) {
    m_indicatorY = -1;
    update();
}

void SettingsCardColumn::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the line is cleared here too, before any return.
    m_indicatorY = -1;
    update();
    const QString id = draggedId(event);
    if (id.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT dropped(id, dropIndex(id, event->position().toPoint().y()));
}

void SettingsCardColumn::paintEvent(QPaintEvent*) {
    if (m_indicatorY < 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QMargins m = m_layout->contentsMargins();
    p.setPen(QPen(AppThemes::of(this).primary, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m.left(), m_indicatorY, width() - m.right(), m_indicatorY);
}

} // namespace talvorn
