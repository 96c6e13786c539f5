// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/section_fields.h"

#include <QLabel>
#include <QSpinBox>

namespace talvorn::SectionFields {

// Makes the labels and the number box that card sections are put together from; each widget
// belongs to the parent passed in, so a caller places it in a layout and does not delete it.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setBuddy(buddy);
    return label;
}

QLabel* hint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QSpinBox* numberField(int min, int max, const QString& suffix, const QString& accessibleName,
                      QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setSuffix(suffix);
    box->setAccessibleName(accessibleName);
    // With tracking off, typing 120 reports one value on Enter or loss of focus, not 1, 12 and
    // 120, so a slot that stores the value gets no half-typed numbers.
    box->setKeyboardTracking(false);
    // Shaped like the other fields of the card; arrow keys and a focused wheel still step it.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumHeight(38);
    return box;
}

} // namespace talvorn::SectionFields
