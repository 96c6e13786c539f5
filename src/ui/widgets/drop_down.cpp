// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/drop_down.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"

#include <QAbstractItemView>
#include <QPainter>

namespace talvorn {

DropDown::DropDown(QWidget* parent) : QComboBox(parent) {
    setMinimumHeight(38);
    // Entries are user text (a channel's name): the longest one must not set
    // the form's width. The list shows the whole text; the field cuts it.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setStyleSheet(QStringLiteral("QComboBox { padding-right: 32px; }"
                                 "QComboBox::drop-down { border: none; width: 32px; }"
                                 "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"));
}

void DropDown::showPopup() {
    // A window of its own: the page's palette does not reach it.
    QWidget* popup = view()->window();
    if (popup != window()) {
        const QColor ground = AppThemes::of(this).raised;
        QPalette p = popup->palette();
        p.setColor(QPalette::Window, ground);
        p.setColor(QPalette::Base, ground);
        popup->setPalette(p);
        popup->setAutoFillBackground(true);
    }
    QComboBox::showPopup();
}

void DropDown::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setFont(MaterialIcon::font(26));
    p.setPen(isEnabled() ? AppThemes::of(this).mutedText : AppThemes::of(this).outline);
    p.drawText(QRect(width() - 36, 0, 32, height()), Qt::AlignCenter, QStringLiteral("arrow_drop_down"));
}

} // namespace talvorn
