// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/page_stack.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/screen_title_bar.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

namespace talvorn {

namespace {
// Runs a QStackedWidget as a stack whose highest index is the top page. push() adds a page with up
// to two ways back, a title bar button and Alt+Left, both ending in popPage(); Escape arrives
// through keyPressEvent(). Pages leave through pop() or replace() and are deleted later, as the
// call may come from their own button.
const char* const kBackText = "Zurück";
}

PageStack::PageStack(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("pageStack"));
}

PageStack* PageStack::withRoot(QWidget* root, QWidget* parent) {
    auto* stack = new PageStack(parent);
    stack->addWidget(root);
    return stack;
}

PageStack* PageStack::of(const QWidget* widget) {
    // The search starts at the parent, so a stack passed in finds the one around it, not itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<PageStack*>(w))
            return stack;
    }
    return nullptr;
}

void PageStack::push(QWidget* page) {
    addWidget(page);
    if (auto* bar = page->findChild<ScreenTitleBar*>()) {
        auto* back = new IconButton(QStringLiteral("arrow_back"), QString::fromUtf8(kBackText), bar);
        back->setObjectName(QStringLiteral("backButton"));
        back->setIconColor(AppThemes::of(bar).appBarText);
        bar->addLeading(back);
        connect(back, &QAbstractButton::clicked, this, [this, page] { popPage(page); });
    }
    // Alt+Left goes back as in every browser-like page flow.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), page);
    // Limits the shortcut to the page that holds the focus; pages further down carry the same
    // keys.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, page] { popPage(page); });
    setCurrentWidget(page);
    page->setFocus();
    Q_EMIT pageChanged(page);
}

void PageStack::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && count() > 1) {
        // The page's own back button, where it has one: a page may hold it back
        // (hidden or disabled) while its work is under way.
        auto* back = currentWidget()->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        // A hidden or disabled back button makes Escape do nothing, yet the key is still used up.
        if (!back)
            pop();
        else if (back->isVisibleTo(currentWidget()) && back->isEnabled())
            back->click();
        event->accept();
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

void PageStack::pop() {
    if (count() <= 1)
        return;
    QWidget* top = widget(count() - 1);
    removeWidget(top);
    top->hide();
    top->deleteLater();
    // The count has already shrunk: of three pages, index 1 becomes current.
    setCurrentIndex(count() - 1);
    if (currentWidget())
        currentWidget()->setFocus();
    Q_EMIT pageChanged(currentWidget());
}

void PageStack::replace(QWidget* old, QWidget* page) {
    if (count() <= 1 || widget(count() - 1) != old) {
        page->deleteLater();
        return;
    }
    // Not done through pop(), which would focus and announce the page beneath in between.
    removeWidget(old);
    old->hide();
    old->deleteLater();
    push(page);
}

void PageStack::popPage(QWidget* page) {
    // The pointer is only compared, so a page already deleted does no harm.
    if (count() > 1 && widget(count() - 1) == page)
        pop();
}

} // namespace talvorn
