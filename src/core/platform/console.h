// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// The console of a GUI program. On Windows the program has none of its own: it
// takes the one of the console it was started from (or, under a debugger, a new
// one) so that its lines appear there. Elsewhere the standard streams already lead
// to the terminal, and attaching does nothing.
namespace Console {
void attachToParent();
// Writes text as it is, to standard output or standard error.
void writeOut(const QString& text);
void writeError(const QString& text);
} // namespace Console

} // namespace talvorn
