// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/map_reader.h"

#include "core/json/whole_number.h"
#include "core/model/record_error.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace talvorn::maps {

namespace {
// Typed access to the values of a record map, with one shared way to fail: wrongKind builds the
// message from the key and the expected kind and throws, so code after a call to it never runs.
// The optional readers first test for absence and return none, then check the type; the required
// one treats absence as an error too.
[[noreturn]] void wrongKind(QLatin1StringView key, const char* expected) {
    throw RecordFormatError(std::string("key \"") + std::string(key.data(), key.size()) + "\" is not " +
                            expected);
}
bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}
} // namespace

QString requireText(const QJsonObject& map, QLatin1StringView key) {
    const QJsonValue v = map.value(key);
    // Absence is told apart only for the message: null reports "is not present", 5 reports "is not
    // a text". An empty text is accepted.
    if (!v.isString())
        wrongKind(key, absent(v) ? "present" : "a text");
    return v.toString();
}

std::optional<QString> optionalText(const QJsonObject& map, QLatin1StringView key) {
    const QJsonValue v = map.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "a text");
    return v.toString();
}

std::optional<double> optionalNumber(const QJsonObject& map, QLatin1StringView key) {
    const QJsonValue v = map.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        wrongKind(key, "a number");
    return v.toDouble();
}

std::optional<int> optionalWholeNumber(const QJsonObject& map, QLatin1StringView key) {
    const QJsonValue v = map.value(key);
    if (absent(v))
        return std::nullopt;
    // A value that is no number and a number exactWholeNumber refuses both end up as none here,
    // and so share one error.
    const std::optional<int> whole = v.isDouble() ? exactWholeNumber<int>(v.toDouble()) : std::nullopt;
    if (!whole)
        wrongKind(key, "a whole number within the range of int");
    return *whole;
}

} // namespace talvorn::maps
