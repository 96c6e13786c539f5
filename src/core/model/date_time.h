// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace talvorn {

// Local date-times travel as ISO-8601 texts without zone:
// yyyy-MM-ddTHH:mm:ss.zzz (microseconds are never held, so never written).
//
// Around the clock changes:
// - In autumn one hour of wall-clock times happens twice. Times of that hour
//   are written with their offset ("2025-10-26T02:30:00.000+02:00" and
//   "...+01:00"), still ISO-8601, so every stored time reads back as the
//   instant it was and lines keep their order. All other times keep the form
//   without zone.
// - In spring one hour of wall-clock times never happens. Such a text (only
//   ever given from outside) reads as the time the clock would have shown had
//   it not jumped: 02:30 reads as 03:30.
QString toIsoText(const QDateTime& local);

// Accepts any ISO-8601 date-time text: with or without fraction (any number of
// digits), with "Z" or an offset (converted to local time), with a space instead
// of "T". Refuses a time whose local year leaves 1...9999: it could not be written back.
std::optional<QDateTime> parseIsoDateTime(QStringView text);

// Whether `text` is the canonical form of the local date-time `local`. Readers
// keep a value they already hold when it is: the local-time conversion of a new
// one costs far more than the rest of a log line.
bool isIsoTextOf(const QDateTime& local, QStringView text);

} // namespace talvorn
