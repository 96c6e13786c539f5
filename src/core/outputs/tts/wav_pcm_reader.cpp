// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/wav_pcm_reader.h"

#include <cmath>
#include <cstring>

namespace talvorn {

namespace {

// Decodes a WAVE file held in memory into the fixed output rate and a single channel. The reader
// walks the chunks, takes channel count and rate from "fmt ", stops at "data" and then picks
// samples from there. The little-endian helpers build values byte by byte, so host byte order and
// alignment do not matter; they check no bounds, which is left to the caller.
quint16 readU16(const QByteArray& b, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 readU32(const QByteArray& b, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) |
           (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24);
}

WavPcm failure(const QString& reason) {
    return {{}, reason};
}

} // namespace

WavPcm WavPcm::read(const QByteArray& bytes) {
    const qint64 length = bytes.size();
    if (length < 12)
        return failure(QStringLiteral("Datei zu klein."));
    if (std::memcmp(bytes.constData(), "RIFF", 4) != 0 || std::memcmp(bytes.constData() + 8, "WAVE", 4) != 0)
        return failure(QStringLiteral("Kein gültiges RIFF/WAVE Format."));

    quint32 channels = 1;
    quint32 sampleRate = 22050;
    qint64 dataStart = -1;
    qint64 inputCount = 0;
    qint64 offset = 12;
    while (offset + 8 <= length) {
        const quint32 size = readU32(bytes, offset + 4);
        if (std::memcmp(bytes.constData() + offset, "fmt ", 4) == 0) {
            // A truncated header keeps what it cannot supply at the defaults.
            if (offset + 12 <= length)
                channels = readU16(bytes, offset + 10);
            if (offset + 16 <= length)
                sampleRate = readU32(bytes, offset + 12);
        } else if (std::memcmp(bytes.constData() + offset, "data", 4) == 0) {
            // The size comes from the file, so it is compared in 64 bits with what is really there
            // before any sample is read.
            if (offset + 8 + static_cast<qint64>(size) > length)
                return failure(QStringLiteral("\"data\"-Chunk beschädigt."));
            dataStart = offset + 8;
            inputCount = size / 2;
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves the offset by 8 + 5 + 1 = 14. The
        // 64-bit sum cannot wrap for a size near 4 GiB.
        offset += 8 + static_cast<qint64>(size) + (size % 2);
    }
    if (dataStart < 0)
        return failure(QStringLiteral("Kein \"data\"-Chunk gefunden."));
    // Must come before the step is computed, since a zero rate or channel count would make the
    // division below meaningless.
    if (channels == 0 || channels > kMaxChannels || sampleRate < kMinRate || sampleRate > kMaxRate)
        return failure(QStringLiteral("Kein gültiges RIFF/WAVE Format."));

    // Input samples per output sample, counted across interleaved channels: 44,100 Hz stereo gives
    // 2 * 2 = 4, so outputs 0, 1, 2 take inputs 0, 4, 8.
    const double step = (sampleRate / kTargetRate) * channels;
    const qint64 outputCount = static_cast<qint64>(std::floor(inputCount / step));
    if (outputCount > kMaxSamples)
        return failure(QStringLiteral("Audio zu lang (%1 Samples).").arg(outputCount));
    WavPcm result;
    result.samples.resize(outputCount);
    for (qint64 i = 0; i < outputCount; ++i) {
        // The cap keeps a rounding error in the product from reading past the last sample. With no
        // input the output count is 0 and the loop does not run.
        const qint64 at = std::min(static_cast<qint64>(std::floor(i * step)), inputCount - 1);
        result.samples[i] = static_cast<qint16>(readU16(bytes, dataStart + at * 2));
    }
    return result;
}

} // namespace talvorn
