// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/fms_status_dialog.h"

#include "ui/theme/app_themes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvorn {

namespace {
constexpr int kBadge = 30;
constexpr int kWidth = 360;
} // namespace

FmsStatusOption::FmsStatusOption(FmsStatus status, QWidget* parent)
    : QAbstractButton(parent), m_status(status) {
    setText(label(status));
    setAccessibleName(label(status));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FmsStatusOption::sizeHint() const {
    // Measured in bold because paintEvent() draws the text bold. Margins and badge take 2 + 14 +
    // 50 = 66 pixels there; the 78 added here leave 12 to spare at the same font size.
    QFont f = font();
    f.setBold(true);
    return {QFontMetrics(f).horizontalAdvance(text()) + kBadge + 48, 48};
}

void FmsStatusOption::paintEvent(QPaintEvent*) {
    const QColor tone = color(m_status);
    const ThemeColors theme = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QColor tint = tone;
    // Pressed wins over hover and focus, which share one tint.
    tint.setAlphaF(isDown() ? 0.32 : (underMouse() || hasFocus()) ? 0.22 : 0.12);
    const QRectF box = QRectF(rect()).adjusted(1, 2, -1, -2);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, tint);
    p.setPen(QPen(tone, hasFocus() ? 2.5 : 1.5));
    p.drawPath(path);
    if (hasFocus()) {
        // A ring in the text colour: the status colours alone are too alike to show the focus.
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(QPen(theme.text, 1.5, Qt::DashLine));
        p.drawPath(ring);
    }

    QFont f = font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(theme.text);
    const QRectF textRect = box.adjusted(14, 0, -(kBadge + 20), 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, static_cast<int>(textRect.width())));

    // The badge ends 10 pixels from the edge of the box. The text rectangle stops 50 pixels before
    // that edge, which leaves a gap of 10 beside the badge of 30.
    const QRectF badge(box.right() - kBadge - 10, box.center().y() - kBadge / 2.0, kBadge, kBadge);
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, QString::number(statusNumber(m_status)));
}

FmsStatusDialog::FmsStatusDialog(QWidget* anchor, const QString& callsign) : OverlayDialog(anchor) {
    setTitle(QStringLiteral("Funkmeldesystem: ") + callsign);
    setContentWidth(kWidth);
    contentLayout()->setSpacing(6);
    // The order of kAllFmsStatuses becomes the order of m_options, and keyPressEvent() picks by
    // position in that list.
    for (FmsStatus status : kAllFmsStatuses) {
        auto* option = new FmsStatusOption(status, contentWidget());
        option->setObjectName(name(status));
        connect(option, &QAbstractButton::clicked, this, [this, status] { choose(status); });
        contentLayout()->addWidget(option);
        m_options.append(option);
    }
}

void FmsStatusDialog::choose(FmsStatus status) {
    // Set before done(), so that a handler of the dialog's end already reads the choice through
    // chosen().
    m_chosen = status;
    done(Accepted);
}

void FmsStatusDialog::keyPressEvent(QKeyEvent* event) {
    // The keypad sends its digits with a modifier of its own.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Key_1 gives 0 and Key_6 gives 5. Key_0 gives -1, and keys such as Escape give a large
    // number, so both fail the range check and go to the base class.
    const int digit = event->key() - Qt::Key_1;
    if (plain && digit >= 0 && digit < static_cast<int>(m_options.size())) {
        choose(m_options[digit]->status());
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

} // namespace talvorn
