// SPDX-License-Identifier: GPL-3.0-or-later
// Replays saved inputs through a fuzz target's entry point, so that the seed
// corpus and every input that once crashed run with each test run, under any
// compiler. Arguments: folders (or single files) of inputs.
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    talvorn::fuzz::prepare();
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo place(QString::fromLocal8Bit(argv[i]));
        QStringList files;
        if (place.isDir()) {
            for (const QString& name : QDir(place.filePath()).entryList(QDir::Files, QDir::Name))
                files << place.filePath() + QLatin1Char('/') + name;
        } else if (place.isFile()) {
            files << place.filePath();
        }
        for (const QString& path : std::as_const(files)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    // No input at all: the folders were moved or named wrongly.
    return replayed > 0 ? 0 : 1;
}
