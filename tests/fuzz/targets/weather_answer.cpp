// SPDX-License-Identifier: GPL-3.0-or-later
// The weather service's answer: read or refused with the one typed error.
#include "core/outputs/weather/weather_client.h"
#include "fuzz_support.h"

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    try {
        const CurrentWeather weather = WeatherClient::parseAnswer(fuzz::bytesOf(data, size));
        (void)weather;
    } catch (const WebServiceError&) {
    }
    return 0;
}
