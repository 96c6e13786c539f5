// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/pronunciation_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace talvorn {

namespace {

// Rewrites an announcement text so that abbreviations and call signs are spoken properly. Rows
// come from stored JSON or from the defaults, and apply() turns each into a Matcher: a plain row
// is compared literally, a row with {name} placeholders becomes a regular expression. The text is
// then walked twice, first with the pattern rows and then with the plain ones, so plain rows also
// act on what the patterns produced.
const QString kWrittenKey = QStringLiteral("written");
const QString kSpokenKey = QStringLiteral("spoken");

// Compiled once and shared by isPattern(), makeMatcher() and sampleOf(), so all three agree on
// what a placeholder is. Braces around anything else, such as "{1}", remain ordinary text.
const QRegularExpression& placeholder() {
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    return re;
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber();
}

// One row, ready to be tried at a place in the text.
struct Matcher {
    QString written;
    QString spoken;
    // An empty pattern marks a plain row; matchAt() and apply() tell the two kinds apart by it.
    QRegularExpression pattern; // only for pattern rows
    QStringList names;          // placeholder names, in the order of the groups
};

// Builds the expression from left to right: the text between placeholders is escaped, and each
// placeholder becomes one capture group. The n-th entry in names therefore belongs to group n.
Matcher makeMatcher(const PronunciationList::Row& row) {
    Matcher m{row.written, row.spoken, {}, {}};
    if (!PronunciationList::isPattern(row.written))
        return m;
    QString regex;
    qsizetype last = 0;
    auto literal = [&regex](const QString& part) {
        // A blank in the row stands for any run of white space.
        const QStringList words = part.split(QLatin1Char(' '));
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i > 0)
                regex += QStringLiteral("\\s+");
            regex += QRegularExpression::escape(words[i]);
        }
    };
    auto it = placeholder().globalMatch(row.written);
    while (it.hasNext()) {
        const auto match = it.next();
        literal(row.written.mid(last, match.capturedStart() - last));
        // A placeholder takes one word of letters and digits, with inner hyphens allowed but no
        // blanks or slashes. "{a}str." on "Hauptstr." first takes "Hauptstr", then backs off to
        // "Haupt" so that "str." can match.
        regex += QStringLiteral("([\\p{L}\\p{N}]+(?:-[\\p{L}\\p{N}]+)*)");
        m.names << match.captured(1);
        last = match.capturedEnd();
    }
    literal(row.written.mid(last));
    const bool endsInWord = last == row.written.size() || isWordChar(row.written.back());
    // Stops a match from ending in the middle of a longer term: "{a}/{b}/{c}" does not match the
    // start of "1/44/1/5", because a slash and a digit follow. A row that ends in punctuation,
    // like "Nr.", needs no such guard.
    if (endsInWord)
        regex += QStringLiteral("(?![-/]?[\\p{L}\\p{N}])");
    m.pattern = QRegularExpression(regex, QRegularExpression::UseUnicodePropertiesOption);
    return m;
}

// The length of the row's match at `at`, or -1; `out` gets its spoken form.
qsizetype matchAt(const Matcher& m, const QString& text, qsizetype at, QString& out) {
    if (m.pattern.pattern().isEmpty()) {
        if (!QStringView(text).mid(at).startsWith(m.written))
            return -1;
        // A row that ends in a letter or digit must not be followed by another one: "HLF" matches
        // in "HLF 20" but not in "HLF20". back() needs a non-empty row, and fromStored() skips
        // blank ones.
        const qsizetype end = at + m.written.size();
        if (isWordChar(m.written.back()) && end < text.size() && isWordChar(text[end]))
            return -1;
        out = m.spoken;
        return m.written.size();
    }
    // Anchored, so the expression has to match exactly at this place and does not search further
    // on.
    const auto match = m.pattern.match(text, at, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return -1;
    out = m.spoken;
    // The captured words hold only letters, digits and hyphens, so an inserted value can never
    // look like another placeholder.
    for (qsizetype i = 0; i < m.names.size(); ++i)
        out.replace(QLatin1Char('{') + m.names[i] + QLatin1Char('}'), match.captured(int(i) + 1));
    return match.capturedLength();
}

// One pass over the text: at each word start the longest match wins, and what
// a row put in is not looked at again.
QString replaceAll(const QString& text, const QList<Matcher>& matchers) {
    if (matchers.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 4);
    QString spoken;
    QString bestSpoken;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype best = 0;
        // Inside a word no match may begin, so the row "LF" leaves the end of "HLF" alone. A place
        // that holds punctuation or a blank also counts as a start.
        const bool wordStart = at == 0 || !isWordChar(text[at - 1]) || !isWordChar(text[at]);
        if (wordStart) {
            for (const Matcher& m : matchers) {
                const qsizetype length = matchAt(m, text, at, spoken);
                // Strictly longer, so of two rows with equally long matches the earlier one wins.
                // Starting from 0 also rules out the -1 of a failed match and an empty match,
                // which would never move the loop forward.
                if (length > best) {
                    best = length;
                    bestSpoken = spoken;
                }
            }
        }
        if (best > 0) {
            out += bestSpoken;
            at += best;
        } else {
            out += text[at++];
        }
    }
    return out;
}

} // namespace

PronunciationList::PronunciationList(QList<Row> rows) : m_rows(std::move(rows)) {}

PronunciationList PronunciationList::defaults() {
    auto row = [](const char* written, const char* spoken) {
        return Row{QString::fromUtf8(written), QString::fromUtf8(spoken)};
    };
    return PronunciationList({
        row("{org} {a}/{b}/{c}", "{org} {a} {b} {c}"),
        row("HLF", "H L F"),
        row("LF", "L F"),
        row("TLF", "T L F"),
        row("DLK", "D L K"),
        row("ELW", "E L W"),
        row("RTW", "R T W"),
        row("NEF", "N E F"),
        row("KdoW", "Kommandowagen"),
        row("MTW", "M T W"),
        row("GW", "G W"),
        row("Str.", "Straße"),
        // Addresses shorten the street inside the word: "Hauptstr.".
        row("{a}str.", "{a}straße"),
        row("Nr.", "Nummer"),
        row("bzgl.", "bezüglich"),
    });
}

// Missing or unusable JSON gives the defaults, whereas a valid empty array gives an empty list: a
// user who deleted all rows does not get them back.
PronunciationList PronunciationList::fromStored(const std::optional<QString>& stored) {
    if (!stored)
        return defaults();
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (!doc.isArray())
        return defaults();
    QList<Row> rows;
    for (const QJsonValue& value : doc.array()) {
        // Counts the rows kept, so skipped blank ones do not use up the limit.
        if (rows.size() >= kMaxRows)
            break;
        const QJsonObject object = value.toObject();
        // An entry that is not an object reads as an empty one and is dropped by the next check. A
        // row without a spoken text is kept and removes its match from the announcement.
        const QString written = object.value(kWrittenKey).toString().left(kMaxTextLength);
        if (written.trimmed().isEmpty())
            continue;
        rows.append({written, object.value(kSpokenKey).toString().left(kMaxTextLength)});
    }
    return PronunciationList(std::move(rows));
}

QString PronunciationList::toStored() const {
    QJsonArray array;
    for (const Row& row : m_rows)
        array.append(QJsonObject{{kWrittenKey, row.written}, {kSpokenKey, row.spoken}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool PronunciationList::isPattern(const QString& written) {
    return placeholder().match(written).hasMatch();
}

// Fills the placeholders with sample values: "{org} {a}/{b}/{c}" gives "Musterstadt 1/44/1". From
// the fourth number on the position itself is used, so "4" and then "5" follow.
QString PronunciationList::sampleOf(const QString& written) {
    static const QStringList kNumbers{QStringLiteral("1"), QStringLiteral("44"), QStringLiteral("1")};
    QString out;
    qsizetype last = 0;
    int number = 0;
    auto it = placeholder().globalMatch(written);
    while (it.hasNext()) {
        const auto match = it.next();
        out += written.mid(last, match.capturedStart() - last);
        if (match.captured(1) == QStringLiteral("org"))
            out += QStringLiteral("Musterstadt");
        else
            out += number < kNumbers.size() ? kNumbers[number++] : QString::number(++number);
        last = match.capturedEnd();
    }
    return out + written.mid(last);
}

// With the default rows "HLF 1/44/1" becomes "HLF 1 44 1" in the pattern pass and "H L F 1 44 1"
// in the plain pass. The order of the rows matters only between equally long matches of the same
// pass.
QString PronunciationList::apply(const QString& text) const {
    if (m_rows.isEmpty() || text.isEmpty())
        return text;
    QList<Matcher> patterns;
    QList<Matcher> words;
    for (const Row& row : m_rows) {
        Matcher m = makeMatcher(row);
        (m.pattern.pattern().isEmpty() ? words : patterns).append(std::move(m));
    }
    // The plain rows see what the patterns made: a call sign's organisation is
    // said as the list says.
    return replaceAll(replaceAll(text, patterns), words);
}

} // namespace talvorn
