// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVector>

namespace talvorn::test {

// Points SDL at its disk driver for the engine opened next: what plays lands as
// raw native-endian 16-bit samples in a file of a temporary folder. ioDelayMs
// sets the pause per device buffer (empty: SDL's real-time default; Windows
// always runs in real time). On Windows SDL keeps the file to itself while the
// device is open: samples() is empty until the engine has closed it.
class DiskAudio {
public:
    explicit DiskAudio(int ioDelayMs = -1);
    ~DiskAudio();

    QString outputFile() const { return m_dir.filePath(QStringLiteral("out.raw")); }
    // Everything written so far.
    QVector<qint16> samples() const;

    // Writes the samples as a 22,050 Hz mono WAV file (for sox).
    static bool writeWave(const QString& path, const QVector<qint16>& samples);

private:
    QTemporaryDir m_dir;
};

// The position of needle inside haystack, or -1.
qsizetype findSamples(const QVector<qint16>& haystack, const QVector<qint16>& needle, qsizetype from = 0);

} // namespace talvorn::test
