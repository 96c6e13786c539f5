// SPDX-License-Identifier: GPL-3.0-or-later
// The address search's answer: a place with finite coordinates, none, or the one typed error.
#include "core/outputs/web/geocoding_client.h"
#include "fuzz_support.h"

#include <cmath>

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    try {
        const GeocodingResponse response = GeocodingClient::parseAnswer(fuzz::bytesOf(data, size));
        if (response.place &&
            (!std::isfinite(response.place->latitude) || !std::isfinite(response.place->longitude)))
            fuzz::fail("a place without finite coordinates");
    } catch (const GeocodingError&) {
    }
    return 0;
}
