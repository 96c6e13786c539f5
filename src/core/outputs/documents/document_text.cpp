// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/documents/document_text.h"

namespace talvorn::DocumentText {

// Turns model values into the strings that documents print or use in file names. The functions
// keep no state and return new strings. Where both apply, cleanText() goes before fileNamePart(),
// because it can produce plain double quotes, which file names must not contain.
QString cleanText(const QString& text) {
    QString out = text;
    out.replace(QChar(0x2013), QLatin1Char('-'));
    out.replace(QChar(0x2014), QLatin1Char('-'));
    out.replace(QChar(0x201E), QLatin1Char('"'));
    out.replace(QChar(0x201C), QLatin1Char('"'));
    out.replace(QChar(0x2019), QLatin1Char('\''));
    return out;
}

// Replaces one character by one, so the length stays the same: "a/b:c" becomes "a_b_c".
QString fileNamePart(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            c = QLatin1Char('_');
            break;
        default:
            // Control characters are refused by some file systems as well.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char('_');
            break;
        }
    }
    return out;
}

// The leading space lets callers append the result directly to the program name; without
// TALVORN_VERSION it is empty and nothing is added.
QString versionText() {
#ifdef TALVORN_VERSION
    return QStringLiteral(" v") + QStringLiteral(TALVORN_VERSION);
#else
    return {};
#endif
}

// An invalid time gives an empty string.
QString dateTimeText(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy - HH:mm:ss"));
}

std::optional<QString> radioChannelText(const Incident& incident, const QList<RadioChannel>& channels) {
    if (!incident.radioChannelId || incident.radioChannelId->isEmpty())
        return std::nullopt;
    for (const RadioChannel& channel : channels)
        if (channel.id == *incident.radioChannelId)
            return channel.name;
    return *incident.radioChannelId;
}

} // namespace talvorn::DocumentText
