// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace talvorn::HallDisplayKey {

// 128 random bits from the system's source, as 32 lower-case hex digits.
QString generate();
// Compares without leaking through its run time where the two first differ or
// how long the expected key is; an empty expected key matches nothing.
bool matches(QByteArrayView given, QByteArrayView expected);

} // namespace talvorn::HallDisplayKey
