// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

namespace talvorn::TextFit {

// How a name that must be read whole (a call sign) is set in a box.
struct Result {
    QFont base;
    int pixelSize = 0;
    QStringList lines;
    bool elided = false;
    qreal width = 0;    // the widest line, exact (fractional) advance
    QFont font() const; // base at pixelSize
};

// The text on one line, from `maxPx` down to `minPx`; where that fails, on up
// to `maxLines` lines broken at blanks (inside a word only when one word is
// wider than the box) and not higher than `height`, again from `maxPx` down;
// cut with an ellipsis only when even that fails. Widths are measured exactly,
// never rounded down to whole pixels.
Result fit(const QString& text, const QFont& base, int maxPx, int minPx, int maxLines, qreal width,
           qreal height);

// The whole-pixel width that holds `advance` without cutting it.
int wholeWidth(qreal advance);

} // namespace talvorn::TextFit
