// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace talvorn::JsonNumberTexts {

// The members of the object reached from the root object through the member
// names in `path` whose values are numbers, each with the number exactly as
// the text writes it: "7.0" stays "7.0", where a parsed double would give 7.
// Empty when the text holds no such object or is not well-formed there. When a
// name repeats, the last one counts, as for QJsonDocument.
QHash<QString, QString> membersOf(const QByteArray& json, const QStringList& path);

} // namespace talvorn::JsonNumberTexts
