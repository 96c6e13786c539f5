// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/icon_button.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QEvent>
#include <QPainter>

namespace talvorn {

namespace {
const int kIconSize = 22;
}

IconButton::IconButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : QToolButton(parent), m_iconName(iconName) {
    setToolTip(toolTip);
    // The icon's ligature name means nothing read aloud: without a tooltip the
    // caller names the button (setAccessibleLabel).
    setAccessibleName(toolTip);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconSize, kIconSize));
    setFixedSize(38, 38);
    refreshIcon();
}

void IconButton::setIconName(const QString& iconName) {
    m_iconName = iconName;
    refreshIcon();
}

void IconButton::setIconColor(const QColor& color) {
    m_color = color;
    refreshIcon();
}

void IconButton::setTone(Tone tone) {
    m_tone = tone;
    refreshIcon();
}

void IconButton::setAccessibleLabel(const QString& name) {
    setAccessibleName(name);
}

void IconButton::setPlate(const QColor& color) {
    m_plate = color;
    update();
}

void IconButton::paintEvent(QPaintEvent* event) {
    if (m_plate.isValid()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_plate);
        const int d = kIconSize + 8;
        p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
    }
    // The theme draws the hover and focus states over the plate, then the icon.
    QToolButton::paintEvent(event);
}

void IconButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void IconButton::showEvent(QShowEvent* event) {
    if (!m_color.isValid())
        refreshIcon();
    QToolButton::showEvent(event);
}

void IconButton::refreshIcon() {
    // Without a colour of its own the icon follows the window's theme.
    const ThemeColors theme = AppThemes::of(this);
    QColor color = m_color;
    if (!color.isValid())
        color = m_tone == Tone::Danger ? theme.danger : m_tone == Tone::Success ? theme.success : theme.text;
    QIcon icon = MaterialIcon::icon(m_iconName, color, kIconSize);
    const QColor grey = theme.dark ? QColor(0xFF757575) : QColor(0xFFBDBDBD);
    const QIcon disabled = MaterialIcon::icon(m_iconName, grey, kIconSize);
    icon.addPixmap(disabled.pixmap(QSize(kIconSize, kIconSize), 2.0), QIcon::Disabled);
    setIcon(icon);
    // The theme's focus ring takes the icon's colour, so it shows on any bar.
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, color);
    setPalette(p);
}

} // namespace talvorn
