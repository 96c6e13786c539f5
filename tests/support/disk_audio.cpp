// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/disk_audio.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace talvorn::test {

DiskAudio::DiskAudio(int ioDelayMs) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", outputFile().toLocal8Bit());
#ifdef Q_OS_WIN
    // SDL's getenv on Windows hands out one shared buffer, and the disk driver
    // reads the delay after the file name: with both set it writes to a file
    // named after the delay. Windows runs at the real-time pace.
    Q_UNUSED(ioDelayMs);
    qunsetenv("SDL_DISKAUDIODELAY");
#else
    if (ioDelayMs >= 0)
        qputenv("SDL_DISKAUDIODELAY", QByteArray::number(ioDelayMs));
    else
        qunsetenv("SDL_DISKAUDIODELAY");
#endif
}

DiskAudio::~DiskAudio() {
    qunsetenv("SDL_DISKAUDIODELAY");
}

QVector<qint16> DiskAudio::samples() const {
    QFile file(outputFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QVector<qint16> out(bytes.size() / 2);
    if (out.isEmpty()) // no sample written yet: an empty vector has no data pointer to copy to
        return out;
    std::memcpy(out.data(), bytes.constData(), static_cast<size_t>(out.size()) * 2);
    return out;
}

bool DiskAudio::writeWave(const QString& path, const QVector<qint16>& samples) {
    auto le16 = [](QByteArray& b, quint16 v) {
        char raw[2];
        qToLittleEndian(v, raw);
        b.append(raw, 2);
    };
    auto le32 = [](QByteArray& b, quint32 v) {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    };
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray out("RIFF");
    // The RIFF size leaves out the first 8 bytes: 3 samples make 6 data bytes, a size of 42 and a
    // 50-byte file.
    le32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    le32(out, 16);
    le16(out, 1);
    le16(out, 1);
    le32(out, 22050);
    le32(out, 44100);
    le16(out, 2);
    le16(out, 16);
    out.append("data");
    le32(out, dataBytes);
    for (qint16 s : samples)
        le16(out, static_cast<quint16>(s));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

qsizetype findSamples(const QVector<qint16>& haystack, const QVector<qint16>& needle, qsizetype from) {
    // std::search would report an empty needle as found at once, and a start beyond the end would
    // be an invalid iterator.
    if (needle.isEmpty() || from >= haystack.size())
        return -1;
    const auto it = std::search(haystack.cbegin() + from, haystack.cend(), needle.cbegin(), needle.cend());
    return it == haystack.cend() ? -1 : it - haystack.cbegin();
}

} // namespace talvorn::test
