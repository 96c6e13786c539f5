// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/wrap_text.h"

#include <QLabel>

namespace talvorn::WrapText {

namespace {
constexpr QChar kZeroWidthSpace(0x200B);
}

QString breakable(const QString& text, int run) {
    QString out;
    // Room for one break per `run` characters; `run` divides here, so it must be above 0.
    out.reserve(text.size() + text.size() / run);
    int since = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        if (c.isSpace()) {
            since = 0;
            continue;
        }
        // Never between the halves of a surrogate pair.
        if (c.isHighSurrogate())
            continue;
        // With a run of 16, a word of 40 letters gets breaks after letters 16 and 32; one of
        // exactly 16 gets none, since nothing follows it.
        if (++since >= run && i + 1 < text.size() && !text[i + 1].isSpace()) {
            out += kZeroWidthSpace;
            since = 0;
        }
    }
    return out;
}

void set(QLabel* label, const QString& text) {
    label->setWordWrap(true);
    // Markup in the text is shown as typed, not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setText(breakable(text));
    label->setAccessibleName(text);
}

} // namespace talvorn::WrapText
