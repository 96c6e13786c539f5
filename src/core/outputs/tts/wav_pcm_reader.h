// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace talvorn {

// Reads a RIFF/WAVE file (taken as 16-bit PCM) into samples at 22,050 Hz,
// one channel, by nearest-sample picking. Headers no announcement has (rates
// below 8 kHz or above 192 kHz, more than eight channels, more than three
// minutes of sound) are refused: the output would grow without bound.
struct WavPcm {
    static constexpr double kTargetRate = 22050.0;
    static constexpr quint32 kMinRate = 8000;
    static constexpr quint32 kMaxRate = 192000;
    static constexpr quint32 kMaxChannels = 8;
    static constexpr qint64 kMaxSamples = 22050 * 60 * 3;

    QVector<qint16> samples;
    // Empty on success; else the reason, as the log line of the speech pipeline ends.
    QString error;

    static WavPcm read(const QByteArray& bytes);
};

} // namespace talvorn
