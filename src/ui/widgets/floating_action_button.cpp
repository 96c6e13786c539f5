#include "ui/widgets/floating_action_button.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QEvent>
#include <QPainter>

namespace talvorn {

namespace {
const int kSize = 56;
const int kMargin = 18;
} // namespace

FloatingActionButton::FloatingActionButton(const QString& iconName, const QString& toolTip, QWidget* parent,
                                           const QString& accessibleLabel)
    : QPushButton(parent), m_iconName(iconName) {
    setToolTip(toolTip);
    setAccessibleName(toolTip.isEmpty() ? accessibleLabel : toolTip);
    setFixedSize(kSize + 8, kSize + 8);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("floatingActionButton"));
    parent->installEventFilter(this);
    place();
    raise();
}

bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        place();
        raise();
    }
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::place() {
    QWidget* p = parentWidget();
    move(p->width() - width() - kMargin + 4, p->height() - height() - kMargin + 4);
}

void FloatingActionButton::paintEvent(QPaintEvent*) {
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(4, 3, kSize, kSize);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    for (int i = 4; i >= 1; --i)
        p.drawEllipse(circle.adjusted(-i + 1, -i + 2, i - 1, i));
    QColor fill = c.primary;
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.lighter(110);
    p.setBrush(fill);
    p.drawEllipse(circle);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c.dark ? Qt::white : Qt::black, 2));
        p.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
    p.setPen(Qt::white);
    p.setFont(MaterialIcon::font(28));
    p.drawText(circle, Qt::AlignCenter, m_iconName);
}

} // namespace talvorn
