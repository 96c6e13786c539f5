#include "core/platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace talvorn::AppPaths {

QString documentsDir() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : docs;
}

QString dataRoot(const QString& documents) {
    return documents + QStringLiteral("/Talvorn");
}

QString hostDataDir() {
    // Tests and tools run from subfolders of the build tree; they may point elsewhere.
    const QByteArray overrideDir = qgetenv("TALVORN_DATA_DIR");
    if (!overrideDir.isEmpty())
        return QString::fromLocal8Bit(overrideDir);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

QString assetPath(const QString& relative) {
    return hostDataDir() + QStringLiteral("/assets/") + relative;
}

} // namespace talvorn::AppPaths
