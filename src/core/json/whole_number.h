// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace talvorn {

// The integer of type T that `number` is exactly, or nothing for NaN,
// infinities, fractions and values beyond T: a plain cast of those is undefined.
template <std::signed_integral T> std::optional<T> exactWholeNumber(double number) {
    // T spans [-2^n, 2^n): both ends are exact doubles, unlike T's maximum.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    if (!std::isfinite(number) || std::trunc(number) != number || number < lowest || number >= -lowest)
        return std::nullopt;
    return static_cast<T>(number);
}

// A whole number sent as a JSON number or as the text of one ("3", " 3 ");
// nothing for anything else, fractions and values beyond int included.
std::optional<int> wholeNumberOf(const QJsonValue& value);

} // namespace talvorn
