// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/wav_encoder.h"

#include <QtEndian>

namespace talvorn::WavEncoder {

namespace {

// Writes a 44-byte header followed by the samples, with every number in little-endian order
// whatever the machine's own order. mono16() derives the size fields from the sample count before
// writing, so nothing is patched afterwards.
void appendU16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

QByteArray mono16(const QVector<qint16>& samples, quint32 sampleRate) {
    const quint32 dataBytes = static_cast<quint32>(samples.size()) * 2;
    QByteArray out;
    out.reserve(44 + static_cast<qsizetype>(dataBytes));
    out.append("RIFF", 4);
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. 100
    // samples give 200 data bytes, 236 here and a file of 244.
    appendU32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    appendU32(out, 16);
    appendU16(out, 1); // PCM
    appendU16(out, 1); // channels
    appendU32(out, sampleRate);
    appendU32(out, sampleRate * 2); // bytes per second
    appendU16(out, 2);              // bytes per frame
    appendU16(out, 16);             // bits per sample
    out.append("data", 4);
    appendU32(out, dataBytes);
    // The cast keeps the bits of negative samples: -1 is written as FF FF.
    for (qint16 s : samples)
        appendU16(out, static_cast<quint16>(s));
    return out;
}

} // namespace talvorn::WavEncoder
