// The own JSON writer: any JSON value, written through it element by element,
// reads back as the same value. Lone surrogates are written as U+FFFD, as
// QString::toUtf8() does.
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

// What the written text must read back as.
QJsonValue expected(const QJsonValue& v) {
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(QString::fromUtf8(it.key().toUtf8()), expected(it.value()));
        return out;
    }
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : v.toArray())
            out.append(expected(element));
        return out;
    }
    if (v.isString())
        return QString::fromUtf8(v.toString().toUtf8());
    if (v.isDouble() && !std::isfinite(v.toDouble()))
        return QJsonValue::Null;
    return v;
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
    if (read != expected(original))
        fuzz::fail("a value changed on its way through the writer");
    return 0;
}
