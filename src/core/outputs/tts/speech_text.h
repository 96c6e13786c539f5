// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// The text handed to the synthesiser. Control characters become blanks (a NUL
// would end the text early, a line break would start a second request) and
// runs of white space one blank. Real announcements are a few hundred
// characters long; a longer text is cut at the last sentence end within the
// limit, else at the last word boundary.
namespace SpeechText {
inline constexpr qsizetype kMaxLength = 1000;

struct Prepared {
    QString text;
    bool cut = false;
};
Prepared prepare(const QString& text);
} // namespace SpeechText

} // namespace talvorn
