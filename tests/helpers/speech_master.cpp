// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for a master that is killed while it speaks: synthesises one
// announcement with the speech data of the given folder (the test puts a
// synthesiser there that never ends), after saying "ready" on standard output.
//
//   speech_master <speech data folder> <output file>

#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/outputs/tts/piper_background_worker.h"

#include <QCoreApplication>
#include <cstdio>

using namespace talvorn;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: speech_master <data folder> <output file>\n");
        return 2;
    }
    PiperBackgroundWorker worker(QString::fromLocal8Bit(argv[1]), std::chrono::seconds(600));
    std::printf("ready\n");
    std::fflush(stdout);
    const QVariantMap reply =
        worker.synthesise({{QStringLiteral("text"), QStringLiteral("Achtung")},
                           {QStringLiteral("outputPath"), QString::fromLocal8Bit(argv[2])},
                           {QStringLiteral("piperBinary"), CyberneticTtsOrchestrator::kPiperBinary},
                           {QStringLiteral("modelPath"), CyberneticTtsOrchestrator::kModelPath}});
    return reply.value(QStringLiteral("status")).toString() == QStringLiteral("success") ? 0 : 1;
}
