// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/json_number_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace talvorn::JsonNumberTexts {

namespace {

// Walks one JSON text without building it. Objects off the path are skipped by
// counting brackets, so deep nesting elsewhere costs no stack.
class Scanner {
public:
    // Keeps pointers into the caller's bytes, not a copy, so the array must outlive the scanner
    // and stay unchanged while it runs.
    explicit Scanner(const QByteArray& text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

    // Consumes one object; false when it is not well-formed. `found` holds the
    // members of the object at `path` once reached (the last one of that name).
    using Numbers = QHash<QString, QString>;
    // `level` counts the path names already matched, and the object where it equals the path's
    // length is the target. With the path {"a", "b"}, level 0 looks for "a", level 1 for "b", and
    // level 2 collects numbers; an empty path makes the root the target.
    bool object(const QStringList& path, qsizetype level, std::optional<Numbers>& found) {
        skipSpace();
        if (!take('{'))
            return false;
        const bool target = level == path.size();
        Numbers numbers;
        skipSpace();
        bool first = true;
        while (!take('}')) {
            // Once a comma is taken a name must follow, so {"a":1,} fails in readString().
            if (!first && !take(','))
                return false;
            first = false;
            skipSpace();
            const std::optional<QString> name = readString();
            skipSpace();
            if (!name || !take(':'))
                return false;
            skipSpace();
            if (target && isNumberStart(peek())) {
                const char* start = m_p;
                skipScalar();
                // Cuts the number from the source bytes without parsing it, which is what keeps
                // "7.0" or "1e3" as written. insert() replaces an earlier number of the same name.
                numbers.insert(*name, QString::fromLatin1(start, m_p - start));
            } else if (!target && *name == path.at(level)) {
                // A repeated path member starts afresh: the earlier result is dropped even when
                // the new value is no object, so the last one counts. Recursion happens only here,
                // so the path's length bounds its depth.
                found.reset();
                if (peek() == '{' ? !object(path, level + 1, found) : !skipValue())
                    return false;
            } else {
                // The last value also counts when it is not a number: {"a":1,"a":"x"} leaves no
                // "a".
                if (target)
                    numbers.remove(*name);
                if (!skipValue())
                    return false;
            }
            skipSpace();
        }
        // Handed over only after the closing brace, so a target that breaks off midway yields
        // nothing.
        if (target)
            found = std::move(numbers);
        return true;
    }

private:
    // The end of the text reads as '\0', which matches no expected token, so take() fails there
    // without a bounds check of its own.
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++m_p;
        return true;
    }
    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    static bool isNumberStart(char c) { return c == '-' || (c >= '0' && c <= '9'); }

    // Past a string token; false when it does not end.
    bool skipString() {
        if (!take('"'))
            return false;
        while (m_p < m_end) {
            const char c = *m_p++;
            // The character after a backslash is skipped unseen, so an escaped quote does not end
            // the string.
            if (c == '\\') {
                if (m_p >= m_end)
                    return false;
                ++m_p;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    std::optional<QString> readString() {
        const char* start = m_p;
        if (!skipString())
            return std::nullopt;
        const QByteArray token(start, m_p - start);
        // Without escapes the bytes between the two quotes are already the name.
        if (!token.contains('\\'))
            return QString::fromUtf8(token.constData() + 1, token.size() - 2);
        // Escapes: let the real reader decode them.
        const QJsonDocument decoded = QJsonDocument::fromJson("[" + token + "]");
        if (!decoded.isArray())
            return std::nullopt;
        return decoded.array().at(0).toString();
    }

    // Numbers, true, false, null: up to the next delimiter.
    void skipScalar() {
        while (m_p < m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && *m_p != ' ' && *m_p != '\t' &&
               *m_p != '\n' && *m_p != '\r')
            ++m_p;
    }

    bool skipValue() {
        const char c = peek();
        if (c == '"')
            return skipString();
        if (c != '{' && c != '[') {
            const char* start = m_p;
            skipScalar();
            // An empty token means the value is missing, as in {"a":}.
            return m_p > start;
        }
        // One counter serves both bracket kinds: [1,{"a":2}] goes 1, 2, 1, 0 and ends at the last
        // bracket. Strings are skipped whole, so a bracket inside one is not counted.
        qsizetype depth = 0;
        while (m_p < m_end) {
            const char d = *m_p;
            if (d == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++m_p;
            if (d == '{' || d == '[')
                ++depth;
            else if ((d == '}' || d == ']') && --depth == 0)
                return true;
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

QHash<QString, QString> membersOf(const QByteArray& json, const QStringList& path) {
    Scanner scanner(json);
    std::optional<QHash<QString, QString>> found;
    // A failure anywhere in the root object discards a target already found; text after the root's
    // closing brace is not read.
    if (!scanner.object(path, 0, found))
        return {};
    return found.value_or(QHash<QString, QString>());
}

} // namespace talvorn::JsonNumberTexts
