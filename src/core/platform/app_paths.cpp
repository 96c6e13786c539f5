// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvorn::AppPaths {

namespace {
// Works out the program's folders from the executable's place, the user's Documents folder and one
// environment variable. The functions only compute paths and create no folder, so a returned path
// need not exist.
QString besideProgram(const QString& programDir, const char* relative) {
    return QDir::cleanPath(programDir + QLatin1Char('/') + QString::fromUtf8(relative));
}
} // namespace

QString documentsDir() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty text when it can determine no such location.
    return docs.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : docs;
}

QString dataRoot(const QString& documents) {
    return documents + QStringLiteral("/Talvorn");
}

QString hostDataDir() {
    // Tests and tools run from subfolders of the build tree; they may point elsewhere.
    const QByteArray overrideDir = qgetenv("TALVORN_DATA_DIR");
    // Taken as given, without the look for "assets" that hostDataDirFor() makes; an empty variable
    // counts as unset.
    if (!overrideDir.isEmpty())
        return QString::fromLocal8Bit(overrideDir);
    return hostDataDirFor(QCoreApplication::applicationDirPath());
}

QString hostDataDirFor(const QString& programDir) {
    const QString beside = besideProgram(programDir, "data");
    // A "data" folder alone is not enough: it must hold "assets", else the installed place is
    // tried.
    if (QFileInfo(beside + QStringLiteral("/assets")).isDir())
        return beside;
    const QString installed = besideProgram(programDir, TALVORN_DATA_FROM_BIN);
    if (QFileInfo(installed + QStringLiteral("/assets")).isDir())
        return installed;
    // Neither: the messages about missing assets name the build tree's place.
    return beside;
}

QString assetPath(const QString& relative) {
    return hostDataDir() + QStringLiteral("/assets/") + relative;
}

QString privateLibraryDir() {
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath();
#else
    return besideProgram(QCoreApplication::applicationDirPath(), TALVORN_LIB_FROM_BIN);
#endif
}

} // namespace talvorn::AppPaths
