// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVector>

namespace talvorn::WavEncoder {

// A RIFF/WAVE file of 16-bit PCM, one channel.
QByteArray mono16(const QVector<qint16>& samples, quint32 sampleRate);

} // namespace talvorn::WavEncoder
