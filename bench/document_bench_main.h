// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main of the benchmarks that render documents: offscreen, with the fonts
// of the build's data/ folder (the program lives in bench/ beside it).

#include "core/outputs/documents/document_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <optional>

namespace talvorn::bench {

inline int runDocumentBenchmarks(int argc, char** argv, std::optional<DocumentFonts>& fonts) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir =
        qEnvironmentVariableIsSet("TALVORN_DATA_DIR")
            ? qEnvironmentVariable("TALVORN_DATA_DIR") + QStringLiteral("/assets/fonts")
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/assets/fonts");
    fonts = DocumentFonts::load(QDir::cleanPath(dir));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace talvorn::bench
