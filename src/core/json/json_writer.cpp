#include "core/json/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace talvorn {

void JsonWriter::separator() {
    if (m_needComma)
        m_out.append(',');
}

void JsonWriter::beginObject() {
    separator();
    m_out.append('{');
    m_needComma = false;
}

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

void JsonWriter::writeString(QStringView s) {
    m_out.append('"');
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            m_out.append(s.mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flush(i);
        runStart = i + 1;
        switch (c) {
        case u'"': m_out.append("\\\""); break;
        case u'\\': m_out.append("\\\\"); break;
        case u'\n': m_out.append("\\n"); break;
        case u'\r': m_out.append("\\r"); break;
        case u'\t': m_out.append("\\t"); break;
        case u'\b': m_out.append("\\b"); break;
        case u'\f': m_out.append("\\f"); break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            m_out.append(buf);
        }
        }
    }
    flush(s.size());
    m_out.append('"');
}

} // namespace talvorn
