// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/card_list.h"

#include "ui/widgets/theme_text.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

// Lays two alternating contents over one another: a body that stacks the row widgets above a
// stretch, and a label in the viewport for the empty list. setRows() swaps the whole set of rows,
// shows the content that applies and restores the keyboard focus by object name.
CardList::CardList(const QString& emptyText, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("cardListBody"));
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(10, 8, 10, 88);
    m_layout->setSpacing(2);
    m_layout->addStretch(1);
    setWidget(m_body);
    // setWidget turns background filling on; the page shows through instead.
    m_body->setAutoFillBackground(false);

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

void CardList::showEvent(QShowEvent* event) {
    ThemeText::apply(m_empty);
    QScrollArea::showEvent(event);
}

void CardList::setEmptyText(const QString& text) {
    m_empty->setText(text);
}

void CardList::setRows(const QList<QWidget*>& rows) {
    // Rows are rebuilt on every change: keep the keyboard focus on the same row
    // (rows are named after their record) and the same control in it.
    QString focusedRow;
    QString focusedChild;
    // Has to run before the old rows are hidden, because hiding a focused widget moves the focus
    // elsewhere.
    for (QWidget* row : std::as_const(m_rows)) {
        QWidget* f = QApplication::focusWidget();
        if (f && (f == row || row->isAncestorOf(f))) {
            focusedRow = row->objectName();
            focusedChild = f == row ? QString() : f->objectName();
        }
    }
    // The old rows live on, hidden, until the event loop deletes them, so a signal from one of
    // them may lead here. `rows` must hold new widgets: an old one would be deleted too.
    for (QWidget* old : std::as_const(m_rows)) {
        m_layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_rows = rows;
    int at = 0;
    // Counting from index 0 keeps the stretch last, which holds a few rows at the top.
    for (QWidget* row : rows)
        m_layout->insertWidget(at++, row);
    m_empty->setVisible(rows.isEmpty());
    m_body->setVisible(!rows.isEmpty());
    if (focusedRow.isEmpty())
        return;
    for (QWidget* row : rows) {
        if (row->objectName() != focusedRow)
            continue;
        // An empty name means the row itself had the focus, or a child without an object name;
        // both lead back to the row.
        QWidget* target = focusedChild.isEmpty() ? row : row->findChild<QWidget*>(focusedChild);
        if (target && target->isEnabled())
            target->setFocus();
        else
            row->setFocus();
    }
}

bool CardList::isShowingEmptyText() const {
    return m_rows.isEmpty();
}

} // namespace talvorn
