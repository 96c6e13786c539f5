// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/speech_text.h"

namespace talvorn::SpeechText {

namespace {

// Turns an announcement into one line of limited length for the synthesiser. The text is cleaned
// first and measured afterwards, so the limit counts characters left once white space has been
// collapsed. Only a cleaned text that is still too long gets shortened, and the cut flag tells the
// caller so.
QString cleaned(const QString& text) {
    QString out;
    out.reserve(std::min(text.size(), kMaxLength * 2));
    bool blank = true; // drops leading blanks
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            if (!blank)
                out += QLatin1Char(' ');
            blank = true;
            continue;
        }
        out += c;
        blank = false;
    }
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

bool isSentenceEnd(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

} // namespace

Prepared prepare(const QString& text) {
    Prepared result{cleaned(text), false};
    if (result.text.size() <= kMaxLength)
        return result;
    result.cut = true;
    // Cut at a boundary in the second half of the allowed length, or hard.
    qsizetype cutAt = -1;
    for (qsizetype i = kMaxLength - 1; i >= kMaxLength / 2; --i) {
        // Reading i + 1 stays in range because the text is longer than the limit: with 1000, i
        // starts at 999 and index 1000 exists. The blank required after the mark keeps "3.5"
        // whole.
        if (isSentenceEnd(result.text[i]) && result.text[i + 1] == QLatin1Char(' ')) {
            cutAt = i + 1;
            break;
        }
    }
    if (cutAt < 0) {
        cutAt = kMaxLength;
        const qsizetype space = result.text.lastIndexOf(QLatin1Char(' '), kMaxLength);
        if (space >= kMaxLength / 2)
            cutAt = space;
    }
    result.text.truncate(cutAt);
    return result;
}

} // namespace talvorn::SpeechText
