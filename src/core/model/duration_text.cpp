// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/duration_text.h"

#include <algorithm>

namespace talvorn {

// Clamps a negative span to zero, then picks the form by length: 3599 gives "59:59 min" and 3600
// gives "1:00:00 h". The leading field is neither padded nor capped.
QString durationText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return QStringLiteral("%1:%2 min").arg(seconds / 60).arg(two(seconds % 60));
    return QStringLiteral("%1:%2:%3 h")
        .arg(seconds / 3600)
        .arg(two(seconds / 60 % 60))
        .arg(two(seconds % 60));
}

} // namespace talvorn
