// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace talvorn {

namespace {
// Filters events for the whole application so that combo boxes and spin boxes ignore the wheel
// unless they hold the focus. When such a field is polished, its focus policy is changed so that
// the wheel cannot focus it. Later wheel events over an unfocused field are withheld from it and
// offered to its parents one after another until one accepts.
bool isGuarded(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

bool holdsFocus(const QWidget* widget) {
    const QWidget* focus = QApplication::focusWidget();
    // In an editable field the focus can lie on an inner line edit, which counts as the field
    // having it.
    return focus && (focus == widget || widget->isAncestorOf(focus));
}
} // namespace

void WheelGuard::install() {
    static WheelGuard* installed = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // filter.
    if (installed || !qApp)
        return;
    installed = new WheelGuard(qApp);
    qApp->installEventFilter(installed);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && isGuarded(watched)) {
        // A wheel over the field would otherwise give it the focus first.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        // The event is only observed; the widget still has to be polished.
        return false;
    }
    if (event->type() != QEvent::Wheel || !isGuarded(watched) || holdsFocus(static_cast<QWidget*>(watched)))
        return false;
    // Handed up to the parents, as a wheel the field does not take: the
    // scroll area around it scrolls.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QPointF at = wheel->position();
    // Positions are relative to the receiver, so each step maps them: (5, 5) in a field placed at
    // (10, 40) becomes (15, 45) in its parent. The window is the last one asked.
    for (QWidget* w = static_cast<QWidget*>(watched); !w->isWindow() && w->parentWidget();) {
        at = w->mapToParent(at);
        w = w->parentWidget();
        QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                           wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(w, &passed);
        if (passed.isAccepted())
            break;
    }
    // Returning true keeps the event from the field, even when no parent accepted it.
    event->accept();
    return true;
}

} // namespace talvorn
