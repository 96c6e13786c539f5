// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/date_time.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

namespace talvorn {

namespace {

// The local zone on one day: whether the clocks change during it, and its
// offset from UTC when they do not. Asked for every time read or written; the
// answers are kept per day, as a snapshot reads hundreds of thousands of times
// of a few days, and the lines of one incident alternate between days. (The
// zone is fixed for the life of the program.)
struct DayZone {
    bool clockChanges = false;
    int offsetSeconds = 0;
};

DayZone zoneOf(const QDate& day) {
    thread_local QHash<qint64, DayZone> known;
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local DayZone last;
    const qint64 julian = day.toJulianDay();
    if (julian == lastDay)
        return last;
    auto it = known.find(julian);
    if (it == known.end()) {
        if (known.size() >= 20000) // years of days; any more came from outside
            known.clear();
        const QDateTime start(day, QTime(0, 0), Qt::LocalTime);
        const QDateTime noon(day, QTime(12, 0), Qt::LocalTime);
        const QDateTime end(day.addDays(1), QTime(0, 0), Qt::LocalTime);
        DayZone zone;
        zone.clockChanges = !start.isValid() || !end.isValid() ||
                            start.offsetFromUtc() != end.offsetFromUtc() ||
                            noon.offsetFromUtc() != start.offsetFromUtc();
        zone.offsetSeconds = start.offsetFromUtc();
        it = known.insert(julian, zone);
    }
    lastDay = julian;
    last = *it;
    return last;
}

bool dayHasClockChange(const QDate& day) {
    return zoneOf(day).clockChanges;
}

// The instants at which the local clock shows this wall-clock time, earliest
// first: none in the spring gap, two in the repeated autumn hour. Worked out
// from instants, because the system's own reading of a repeated wall-clock
// time picks either pass, depending on what it converted before.
QList<QDateTime> instantsShowing(const QDate& date, const QTime& time) {
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    QList<int> offsets{QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc(),
                       QDateTime(date.addDays(1), time, Qt::LocalTime).offsetFromUtc()};
    std::sort(offsets.begin(), offsets.end(), std::greater<>());
    QList<QDateTime> instants;
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        if (i > 0 && offsets[i] == offsets[i - 1])
            continue;
        const QDateTime candidate = QDateTime::fromMSecsSinceEpoch(wall - offsets[i] * 1000ll, Qt::LocalTime);
        if (candidate.date() == date && candidate.time() == time)
            instants.append(candidate);
    }
    return instants;
}

// "+02:00"
QString offsetText(int seconds) {
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    seconds = std::abs(seconds);
    return sign + QStringLiteral("%1:%2")
                      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString toIsoText(const QDateTime& dateTime) {
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day); // one calendar split instead of three
    if (!d.isValid() || !t.isValid() || year < 0 || year > 9999)
        return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Written by hand: the snapshot writes tens of thousands of these, and the
    // pattern formatter costs more than all the rest of a log line.
    char16_t buf[23];
    const auto put = [&buf](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            buf[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    buf[4] = u'-';
    put(5, month, 2);
    buf[7] = u'-';
    put(8, day, 2);
    buf[10] = u'T';
    put(11, t.hour(), 2);
    buf[13] = u':';
    put(14, t.minute(), 2);
    buf[16] = u':';
    put(17, t.second(), 2);
    buf[19] = u'.';
    put(20, t.msec(), 3);
    QString text(reinterpret_cast<const QChar*>(buf), 23);
    // A time of the repeated autumn hour carries its offset: without it, the
    // text would name two instants, and log lines of that hour could change order.
    if (dayHasClockChange(d) && instantsShowing(d, t).size() > 1)
        text += offsetText(local.offsetFromUtc());
    return text;
}

namespace {

// Digits at [from, from + count) of the text, or -1.
int digitsAt(QStringView s, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Only these years can be written back in the four digits of the stored form.
bool hasWritableYear(const QDateTime& local) {
    const int year = local.date().year();
    return year >= 1 && year <= 9999;
}

// A local wall-clock time. One that the clocks skip in spring (02:30 on the
// day they jump to 03:00) reads as the time the clock would have shown had it
// not jumped (03:30); such a time is never recorded, only given from outside.
// One of the repeated autumn hour given without offset (written so only by
// earlier versions) reads as its first pass. The year of `date` is 1...9999.
std::optional<QDateTime> localTime(const QDate& date, const QTime& time) {
    if (const DayZone zone = zoneOf(date); !zone.clockChanges) {
        // The day's one offset, instead of the system's conversion of a wall-clock
        // time: a cache rebuild or a window's first snapshot reads tens of thousands.
        constexpr qint64 kUnixEpochJulianDay = 2440588;
        const qint64 wall =
            (date.toJulianDay() - kUnixEpochJulianDay) * 86400000ll + time.msecsSinceStartOfDay();
        const QDateTime local =
            QDateTime::fromMSecsSinceEpoch(wall - zone.offsetSeconds * 1000ll, Qt::LocalTime);
        // It shows this same date, whose year is writable: asking the year again
        // would split the date once more for every line.
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    QDateTime local;
    if (const QList<QDateTime> instants = instantsShowing(date, time); !instants.isEmpty()) {
        local = instants.first();
    } else {
        const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
        local = QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore).toLocalTime();
    }
    if (!local.isValid() || !hasWritableYear(local))
        return std::nullopt;
    return local;
}

// The form this program writes, yyyy-MM-ddTHH:mm:ss.zzz: read without the
// expression engine, since every cache rebuild reads thousands of these.
std::optional<QDateTime> parseCanonical(QStringView s) {
    if (s.size() != 23 || s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':' ||
        s[19] != u'.')
        return std::nullopt;
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2),
              ms = digitsAt(s, 20, 3);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || ms < 0)
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return localTime(date, time);
}

} // namespace

bool isIsoTextOf(const QDateTime& local, QStringView s) {
    if (s.size() != 23 || !local.isValid() || local.timeSpec() != Qt::LocalTime || s[4] != u'-' ||
        s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':' || s[19] != u'.')
        return false;
    // Compared as whole dates and times: splitting a date into its parts costs
    // more than building one from them.
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2),
              ms = digitsAt(s, 20, 3);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || ms < 0)
        return false;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    // On a day of a clock change the same text may name another instant: read it anew.
    return date.isValid() && time.isValid() && local.date() == date && local.time() == time &&
           !dayHasClockChange(date);
}

std::optional<QDateTime> parseIsoDateTime(QStringView input) {
    if (auto fast = parseCanonical(input))
        return fast;
    // Extended (2025-03-08T09:05:00) and basic (20250308T090500) forms.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-?(\d{2})-?(\d{2})(?:[T ](\d{2}):?(\d{2})(?::?(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (const QString frac = m.captured(7); !frac.isEmpty())
        ms = (frac + QStringLiteral("00")).left(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return localTime(date, time);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
        const int hh = digits.mid(1, 2).toInt();
        const int mm = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        offsetSeconds = sign * (hh * 3600 + mm * 60);
    }
    const QDateTime local = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
    if (!local.isValid() || !hasWritableYear(local))
        return std::nullopt;
    return local;
}

} // namespace talvorn
