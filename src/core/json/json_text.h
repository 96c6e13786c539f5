// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QString>

namespace talvorn {

// A JSON value as text, the form settings are stored in and the master reads
// ids and log lines from: texts as they are, true/false, every whole number
// within 64 bits in plain digits, other numbers in their shortest exact form,
// arrays and objects as compact JSON; null gives an empty text.
QString jsonText(const QJsonValue& value);

} // namespace talvorn
