// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"

#include <QDateTime>
#include <QString>

namespace talvorn::StatusAge {

// How long a status has stood, in whole minutes: "seit 0 min", "seit 59 min",
// "seit 1 h", "seit 1 h 5 min". A time ahead of `now` reads as "seit 0 min".
QString text(const QDateTime& since, const QDateTime& now);
// "S3 seit 4 min".
QString label(FmsStatus status, const QDateTime& since, const QDateTime& now);
// The next moment after `now` at which `text(since, …)` changes.
QDateTime nextChange(const QDateTime& since, const QDateTime& now);

} // namespace talvorn::StatusAge
