// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/overview_title_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <mutex>

namespace talvorn {

namespace {

// A pressable title reads as a button with a press action, a plain one as the
// plain area it looks like.
class TitleAccessible : public QAccessibleWidget {
public:
    // The role given to the base class is just a start value; role() overrides it, so the answer
    // follows the title's current state.
    explicit TitleAccessible(OverviewTitleButton* title) : QAccessibleWidget(title, QAccessible::Client) {}

    // The cast holds because the constructor accepts no other widget type.
    OverviewTitleButton* title() const { return static_cast<OverviewTitleButton*>(widget()); }

    QAccessible::Role role() const override {
        return title()->isPressable() ? QAccessible::Button : QAccessible::Client;
    }
    QStringList actionNames() const override {
        if (!title()->isPressable())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // Checks the state again, since a client may still hold an action name it read while the title
    // was pressable.
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && title()->isPressable() && title()->isEnabled())
            title()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks the installed factories by meta-object class name, which includes the namespace. Null
// leaves other objects to the other factories.
QAccessibleInterface* titleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("talvorn::OverviewTitleButton") && object && object->isWidgetType())
        return new TitleAccessible(static_cast<OverviewTitleButton*>(object));
    return nullptr;
}

} // namespace

// The factory list belongs to the whole process, so the first title installs the factory and later
// ones skip it. The setPressable(false) call brings focus policy and cursor in line with the
// field's default.
OverviewTitleButton::OverviewTitleButton(QWidget* parent) : QAbstractButton(parent) {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(titleFactory); });
    setPressable(false);
}

// Changing the focus policy does not take away focus a widget already has. A title that turns
// plain while focused must therefore drop it explicitly, or it would go on receiving keys.
void OverviewTitleButton::setPressable(bool pressable) {
    m_pressable = pressable;
    setFocusPolicy(pressable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!pressable && hasFocus())
        clearFocus();
    update();
}

// The base class ignores mouse presses for which this returns false, so a plain title never goes
// down. click() does not pass through here, which is why the key handler and the accessible action
// test the state themselves.
bool OverviewTitleButton::hitButton(const QPoint& pos) const {
    return m_pressable && QAbstractButton::hitButton(pos);
}

void OverviewTitleButton::paintEvent(QPaintEvent*) {
    if (!m_pressable)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A white veil over what lies behind: alpha 30 of 255 (about 12 %) while down, 14 (about 5 %)
    // under the mouse.
    if (isDown() || underMouse()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        p.fillPath(path, QColor(255, 255, 255, isDown() ? 30 : 14));
    }
    if (hasFocus()) {
        // The 2 pixel pen is centred on the outline, so the inset of 1 keeps the ring inside the
        // widget.
        p.setPen(QPen(QColor(0xFFE74C3C), 2, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// Adds Return and Enter to the keys the base class handles. The event stays accepted, so it does
// not travel on to a parent.
void OverviewTitleButton::keyPressEvent(QKeyEvent* event) {
    if (m_pressable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The hover veil depends on underMouse(), so entering and leaving each ask for a repaint.
void OverviewTitleButton::enterEvent(QEnterEvent* event) {
    update();
    QAbstractButton::enterEvent(event);
}

void OverviewTitleButton::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace talvorn
