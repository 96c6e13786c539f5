// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;

namespace talvorn::WrapText {

// `text` with invisible break chances inside runs of more than `run` characters
// without a blank, so that word wrap can break a long keyword or call sign
// instead of widening its window.
QString breakable(const QString& text, int run = 16);

// Shows `text` wrapped in `label`, breaking long words where needed; assistive
// technology gets the text as it is.
void set(QLabel* label, const QString& text);

} // namespace talvorn::WrapText
