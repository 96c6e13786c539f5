// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV reader on any bytes: it refuses or gives samples within the bound
// it promises, never more.
#include "core/outputs/tts/wav_pcm_reader.h"
#include "fuzz_support.h"

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const WavPcm pcm = WavPcm::read(fuzz::bytesOf(data, size));
    if (!pcm.error.isEmpty() && !pcm.samples.isEmpty())
        fuzz::fail("samples given beside an error");
    if (pcm.samples.size() > WavPcm::kMaxSamples)
        fuzz::fail("more samples than any announcement has");
    return 0;
}
