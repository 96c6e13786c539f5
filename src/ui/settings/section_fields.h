// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QSpinBox;
class QWidget;

namespace talvorn::SectionFields {

// The parts a section of a settings card is built from, shaped alike on every card.
QLabel* heading(const QString& text, QWidget* parent);
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent);
QLabel* hint(const QString& text, QWidget* parent);
QSpinBox* numberField(int min, int max, const QString& suffix, const QString& accessibleName,
                      QWidget* parent);

} // namespace talvorn::SectionFields
