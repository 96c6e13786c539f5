// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QStringView>

namespace talvorn::LoneSurrogates {

// Whether `text` holds a UTF-16 surrogate that is not half of a pair.
bool contains(QStringView text);

// `object` with every lone surrogate in its texts and keys, at any depth,
// replaced by U+FFFD, as the program's JSON writer writes them. Qt's reader
// keeps "\udc0e" as it is; read this way, a text is the same whether it came
// through the writer or not. Without one, `object` itself is returned.
QJsonObject replaced(const QJsonObject& object);

} // namespace talvorn::LoneSurrogates
