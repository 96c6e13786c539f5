// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/timeline_panel.h"

#include "ui/widgets/icon_button.h"
#include "ui/widgets/timeline_delegate.h"
#include "ui/widgets/timeline_model.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace talvorn {

// Stacks a scrolling log over an input line and passes the typed text on. Enter and the send
// button lead to the same signal, which carries the raw text; nothing here trims, checks or clears
// it, so that is up to the receiver. Entries go straight to the model, and they do not scroll the
// list by themselves: call scrollToBottom() after setting them.
TimelinePanel::TimelinePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timelinePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_model = new TimelineModel(QStringLiteral("dd.MM.yyyy - HH:mm:ss"), this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("timeline"));
    m_list->setAccessibleName(QStringLiteral("Einsatztagebuch"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TimelineDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Per pixel, so that animating the scroll bar's value glides; per item, the value would count
    // rows and the list would jump.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    // Wrapped entries differ in height, so one entry's size must not be reused for the others.
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_list, 1);

    auto* inputRow = new QWidget(this);
    inputRow->setObjectName(QStringLiteral("logInputRow"));
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(12, 8, 8, 10);
    row->setSpacing(6);
    m_input = new QLineEdit(inputRow);
    m_input->setObjectName(QStringLiteral("logInput"));
    m_input->setPlaceholderText(QStringLiteral("Lagemeldung..."));
    m_input->setAccessibleName(QStringLiteral("Lagemeldung"));
    m_input->setMinimumHeight(40);
    m_send = new IconButton(QStringLiteral("send"), QStringLiteral("Senden"), inputRow);
    m_send->setObjectName(QStringLiteral("sendLog"));
    row->addWidget(m_input, 1);
    row->addWidget(m_send);
    column->addWidget(inputRow);

    connect(m_input, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_input->text()); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { Q_EMIT submitted(m_input->text()); });

    m_scroll = new QPropertyAnimation(m_list->verticalScrollBar(), "value", this);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
}

void TimelinePanel::setEntries(const QList<TimelineEntry>& entries) {
    m_model->setEntries(entries);
}

void TimelinePanel::scrollToBottom() {
    // Rows added in this turn are laid out by the next one.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = m_list->verticalScrollBar();
        // Forces the layout now, so that maximum() below already covers the new rows.
        m_list->doItemsLayout();
        // A call during a running glide starts over from where the bar stands: at 200 with a
        // maximum of 1000 it runs from 200 to 1000, again over the full kScrollMs.
        m_scroll->stop();
        m_scroll->setStartValue(bar->value());
        m_scroll->setEndValue(bar->maximum());
        m_scroll->start();
    });
}

} // namespace talvorn
