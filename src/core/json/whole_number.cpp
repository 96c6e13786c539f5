// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/whole_number.h"

#include <QString>

namespace talvorn {

// Reads JSON numbers through the exact conversion and texts through toInt, so the number 3.0 gives
// 3 but the text "3.0" nothing.
std::optional<int> wholeNumberOf(const QJsonValue& value) {
    if (value.isDouble())
        return exactWholeNumber<int>(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace talvorn
