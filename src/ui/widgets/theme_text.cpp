// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/theme_text.h"

#include "ui/theme/app_themes.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace talvorn::ThemeText {

namespace {
void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
    w->setPalette(p);
}

void applyOne(QWidget* w, const ThemeColors& c) {
    if (!w->styleSheet().isEmpty())
        return;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A muted label is marked by its foreground role; it keeps the mark
        // (the colour moves to its window text) so that a second pass finds it again.
        const bool muted =
            label->foregroundRole() == QPalette::PlaceholderText || label->property("themeMuted").toBool();
        label->setProperty("themeMuted", muted);
        label->setForegroundRole(QPalette::WindowText);
        setColor(label, muted ? c.mutedText : c.text);
        return;
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
        setRoleColor(w, QPalette::PlaceholderText, c.mutedText);
        return;
    }
    if (qobject_cast<QCheckBox*>(w)) {
        setColor(w, c.text);
        return;
    }
    if (auto* frame = qobject_cast<QFrame*>(w); frame && frame->frameShape() == QFrame::HLine) {
        frame->setForegroundRole(QPalette::WindowText);
        setColor(frame, c.outline);
    }
}
} // namespace

void setColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, color);
        p.setColor(group, QPalette::Text, color);
        p.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(p);
}

void apply(QWidget* root) {
    if (!root)
        return;
    const ThemeColors c = AppThemes::of(root);
    applyOne(root, c);
    for (QWidget* w : root->findChildren<QWidget*>())
        applyOne(w, c);
}

} // namespace talvorn::ThemeText
