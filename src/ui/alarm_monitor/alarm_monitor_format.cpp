// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/alarm_monitor_format.h"

#include <QFontMetricsF>

#include <array>
#include <cmath>

namespace talvorn::AlarmMonitorFormat {

// Builds the monitor's duration and date texts and shrinks fonts to a given width, each from its
// arguments alone.
QString formatDuration(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds: "01:02:05".
    const qint64 minutes = seconds / 60 - 60 * hours;
    const qint64 secs = seconds - 60 * (seconds / 60);
    const QString mm = QString::number(minutes).rightJustified(2, QLatin1Char('0'));
    const QString ss = QString::number(secs).rightJustified(2, QLatin1Char('0'));
    if (hours == 0)
        return mm + QLatin1Char(':') + ss;
    return QString::number(hours).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + mm +
           QLatin1Char(':') + ss;
}

QString weekdayAbbreviation(int isoDayOfWeek) {
    static const std::array<const char*, 7> kDays{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // An invalid QDate reports day 0, which ends here as an empty text instead of an index of -1.
    if (isoDayOfWeek < 1 || isoDayOfWeek > 7)
        return {};
    return QString::fromLatin1(kDays[static_cast<size_t>(isoDayOfWeek - 1)]);
}

QString dateLine(const QDateTime& now) {
    static const QString kSeparator = QString::fromUtf8("   •   ");
    return weekdayAbbreviation(now.date().dayOfWeek()) + kSeparator +
           now.toString(QStringLiteral("dd.MM.yyyy")) + kSeparator + now.toString(QStringLiteral("HH:mm:ss"));
}

QFont fittedFont(const QFont& font, const QString& text, qreal width, qreal minScale) {
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    // A zero width, as for an empty text, must leave here, since the guess below divides by it.
    if (natural <= width || natural <= 0)
        return font;
    QFont f = font;
    const int size = font.pixelSize();
    // Rounded up so the size never falls below the scale: 24 px at 0.7 is 16.8, so 17.
    const int smallest = static_cast<int>(std::ceil(size * minScale));
    // Advance scales about linearly with the size: one guess, then one-pixel steps.
    int px = std::max(smallest, static_cast<int>(size * width / natural));
    f.setPixelSize(px);
    // Stops at the smallest size even if the text is still too wide.
    while (px > smallest && QFontMetricsF(f).horizontalAdvance(text) > width)
        f.setPixelSize(--px);
    return f;
}

} // namespace talvorn::AlarmMonitorFormat
