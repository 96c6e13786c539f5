// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/lone_surrogates.h"

#include <QJsonArray>
#include <QJsonValue>

namespace talvorn::LoneSurrogates {

namespace {

// Finds and replaces UTF-16 surrogates that stand without their partner, in plain texts and in
// whole JSON trees. For an object, a read-only walk over keys and values runs first and stops at
// the first hit; only then does a second walk rebuild the tree, so an object without a hit is
// handed back unchanged. Both walks recurse through objects and arrays, so the call depth grows
// with the nesting.
bool anyIn(const QJsonValue& value);

bool anyIn(const QJsonObject& object) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (contains(it.key()) || anyIn(it.value()))
            return true;
    return false;
}

bool anyIn(const QJsonValue& value) {
    if (value.isString())
        return contains(value.toString());
    if (value.isObject())
        return anyIn(value.toObject());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            if (anyIn(element))
                return true;
    }
    return false;
}

// Swaps one code unit for one, so length and index stay valid while looping. A pair is tested
// first and skipped whole: in D83D DE00 D83D the first two units stay and only the last becomes
// U+FFFD.
QString replacedText(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QJsonObject replacedObject(const QJsonObject& object);

QJsonValue replacedValue(const QJsonValue& value) {
    if (value.isString())
        return replacedText(value.toString());
    if (value.isObject())
        return replacedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(replacedValue(element));
        return array;
    }
    return value;
}

QJsonObject replacedObject(const QJsonObject& object) {
    QJsonObject out;
    // Keys that become equal through the replacement share one entry, which holds the value
    // inserted last.
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(replacedText(it.key()), replacedValue(it.value()));
    return out;
}

} // namespace

bool contains(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QJsonObject replaced(const QJsonObject& object) {
    return anyIn(object) ? replacedObject(object) : object;
}

} // namespace talvorn::LoneSurrogates
