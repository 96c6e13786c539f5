// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/segmented_control.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace talvorn {

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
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
    auto* b = new QPushButton(label, this);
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
        m_current = 0;
        b->setChecked(true);
    }
    restyle();
    return index;
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count())
        return;
    m_segments[index]->setChecked(true);
    if (index == m_current)
        return;
    m_current = index;
    restyle();
    Q_EMIT currentChanged(index);
}

void SegmentedControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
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
        b->setIcon(m_icons[i].isEmpty()
                       ? QIcon()
                       : MaterialIcon::icon(selected ? QStringLiteral("check") : m_icons[i], fg, 18));
        b->setIconSize(QSize(18, 18));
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
