// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/overlay_dialog.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/wrap_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace talvorn {

namespace {

// Lays a modal card over its window as a child widget. The constructor builds the title row, the
// scrolling content and the action row; open() remembers the focus, sizes the card and shows it;
// done() ends it once, gives the focus back, emits finished() and schedules the deletion. exec()
// turns that pair into a coroutine whose answer is kept outside the dialog. Geometry is set in
// fitToWindow() alone, which runs again when the window or the content changes.
QAccessibleInterface* dialogFactory(const QString& className, QObject* object) {
    // The name must be the full one with its namespace. Null leaves other objects to Qt's
    // remaining factories.
    if (className == QLatin1String("talvorn::OverlayDialog") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

// A scroll area that asks for the whole height of its content; the card
// limits it to the window and the rest scrolls.
class FitScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget())
            return QScrollArea::sizeHint();
        // The minimum width counts because fitToWindow() puts the wanted content width there;
        // wrapped text is then measured at that width. Content 400 wide and 200 high with a 14
        // pixel bar asks for 414 by 202.
        const int w = qMax(widget()->minimumWidth(), widget()->sizeHint().width());
        const int h =
            widget()->hasHeightForWidth() ? widget()->heightForWidth(w) : widget()->sizeHint().height();
        return QSize(w + verticalScrollBar()->sizeHint().width(), h + 2);
    }
    // A small minimum lets the card squeeze this area below its content, which then scrolls.
    QSize minimumSizeHint() const override { return QSize(120, 60); }
};

void installAccessibleFactory() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(dialogFactory); });
}

} // namespace

// The parent is the anchor's top-level window, so the barrier covers all of it whichever widget
// asked. Without an anchor there is no parent, and open() shows nothing.
OverlayDialog::OverlayDialog(QWidget* anchor) : QWidget(anchor ? anchor->window() : nullptr) {
    installAccessibleFactory();
    setObjectName(QStringLiteral("overlayDialog"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide keeps the dialog from appearing together with its parent before open().
    hide();

    const ThemeColors c = AppThemes::of(this);
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    m_card->setStyleSheet(
        QStringLiteral("#dialogCard { background: %1; border-radius: 16px; }").arg(c.raised.name()));
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(24, 22, 24, 16);
    cardLayout->setSpacing(14);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    m_titleIcon = new IconGlyph(QString(), 26, {}, m_card);
    m_titleIcon->hide();
    m_title = new QLabel(m_card);
    m_title->setWordWrap(true);
    QFont tf = m_title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    m_title->setFont(tf);
    titleRow->addWidget(m_titleIcon, 0, Qt::AlignTop);
    titleRow->addWidget(m_title, 1);
    cardLayout->addLayout(titleRow);

    m_scroll = new FitScrollArea(m_card);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the viewport, so only its height can need scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_contentWidget = new QWidget;
    m_content = new QVBoxLayout(m_contentWidget);
    m_content->setContentsMargins(0, 0, 4, 0);
    m_content->setSpacing(10);
    m_scroll->setWidget(m_contentWidget);
    // setWidget turns background filling on; the card shows through instead.
    m_contentWidget->setAutoFillBackground(false);
    cardLayout->addWidget(m_scroll, 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    // The leading stretch pushes the buttons to the right edge.
    m_actions->addStretch(1);
    cardLayout->addLayout(m_actions);

    if (parentWidget())
        parentWidget()->installEventFilter(this);
    // Content that grows while open (a message under a field) makes the card
    // grow too, rather than hide behind a scroll bar.
    m_contentWidget->installEventFilter(this);
}

OverlayDialog::~OverlayDialog() {
    // A waiting caller must not hang when the window goes away under the dialog.
    if (!m_finished) {
        // Set before the signal, so a handler that calls done() returns at once.
        m_finished = true;
        Q_EMIT finished(Rejected);
    }
}

void OverlayDialog::setTitle(const QString& title, const QString& iconName, const QColor& iconColor) {
    // Kept apart from the label, whose text is set through WrapText; title() answers with exactly
    // what was passed.
    m_titleText = title;
    WrapText::set(m_title, title);
    setAccessibleName(title);
    m_titleIcon->setVisible(!iconName.isEmpty());
    m_titleIcon->setIconName(iconName);
    m_titleIcon->setColor(iconColor);
}

QString OverlayDialog::title() const {
    return m_titleText;
}

void OverlayDialog::setContentWidth(int width) {
    m_contentWidth = width;
    fitToWindow();
}

QPushButton* OverlayDialog::addAction(const QString& text, ActionStyle style, const QColor& color,
                                      int result) {
    const ThemeColors c = AppThemes::of(this);
    // A literal "&" ("Reaktivieren & ETB leeren") is no shortcut marker here.
    QString shown = text;
    // replace() changes the copy only: "A & B" is passed to the button as "A && B" and drawn as "A
    // & B".
    auto* b = new QPushButton(shown.replace(QLatin1Char('&'), QStringLiteral("&&")), m_card);
    // action() finds the button by this name, so it keeps the text without doubled ampersands.
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    // An auto-default button could become the default of a surrounding QDialog; here
    // m_defaultAction plays that part.
    b->setAutoDefault(false);
    const QColor hover = c.dark ? QColor(0xFF4A4A4A) : QColor(0xFFEEEEEE);
    // Colours chosen by a screen keep their hue, shaded where they would not read.
    if (style == ActionStyle::Filled) {
        // An invalid colour, the default argument, stands for the theme's primary. The text is
        // white, so the ground is checked against white.
        const QColor ground = AppThemes::readable(color.isValid() ? color : c.primary, Qt::white);
        // The transparent border already takes the 2 pixels of the focus border, so the text does
        // not shift when focus arrives.
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; "
                                        "border: 2px solid transparent;"
                                        " border-radius: 18px; padding: 7px 16px; }"
                                        "QPushButton:hover { background: %2; }"
                                        "QPushButton:focus { border: 2px solid %3; }"
                                        "QPushButton:disabled { background: #9e9e9e; }")
                             .arg(ground.name(), ground.darker(112).name(),
                                  c.dark ? QStringLiteral("white") : QStringLiteral("black")));
    } else {
        // Checked against the hover ground, the one colour this style paints behind its text.
        const QColor tint = AppThemes::readable(color.isValid() ? color : c.primary, hover);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent;"
                           " border-radius: 18px; padding: 7px 12px; }"
                           "QPushButton:hover { background: %2; }"
                           "QPushButton:focus { border: 2px solid %1; }")
                .arg(tint.name(QColor::HexArgb), hover.name()));
    }
    m_actions->addWidget(b);
    // With a negative result the button is left unconnected: the caller handles the click and the
    // dialog stays open.
    if (result >= 0)
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
}

QPushButton* OverlayDialog::action(const QString& text) const {
    // Action buttons are direct children of the card; buttons inside the content lie deeper and
    // are not found.
    for (auto* b : m_card->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->accessibleName() == text)
            return b;
    return nullptr;
}

void OverlayDialog::open() {
    if (!parentWidget())
        return;
    // Taken before the focus moves, for done() to restore. The QPointer becomes null if that
    // widget is destroyed meanwhile.
    m_previousFocus = QApplication::focusWidget();
    ThemeText::apply(this);
    fitToWindow();
    raise();
    show();
    QWidget* first = m_initialFocus;
    // Without a requested widget, or when it has been destroyed, the first step of the Tab order
    // is used.
    if (!first) {
        const QList<QWidget*> chain = focusChain();
        if (!chain.isEmpty())
            first = chain.first();
    }
    if (first)
        first->setFocus(Qt::PopupFocusReason);
    QAccessibleEvent ev(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&ev);
}

void OverlayDialog::done(int result) {
    if (m_finished)
        return;
    // Raised before anything else, so a second click or a nested done() cannot emit finished()
    // twice. The destructor reads it too and then stays silent.
    m_finished = true;
    // Hiding comes before the focus is given back: Qt moves the focus away from a hidden widget by
    // itself, and the setFocus() below has to come after that.
    hide();
    if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus();
    QAccessibleEvent ev(this, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&ev);
    Q_EMIT finished(result);
    // Deferred because done() can run inside the click handler of one of the dialog's own buttons.
    deleteLater();
}

namespace {
// The answer lives beside the dialog and the caller's resume is queued on the
// application: qCoro(dialog, &finished) queues it on the dialog, and a dialog
// destroyed while open (its window closed) drops that event, so its caller
// would stay suspended for good and never unwind.
struct DialogEnd {
    std::optional<int> result;
    std::coroutine_handle<> caller;
};

// A plain pointer: the frame's own shared pointer keeps the end alive while it waits.
struct DialogEndAwaiter {
    DialogEnd* end;
    // True if the dialog ended before the wait began; the caller then goes on without being
    // suspended.
    bool await_ready() const noexcept { return end->result.has_value(); }
    void await_suspend(std::coroutine_handle<> caller) noexcept { end->caller = caller; }
    int await_resume() const { return end->result.value_or(int(OverlayDialog::Rejected)); }
};
} // namespace

QCoro::Task<int> OverlayDialog::exec() {
    // Shared by the coroutine frame, the connection and the queued call, so it outlives whichever
    // of them goes first.
    auto end = std::make_shared<DialogEnd>();
    // Connected before open(), so no answer is missed. With the application as receiver it also
    // hears the signal sent by the destructor.
    connect(this, &OverlayDialog::finished, QCoreApplication::instance(), [end](int result) {
        if (end->result)
            return;
        end->result = result;
        // Queued, as before: the dialog's own finished handlers run first.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [end] {
                // The handle is null if the caller never had to suspend. It is cleared before
                // resume(), so it cannot be resumed twice, and this lambda's own reference keeps
                // the end alive meanwhile.
                if (end->caller)
                    std::exchange(end->caller, {}).resume();
            },
            Qt::QueuedConnection);
    });
    open();
    // The dialog may already be deleted when this returns, so nothing after it touches a member.
    const int result = co_await DialogEndAwaiter{end.get()};
    co_return result;
}

QList<OverlayDialog*> OverlayDialog::openDialogs(const QWidget* anyWidgetOfWindow) {
    QList<OverlayDialog*> out;
    if (!anyWidgetOfWindow)
        return out;
    // Dialogs are direct children of the window, and raise() moves a widget to the end of its
    // parent's children, which gives the order from bottom to top.
    for (auto* d : anyWidgetOfWindow->window()->findChildren<OverlayDialog*>(Qt::FindDirectChildrenOnly))
        if (!d->isFinished() && d->isVisible())
            out.append(d);
    return out;
}

void OverlayDialog::fitToWindow() {
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // At least 24 pixels stay free on each side while the window is large enough: 800 by 600
    // allows a card of 752 by 552. The floors of 240 and 160 win in a tiny window.
    const int maxW = qMax(240, width() - 48);
    const int maxH = qMax(160, height() - 48);
    // The 48 here are the card layout's left and right margins of 24 each, not the gap to the
    // window.
    const int margins = 48 + m_scroll->verticalScrollBar()->sizeHint().width();
    // A content hint of 700 is cut to 560 and one of 100 raised to 280; a fixed width skips these
    // bounds.
    const int wanted =
        m_contentWidth > 0 ? m_contentWidth : qBound(280, m_contentWidget->sizeHint().width(), 560);
    // In a window 400 wide with a 14 pixel bar, maxW is 352 and margins 62, so a wanted 560
    // becomes 290.
    m_contentWidget->setMinimumWidth(qMax(120, qMin(wanted, maxW - margins)));
    // The new width changes the height the text needs. Without renewing the layout here,
    // sizeHint() below could answer with the old size.
    m_scroll->updateGeometry();
    m_card->layout()->invalidate();
    m_card->layout()->activate();
    const QSize hint = m_card->sizeHint();
    // Excess height is cut and the scroll area takes the loss. A card 622 wide in a window of 800
    // starts at x = 89.
    const QSize card(qMin(hint.width(), maxW), qMin(hint.height(), maxH));
    m_card->setGeometry(QRect(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card));
}

QList<QWidget*> OverlayDialog::focusChain() const {
    QList<QWidget*> chain;
    for (QWidget* w : m_card->findChildren<QWidget*>()) {
        // A part that passes its focus on (a date field's text) is reached through its owner;
        // as a step of its own it would hold Tab in place.
        if (w->isVisibleTo(m_card) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            chain.append(w);
    }
    // Follow the window's tab order, restricted to the card.
    QList<QWidget*> ordered;
    QWidget* start = chain.isEmpty() ? nullptr : chain.first();
    QWidget* w = start;
    // Walks the window's focus ring once from the first candidate, ending back at the start or as
    // soon as all are found. Candidates A, C, B in a ring A, B, C come out as A, B, C.
    while (w) {
        if (chain.contains(w) && !ordered.contains(w))
            ordered.append(w);
        w = w->nextInFocusChain();
        if (w == start || ordered.size() == chain.size())
            break;
    }
    // Candidates the walk did not reach go last rather than being lost to Tab.
    for (QWidget* rest : chain)
        if (!ordered.contains(rest))
            ordered.append(rest);
    return ordered;
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    const QList<QWidget*> chain = focusChain();
    // True although nothing moved: the key counts as used, so the focus cannot leave for the
    // widgets behind the barrier.
    if (chain.isEmpty())
        return true;
    const int at = chain.indexOf(QApplication::focusWidget());
    int target = next ? at + 1 : at - 1;
    // Focus outside the chain gives index -1: Tab then enters at the first step, Shift+Tab at the
    // last.
    if (at < 0)
        target = next ? 0 : static_cast<int>(chain.size()) - 1;
    // Wraps at both ends; with three steps, 3 becomes 0 and -1 becomes 2.
    target = (target + static_cast<int>(chain.size())) % static_cast<int>(chain.size());
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    // Card shadow.
    p.setRenderHint(QPainter::Antialiasing);
    // Six faint shapes overlap, so the shadow is darkest near the card. They sit lower than the
    // card: the widest reaches 4 pixels above it and 9 below.
    for (int i = 6; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(m_card->geometry()).adjusted(-i, -i + 2, i, i + 3), 16 + i, 16 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 12));
    }
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    // A click on the barrier beside the card.
    if (!m_card->geometry().contains(event->position().toPoint()) && m_dismissible)
        done(Rejected);
    // Accepted in every case, also for a press on the card itself; an ignored press would travel
    // on to the window.
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible)
            done(Rejected);
        // Used up even when the dialog may not be dismissed, so Escape does not act on the window
        // behind.
        event->accept();
        return;
    }
    // Enter that no field took.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_defaultAction && m_defaultAction->isEnabled()) {
        m_defaultAction->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    // A hidden dialog skips this; showEvent() catches up with the window's size.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        fitToWindow();
    // The filter sees the request before the content has handled it, so the refit is queued until
    // after that. The dialog may be hidden by then, hence the second visibility test.
    if (watched == m_contentWidget && event->type() == QEvent::LayoutRequest && isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    fitToWindow();
            },
            Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitToWindow();
}

} // namespace talvorn
