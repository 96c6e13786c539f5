// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

namespace talvorn::AlarmMonitorFormat {

// "mm:ss" under an hour, else "hh:mm:ss" with at least two hour digits.
// A negative duration (status time ahead of this clock) counts as zero.
QString formatDuration(qint64 seconds);
// "Mo   •   24.12.2024   •   18:05:09"
QString dateLine(const QDateTime& now);
QString weekdayAbbreviation(int isoDayOfWeek);
// The font shrunk (down to minScale of its size) until text fits the width;
// what still does not fit is elided by the caller.
QFont fittedFont(const QFont& font, const QString& text, qreal width, qreal minScale = 0.7);

} // namespace talvorn::AlarmMonitorFormat
