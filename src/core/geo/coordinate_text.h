// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"

#include <QString>
#include <optional>

namespace talvorn::CoordinateText {

// Latitude and longitude typed where an address goes: "50.9772, 11.0280",
// "50.9772 11.0280" or "50.9772;11.0280". The German decimal comma is taken
// only where it cannot be the separator ("50,9772 11,0280",
// "50,9772; 11,0280"); "50,9772,11,0280" is refused. Latitude first, within
// ±90, longitude within ±180, both with decimals; nothing else in the text.
std::optional<GeoCoordinate> parse(const QString& text);

// The form the sheet, the report and the address field show:
// "50.97720, 11.02800" (five decimals, about a metre).
QString format(const GeoCoordinate& at);

} // namespace talvorn::CoordinateText
