// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace talvorn::maps {

// Readers for record map forms. JSON null counts as absent; a present value of
// the wrong kind raises RecordFormatError naming the key.
QString requireText(const QJsonObject& map, QLatin1StringView key);
std::optional<QString> optionalText(const QJsonObject& map, QLatin1StringView key);
std::optional<double> optionalNumber(const QJsonObject& map, QLatin1StringView key);
std::optional<int> optionalWholeNumber(const QJsonObject& map, QLatin1StringView key);

} // namespace talvorn::maps
