// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace talvorn {

// A span of time as people read it: 754 s → "12:34 min", 3725 s → "1:02:05 h".
// Negative spans read as zero.
QString durationText(qint64 seconds);

} // namespace talvorn
