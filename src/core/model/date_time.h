#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace talvorn {

// Local date-times travel as ISO-8601 texts without zone:
// yyyy-MM-ddTHH:mm:ss.zzz (microseconds are never held, so never written).
QString toIsoText(const QDateTime& local);

// Accepts any ISO-8601 date-time text: with or without fraction (any number of
// digits), with "Z" or an offset (converted to local time), with a space instead of "T".
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// Whether `text` is the canonical form of the local date-time `local`. Readers
// keep a value they already hold when it is: the local-time conversion of a new
// one costs far more than the rest of a log line.
bool isIsoTextOf(const QDateTime& local, QStringView text);

} // namespace talvorn
