// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/enter_activation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace talvorn {

void EnterActivation::install() {
    static EnterActivation* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new EnterActivation(qApp);
    qApp->installEventFilter(installed);
}

bool EnterActivation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Only the button that holds its window's focus: a key that a field let
    // pass on to its parents must not press a button around it.
    if (!button || button->window()->focusWidget() != button || !button->isEnabled() || !button->isVisible())
        return false;
    button->animateClick();
    return true;
}

} // namespace talvorn
