#include "core/model/date_time.h"

#include <QRegularExpression>

namespace talvorn {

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
    return QString(reinterpret_cast<const QChar*>(buf), 23);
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
    return QDateTime(date, time, Qt::LocalTime);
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
    return date.isValid() && time.isValid() && local.date() == date && local.time() == time;
}

std::optional<QDateTime> parseIsoDateTime(const QString& input) {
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
        return QDateTime(date, time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
        const int hh = digits.mid(1, 2).toInt();
        const int mm = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        offsetSeconds = sign * (hh * 3600 + mm * 60);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

} // namespace talvorn
