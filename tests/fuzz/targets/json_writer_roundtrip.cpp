// SPDX-License-Identifier: GPL-3.0-or-later
// The own JSON writer: any JSON value, written through it element by element,
// reads back as the same value.
#include "core/json/json_writer.h"
#include "fuzz_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace talvorn;

namespace {

void write(JsonWriter& w, const QJsonValue& v) {
    if (v.isObject()) {
        const QJsonObject object = v.toObject();
        w.beginObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            w.key(it.key());
            write(w, it.value());
        }
        w.endObject();
    } else if (v.isArray()) {
        w.beginArray();
        for (const QJsonValue& element : v.toArray())
            write(w, element);
        w.endArray();
    } else {
        w.value(v);
    }
}

// A lone surrogate is written as U+FFFD.
QString writtenText(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// Whether `read` is what the writer promises for `original`: numbers as
// doubles (a whole number beyond 2^53 keeps a double's precision, as in any
// JSON reader that reads numbers as doubles), texts with lone surrogates replaced.
bool readsBackAs(const QJsonValue& original, const QJsonValue& read) {
    if (original.isObject()) {
        const QJsonObject a = original.toObject();
        const QJsonObject b = read.toObject();
        if (!read.isObject() || a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(writtenText(it.key())) ||
                !readsBackAs(it.value(), b.value(writtenText(it.key()))))
                return false;
        return true;
    }
    if (original.isArray()) {
        const QJsonArray a = original.toArray();
        const QJsonArray b = read.toArray();
        if (!read.isArray() || a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!readsBackAs(a.at(i), b.at(i)))
                return false;
        return true;
    }
    if (original.isString())
        return read.isString() && read.toString() == writtenText(original.toString());
    if (original.isDouble())
        return std::isfinite(original.toDouble()) ? read.isDouble() && read.toDouble() == original.toDouble()
                                                  : read.isNull();
    return original == read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytesOf(data, size));
    if (document.isNull())
        return 0;
    const QJsonValue original =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    JsonWriter w;
    write(w, original);
    QJsonParseError error{};
    const QJsonDocument back = QJsonDocument::fromJson(w.data(), &error);
    if (error.error != QJsonParseError::NoError)
        fuzz::fail("the writer's text is no JSON");
    const QJsonValue read = back.isObject() ? QJsonValue(back.object()) : QJsonValue(back.array());
    if (!readsBackAs(original, read))
        fuzz::fail("a value changed on its way through the writer");
    return 0;
}
