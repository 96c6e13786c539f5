// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// The weather at one place now, with the numbers as the service wrote them.
struct CurrentWeather {
    QString temperatureText; // degrees Celsius, e.g. "7.0"
    QString windSpeedText;   // km/h
    int weatherCode = 0;     // WMO weather interpretation code

    bool operator==(const CurrentWeather&) const = default;
};

namespace WeatherCodes {
// "Klarer Himmel", "Leicht bewölkt", ... "Gewitter"; "Wechselhaft" for every code without its own label.
QString label(int code);
} // namespace WeatherCodes

} // namespace talvorn
