// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/snack_bar.h"

#include "ui/widgets/wrap_text.h"

#include <QAccessible>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

namespace talvorn {

// Shows one message per window as a label laid over its content, found again by object name.
// show() retires the bar already there, places a new one and starts a single-shot timer that
// deletes it. showWithAction() builds on show(), adds a button and places the bar a second time
// for the wider padding. An event filter on the window repeats the placing whenever the window is
// resized.
SnackBar::SnackBar(QWidget* window, const QString& text, const QColor& background) : QLabel(window) {
    setObjectName(QStringLiteral("snackBar"));
    WrapText::set(this, text);
    const QColor ground = background.isValid() ? background : QColor(0xFF323232);
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: white; border-radius: 6px;"
                                 " padding: 14px 18px; font-size: 15px; }")
                      .arg(ground.name()));
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    window->installEventFilter(this);
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& text, const QColor& background, int durationMs) {
    if (!anchor)
        return nullptr;
    QWidget* window = anchor->window();
    if (SnackBar* old = current(window)) {
        old->hide();
        // The old bar stays a child of the window until the event loop deletes it. With its name
        // cleared, current() cannot return it in place of the new one.
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto* bar = new SnackBar(window, text, background);
    // The style sheet's padding counts only once the label is polished.
    bar->ensurePolished();
    bar->place();
    // Qualified because the static show() of this class hides the inherited one.
    bar->QLabel::show();
    bar->raise();
    bar->m_timer->start(durationMs);
    QAccessibleEvent ev(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&ev);
    return bar;
}

SnackBar* SnackBar::showWithAction(QWidget* anchor, const QString& text, const QString& actionText,
                                   std::function<void()> action) {
    SnackBar* bar = show(anchor, text, {}, 2 * kDurationMs);
    if (!bar)
        return nullptr;
    bar->m_action = new QPushButton(actionText, bar);
    bar->m_action->setObjectName(QStringLiteral("snackBarAction"));
    bar->m_action->setAccessibleName(actionText);
    bar->m_action->setCursor(Qt::PointingHandCursor);
    bar->m_action->setStyleSheet(
        QStringLiteral("QPushButton { color: #FFD54F; background: transparent; border: none;"
                       " font-size: 15px; font-weight: bold; padding: 6px 10px; }"
                       "QPushButton:focus { border: 2px solid #FFD54F; border-radius: 4px; }"));
    connect(bar->m_action, &QPushButton::clicked, bar, [bar, action = std::move(action)] {
        bar->hide();
        // Deletion waits for the event loop, so the bar and the action held by this connection
        // outlive the call below.
        bar->deleteLater();
        action();
    });
    // The text keeps clear of the action.
    const int room = bar->m_action->sizeHint().width() + 18;
    // The search text must match the padding in the constructor's style sheet to the letter. For a
    // button 80 wide the right padding becomes 98: the button, 8 pixels to the bar's edge as in
    // place(), and 10 between text and button.
    bar->setStyleSheet(bar->styleSheet().replace(QStringLiteral("padding: 14px 18px;"),
                                                 QStringLiteral("padding: 14px %1px 14px 18px;").arg(room)));
    bar->ensurePolished();
    bar->place();
    // The bar is already visible, and a child added to a visible parent stays hidden until shown.
    bar->m_action->show();
    return bar;
}

SnackBar* SnackBar::current(const QWidget* anyWidgetOfWindow) {
    if (!anyWidgetOfWindow)
        return nullptr;
    return anyWidgetOfWindow->window()->findChild<SnackBar*>(QStringLiteral("snackBar"),
                                                             Qt::FindDirectChildrenOnly);
}

void SnackBar::place() {
    QWidget* w = parentWidget();
    const int width = qMin(w->width() - 32, 640);
    // heightForWidth gives -1 for a label that does not wrap; the size hint then decides.
    const int height = qMax(heightForWidth(width), sizeHint().height());
    // In a window of 1000 by 700 a bar 50 high is 640 wide and sits at x 180, y 626.
    setGeometry((w->width() - width) / 2, w->height() - height - 24, width, height);
    if (m_action) {
        const QSize size = m_action->sizeHint();
        m_action->setGeometry(width - size.width() - 8, (height - size.height()) / 2, size.width(),
                              size.height());
    }
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void SnackBar::mousePressEvent(QMouseEvent*) {
    // Hiding is enough, as the timer runs on and deletes the bar when it ends.
    hide();
}

} // namespace talvorn
