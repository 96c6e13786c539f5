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

void IconButton::setAccessibleLabel(const QString& name) {
    setAccessibleName(name);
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
    // Without a colour of its own the icon follows the window's text colour.
    const QColor color = m_color.isValid() ? m_color : AppThemes::of(this).text;
    QIcon icon = MaterialIcon::icon(m_iconName, color, kIconSize);
    const QColor grey = AppThemes::of(this).dark ? QColor(0xFF757575) : QColor(0xFFBDBDBD);
    const QIcon disabled = MaterialIcon::icon(m_iconName, grey, kIconSize);
    icon.addPixmap(disabled.pixmap(QSize(kIconSize, kIconSize), 2.0), QIcon::Disabled);
    setIcon(icon);
}

} // namespace talvorn
