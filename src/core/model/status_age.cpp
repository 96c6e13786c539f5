// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/status_age.h"

#include <algorithm>

namespace talvorn::StatusAge {

namespace {
// Turns the time between two moments into a German age text and finds when that text next changes,
// both from the same count of whole minutes.
constexpr qint64 kMinuteMs = 60'000;

qint64 wholeMinutes(const QDateTime& since, const QDateTime& now) {
    // Clamped before dividing, so a future start counts as 0; 119,999 ms gives 1.
    return std::max<qint64>(0, since.msecsTo(now)) / kMinuteMs;
}
} // namespace

QString text(const QDateTime& since, const QDateTime& now) {
    const qint64 minutes = wholeMinutes(since, now);
    if (minutes < 60)
        return QStringLiteral("seit %1 min").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("seit %1 h").arg(minutes / 60);
    return QStringLiteral("seit %1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

QString label(FmsStatus status, const QDateTime& since, const QDateTime& now) {
    return QStringLiteral("S%1 ").arg(statusNumber(status)) + text(since, now);
}

QDateTime nextChange(const QDateTime& since, const QDateTime& now) {
    if (now < since)
        return since.addMSecs(kMinuteMs);
    // At 4 min 30 s this gives since plus 5 min.
    return since.addMSecs((wholeMinutes(since, now) + 1) * kMinuteMs);
}

} // namespace talvorn::StatusAge
