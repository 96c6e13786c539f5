// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/documents/document_fonts.h"

#include "core/platform/app_paths.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <stdexcept>

namespace talvorn {

namespace {

// Loads the four Roboto files into Qt's font database and builds fonts of their family. load()
// sends each file through registerFace(), which looks it up in a process-wide table and registers
// it on first use; make() then selects a face by family, weight and slant. The mutex guards that
// table, so registered() may be used only while it is held.
QMutex& registryMutex() {
    static QMutex mutex;
    return mutex;
}

// Font files already handed to the font database, with their family name.
QHash<QString, QString>& registered() {
    static QHash<QString, QString> files;
    return files;
}

QString registerFace(const QString& path) {
    if (!QFile::exists(path))
        throw std::runtime_error("Schriftdatei fehlt: " + path.toStdString());
    QMutexLocker lock(&registryMutex());
    const auto known = registered().constFind(path);
    if (known != registered().constEnd())
        return *known;
    // The lock is still held here, so two threads cannot both miss the file in the table and
    // register it twice. A failed load is not recorded, so the next call tries again.
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error("Schriftdatei kann nicht geladen werden: " + path.toStdString());
    registered().insert(path, families.first());
    return families.first();
}

} // namespace

DocumentFonts DocumentFonts::load(const QString& fontDir) {
    const QString dir = fontDir.isEmpty() ? AppPaths::assetPath(QStringLiteral("fonts")) : fontDir;
    QString family;
    for (const char* file :
         {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf", "Roboto-BoldItalic.ttf"}) {
        const QString name = registerFace(dir + QLatin1Char('/') + QLatin1String(file));
        // The regular face, first in the list, names the family for make().
        if (family.isEmpty())
            family = name;
    }
    return DocumentFonts(family);
}

QFont DocumentFonts::make(qreal points, bool bold, bool italic) const {
    QFont font(m_family);
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    // Design metrics: the layout is measured in fractions of a point.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace talvorn
