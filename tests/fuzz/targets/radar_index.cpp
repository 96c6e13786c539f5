// SPDX-License-Identifier: GPL-3.0-or-later
// The radar index: a frame whose tiles stay on the tile host, none, or the one typed error.
#include "core/outputs/weather/radar_client.h"
#include "fuzz_support.h"

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    static const QUrl tiles(QStringLiteral("https://tiles.example.org"));
    try {
        const std::optional<RadarFrame> frame = RadarClient::parseIndex(fuzz::bytesOf(data, size), tiles);
        if (frame && !frame->urlTemplate.startsWith(QStringLiteral("https://tiles.example.org/")))
            fuzz::fail("a tile address off the tile host");
    } catch (const WebServiceError&) {
    }
    return 0;
}
