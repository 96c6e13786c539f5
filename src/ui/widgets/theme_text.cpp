// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/theme_text.h"

#include "ui/theme/app_themes.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace talvorn::ThemeText {

namespace {
// Writes theme colours straight into the palettes of a widget tree. apply() looks up the theme
// once from the root, then applyOne() picks the roles to set by widget type, and the two colour
// setters change a copy of the widget's palette and set it back. Both setters touch only the
// active and inactive groups, so disabled widgets keep their existing colours unless a branch sets
// them itself. The pass can be repeated, for instance after a theme change.
void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
    w->setPalette(p);
}

void applyOne(QWidget* w, const ThemeColors& c) {
    // Skips this widget only; its children are still visited by apply() and judged by their own
    // style sheets.
    if (!w->styleSheet().isEmpty())
        return;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A muted label is marked by its foreground role; it keeps the mark
        // (the colour moves to its window text) so that a second pass finds it again.
        const bool muted =
            label->foregroundRole() == QPalette::PlaceholderText || label->property("themeMuted").toBool();
        // On the first pass the role gives the mark, and on later passes the property does, since
        // the role is WindowText by then. A label once marked stays muted even if its role is
        // changed afterwards.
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
        // The box itself is filled with the base colour.
        setRoleColor(w, QPalette::Base, c.card);
        return;
    }
    if (qobject_cast<QAbstractSpinBox*>(w)) {
        // Date and time fields draw themselves from the palette.
        setColor(w, c.text);
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
            setRoleColor(w, role, c.card);
        // Read only now, after the setters above have stored their colours; a copy taken earlier
        // would undo them when it is set back.
        QPalette p = w->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, c.page);
        p.setColor(QPalette::Disabled, QPalette::Text, c.mutedText);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, c.mutedText);
        w->setPalette(p);
        return;
    }
    // Flat buttons match no branch and keep their colours.
    if (auto* button = qobject_cast<QPushButton*>(w); button && !button->isFlat()) {
        setColor(w, c.text);
        setRoleColor(w, QPalette::Button, c.raised);
        return;
    }
    // Item views are frames too, so this branch returns before the divider test below.
    if (qobject_cast<QAbstractItemView*>(w)) {
        setColor(w, c.text);
        setRoleColor(w, QPalette::Base, c.card);
        setRoleColor(w, QPalette::Highlight, c.selection);
        setRoleColor(w, QPalette::HighlightedText, c.selectionText);
        return;
    }
    if (auto* frame = qobject_cast<QFrame*>(w); frame && frame->frameShape() == QFrame::HLine) {
        // The line is drawn from its foreground role, which has to be one of the roles that
        // setColor() fills.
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
    // findChildren() returns descendants at every depth but not the root itself. Widgets added
    // later need another pass.
    applyOne(root, c);
    for (QWidget* w : root->findChildren<QWidget*>())
        applyOne(w, c);
}

} // namespace talvorn::ThemeText
