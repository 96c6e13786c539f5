// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>

namespace talvorn {

// A point on the earth in degrees (WGS 84).
struct GeoCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;
    bool operator==(const GeoCoordinate&) const = default;
};

} // namespace talvorn

Q_DECLARE_METATYPE(talvorn::GeoCoordinate)
