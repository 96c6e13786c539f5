// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace talvorn {

// Appends JSON piece by piece to one output buffer, with no tree built first. The writing methods
// share one flag, m_needComma, which tells whether the next item needs a comma before it: a
// finished value sets it, an opening bracket or a key clears it. Calls must come in document
// order, with a key before each object member and each begin matched by its end, as nothing here
// checks the nesting.
void JsonWriter::separator() {
    if (m_needComma)
        m_out.append(',');
}

void JsonWriter::beginObject() {
    separator();
    m_out.append('{');
    m_needComma = false;
}

// No separator before a closing bracket. The closed object is itself a finished value, so a
// following sibling needs a comma, whatever the flag was inside.
void JsonWriter::endObject() {
    m_out.append('}');
    m_needComma = true;
}

void JsonWriter::beginArray() {
    separator();
    m_out.append('[');
    m_needComma = false;
}

void JsonWriter::endArray() {
    m_out.append(']');
    m_needComma = true;
}

// Takes the comma that parts it from the previous member, then clears the flag so that its value
// follows the colon directly: "a", 1, "b", 2 becomes "a":1,"b":2.
void JsonWriter::key(QStringView k) {
    separator();
    writeString(k);
    m_out.append(':');
    m_needComma = false;
}

void JsonWriter::value(QStringView text) {
    separator();
    writeString(text);
    m_needComma = true;
}

void JsonWriter::value(double number) {
    separator();
    // JSON has no form for NaN or infinity, so both become null.
    if (!std::isfinite(number))
        m_out.append("null");
    else if (number == std::floor(number) && std::fabs(number) < 1e15)
        m_out.append(QByteArray::number(static_cast<qint64>(number)));
    else
        m_out.append(QByteArray::number(number, 'g', 17));
    m_needComma = true;
}

void JsonWriter::value(int number) {
    separator();
    m_out.append(QByteArray::number(number));
    m_needComma = true;
}

void JsonWriter::value(qint64 number) {
    separator();
    m_out.append(QByteArray::number(number));
    m_needComma = true;
}

void JsonWriter::value(bool flag) {
    separator();
    m_out.append(flag ? "true" : "false");
    m_needComma = true;
}

void JsonWriter::null() {
    separator();
    m_out.append("null");
    m_needComma = true;
}

// A missing text is written as null, an empty one as "".
void JsonWriter::value(const std::optional<QString>& text) {
    if (text)
        value(QStringView(*text));
    else
        null();
}

void JsonWriter::value(const std::optional<double>& number) {
    if (number)
        value(*number);
    else
        null();
}

// Scalars go to the overloads above, which handle the comma themselves; arrays and objects are
// appended as ready-made compact JSON, so those cases must call separator() and set the flag here.
void JsonWriter::value(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        break;
    case QJsonValue::Bool:
        value(v.toBool());
        break;
    case QJsonValue::Double:
        value(v.toDouble());
        break;
    case QJsonValue::String:
        value(v.toString());
        break;
    case QJsonValue::Array:
        separator();
        m_out.append(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        m_needComma = true;
        break;
    case QJsonValue::Object:
        separator();
        m_out.append(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        m_needComma = true;
        break;
    }
}

// Encodes straight into the output buffer: the state snapshot is megabytes of
// short texts, and a temporary UTF-8 copy per text doubled the encoding time.
void JsonWriter::writeString(QStringView s) {
    // Output already written ends here; the new text goes behind it.
    const qsizetype start = m_out.size();
    // Worst case: six bytes per unit (\u001f), plus the quotes.
    m_out.resize(start + s.size() * 6 + 2);
    // Taken only after the resize, which may move the buffer.
    char* out = m_out.data() + start;
    char* p = out;
    *p++ = '"';
    const char16_t* c = s.utf16();
    const char16_t* const end = c + s.size();
    static const char hex[] = "0123456789abcdef";
    while (c < end) {
        const char16_t u = *c++;
        if (u < 0x80) {
            // Plain ASCII is copied as it is; only control characters, the quote and the backslash
            // go on to the escapes below.
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *p++ = static_cast<char>(u);
                continue;
            }
            *p++ = '\\';
            switch (u) {
            case u'"':
                *p++ = '"';
                break;
            case u'\\':
                *p++ = '\\';
                break;
            case u'\n':
                *p++ = 'n';
                break;
            case u'\r':
                *p++ = 'r';
                break;
            case u'\t':
                *p++ = 't';
                break;
            case u'\b':
                *p++ = 'b';
                break;
            case u'\f':
                *p++ = 'f';
                break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hex[u >> 4];
                *p++ = hex[u & 0xF];
            }
        } else if (u < 0x800) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c < end && QChar::isLowSurrogate(*c)) {
            // Consumes the second half of the pair too, and writes both as one four-byte sequence:
            // D83D DE92 is U+1F692 and becomes F0 9F 9A 92.
            const char32_t cp = QChar::surrogateToUcs4(u, *c++);
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // A lone surrogate becomes U+FFFD, as in QString::toUtf8().
            const char16_t v = QChar::isSurrogate(u) ? char16_t(0xFFFD) : u;
            *p++ = static_cast<char>(0xE0 | (v >> 12));
            *p++ = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (v & 0x3F));
        }
    }
    *p++ = '"';
    // Cuts off the unused reserve: "ab" reserves 14 bytes and keeps 4. Without this, leftover
    // bytes would stand in the output.
    m_out.resize(start + (p - out));
}

} // namespace talvorn
