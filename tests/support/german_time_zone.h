// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>
#include <ctime>

namespace talvorn::test {

// German local time while the object lives. Elsewhere the zone comes from TZ;
// Windows' C runtime reads no zone names from TZ, so there the system's own zone
// has to be German already (scripts/windows/test.sh runs Wine so): inEffect()
// tells whether it is.
class GermanTimeZone {
public:
    GermanTimeZone() : m_saved(qgetenv("TZ")) {
#ifndef Q_OS_WIN
        qputenv("TZ", "Europe/Berlin");
        tzset();
#endif
    }
    ~GermanTimeZone() {
#ifndef Q_OS_WIN
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
#endif
    }
    GermanTimeZone(const GermanTimeZone&) = delete;
    GermanTimeZone& operator=(const GermanTimeZone&) = delete;

    // Local offsets around the 2025 changes (30 March and 26 October, 01:00 UTC).
    static bool inEffect() {
        const struct {
            int month, day, hour, minute, offset;
        } instants[] = {{1, 15, 12, 0, 3600}, {3, 30, 0, 59, 3600},  {3, 30, 1, 0, 7200},
                        {7, 15, 12, 0, 7200}, {10, 26, 0, 59, 7200}, {10, 26, 1, 0, 3600}};
        for (const auto& i : instants) {
            const QDateTime utc(QDate(2025, i.month, i.day), QTime(i.hour, i.minute), Qt::UTC);
            if (utc.toLocalTime().offsetFromUtc() != i.offset)
                return false;
        }
        return true;
    }

private:
    QByteArray m_saved;
};

} // namespace talvorn::test
