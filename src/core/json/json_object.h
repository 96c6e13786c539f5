// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

namespace talvorn {

// jsonObject("key", value, WindowKey::kUnitId, value2): builds a map without a
// braced initializer list, which g++ 12 miscompiles inside coroutines.
inline void jsonObjectInsert(QJsonObject&) {}

template <typename V, typename... Rest>
void jsonObjectInsert(QJsonObject& o, QLatin1StringView key, const V& value, const Rest&... rest);

template <typename V, typename... Rest>
void jsonObjectInsert(QJsonObject& o, const char* key, const V& value, const Rest&... rest) {
    o.insert(QString::fromUtf8(key), QJsonValue(value));
    jsonObjectInsert(o, rest...);
}

template <typename V, typename... Rest>
void jsonObjectInsert(QJsonObject& o, QLatin1StringView key, const V& value, const Rest&... rest) {
    o.insert(key, QJsonValue(value));
    jsonObjectInsert(o, rest...);
}

template <typename... Args> QJsonObject jsonObject(const Args&... args) {
    QJsonObject o;
    jsonObjectInsert(o, args...);
    return o;
}

} // namespace talvorn
