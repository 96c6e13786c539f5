// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/segmented_control.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <mutex>

namespace talvorn {

// A segment: a class of its own, so that it gets its own accessible interface.
class SegmentButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

namespace {

// One of exclusive choices: a radio button for assistive technology, not a
// check box, chosen by its press action.
class SegmentAccessible : public QAccessibleWidget {
public:
    // Shows a row of checkable buttons as one exclusive choice and presents each to assistive
    // technology as a radio button. However a button comes to be checked, the group's idToggled
    // signal leads to setCurrentIndex, which records the index, restyles the row and emits
    // currentChanged. m_segments and m_icons run in parallel, and a segment's position in them is
    // also its id in the group, so all three must grow together.
    explicit SegmentAccessible(QPushButton* b) : QAccessibleWidget(b, QAccessible::RadioButton) {}
    // The cast holds because segmentFactory creates this interface for SegmentButton objects only.
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        // QAccessibleWidget knows nothing of a button's label, so the label serves as the name
        // unless an accessible name was set.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()}; }
    void doAction(const QString& actionName) override {
        // Checks instead of toggling, so pressing the segment already chosen changes nothing.
        if (actionName == pressAction() && button()->isEnabled())
            button()->setChecked(true);
    }
};

// The class name comes from the meta-object, namespace included: SegmentButton needs its Q_OBJECT,
// and renaming it or the namespace means changing the string here. Null leaves the object to Qt's
// other factories.
QAccessibleInterface* segmentFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("talvorn::SegmentButton") && object && object->isWidgetType())
        return new SegmentAccessible(static_cast<QPushButton*>(object));
    return nullptr;
}
} // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    static std::once_flag once;
    // Accessible factories are global to the process, so one installation serves every control.
    std::call_once(once, [] { QAccessible::installFactory(segmentFactory); });
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // Toggled, not clicked: a screen reader's "Toggle" action checks the segment
    // without a click, and must choose it all the same.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            setCurrentIndex(id);
    });
}

int SegmentedControl::addSegment(const QString& label, const QString& iconName) {
    const int index = count();
    auto* b = new SegmentButton(label, this);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setMinimumHeight(38);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_group->addButton(b, index);
    m_layout->addWidget(b);
    m_segments.append(b);
    m_icons.append(iconName);
    if (m_current < 0) {
        // Set before the button is checked: the toggle then reaches setCurrentIndex(0) with
        // nothing left to change, and no currentChanged goes out for the initial selection.
        m_current = 0;
        b->setChecked(true);
    }
    // The whole row, not just the new button, because the segment that was last until now loses
    // its rounded right end.
    restyle();
    return index;
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count())
        return;
    // Checking a button re-enters this method through idToggled. Going from 0 to 2, the inner call
    // finds the button already checked, stores 2, restyles and emits; the outer call then sees
    // index == m_current and returns, so the signal goes out once. Choosing the current index
    // again emits nothing.
    m_segments[index]->setChecked(true);
    if (index == m_current)
        return;
    m_current = index;
    restyle();
    Q_EMIT currentChanged(index);
}

void SegmentedControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Icons and style sheets have the theme's colours written into them, so they must be built
    // anew.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void SegmentedControl::showEvent(QShowEvent* event) {
    restyle();
    QWidget::showEvent(event);
}

void SegmentedControl::restyle() {
    const ThemeColors c = AppThemes::of(this);
    const QColor selectedBg = c.dark ? QColor(0xFF5C2B26) : QColor(0xFFFADBD8);
    const QColor selectedText = c.dark ? QColor(0xFFFFDAD6) : QColor(0xFF7A1F16);
    for (int i = 0; i < count(); ++i) {
        QPushButton* b = m_segments[i];
        const bool selected = i == m_current;
        const QColor fg = selected ? selectedText : c.text;
        // The check mark replaces the icon of the selected segment; a segment added without an
        // icon gets no check mark either.
        b->setIcon(m_icons[i].isEmpty()
                       ? QIcon()
                       : MaterialIcon::icon(selected ? QStringLiteral("check") : m_icons[i], fg, 18));
        b->setIconSize(QSize(18, 18));
        // Only the outer ends are rounded, and only the first segment draws a left border, so that
        // neighbours do not double the line between them. Of three segments, index 0 is round on
        // the left, index 2 on the right and index 1 on neither side; a single segment is round on
        // both.
        const QString left = i == 0 ? QStringLiteral("19px") : QStringLiteral("0px");
        const QString right = i == count() - 1 ? QStringLiteral("19px") : QStringLiteral("0px");
        b->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: %2; border: 1px solid %3;"
                " border-left-width: %4; border-top-left-radius: %5; border-bottom-left-radius: %5;"
                " border-top-right-radius: %6; border-bottom-right-radius: %6;"
                " padding: 6px 14px; font-weight: %7; }"
                "QPushButton:focus { border: 2px solid %8; }")
                .arg(selected ? selectedBg.name() : QStringLiteral("transparent"), fg.name(QColor::HexArgb),
                     c.dark ? QStringLiteral("#8a8a8a") : QStringLiteral("#9e9e9e"),
                     i == 0 ? QStringLiteral("1px") : QStringLiteral("0px"), left, right,
                     selected ? QStringLiteral("bold") : QStringLiteral("normal"), c.primary.name()));
    }
}

} // namespace talvorn

#include "segmented_control.moc"
