// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/private_temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvorn {

namespace {

#ifdef Q_OS_UNIX
// Finds or makes the user's folder below the temporary folder and remembers it per base path. On
// Unix a fixed name with the user id is tried first and checked; if it does not pass, mkdtemp
// makes a folder with a random ending.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    // lstat does not follow links, so a link fails the directory test; 077 picks the group and
    // other bits, so mode 0750 fails too.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

QString makePrivateFolder(const QString& base) {
    const QString uid = QString::number(::getuid());
    const QByteArray wanted = QFile::encodeName(base + QStringLiteral("/talvorn-") + uid);
    // EEXIST is accepted so that the folder of an earlier run is used again.
    if (::mkdir(wanted.constData(), 0700) == 0 || errno == EEXIST)
        if (isPrivateFolder(wanted))
            return QFile::decodeName(wanted);
    QByteArray fresh =
        QFile::encodeName(base + QStringLiteral("/talvorn-") + uid + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(fresh.data()))
        return QFile::decodeName(fresh);
    return base;
}
#else
// The temporary folder lies in the user's own profile here.
QString makePrivateFolder(const QString& base) {
    const QString folder = base + QStringLiteral("/Talvorn");
    return QDir().mkpath(folder) ? folder : base;
}
#endif

} // namespace

QString privateTempDir() {
    static QMutex mutex;
    static QHash<QString, QString> made; // per temporary folder: tests move it
    const QString base = QDir::tempPath();
    const QMutexLocker lock(&mutex);
    auto it = made.find(base);
    // A remembered folder that has been removed meanwhile is made anew.
    if (it == made.end() || !QFileInfo(*it).isDir())
        it = made.insert(base, makePrivateFolder(base));
    return *it;
}

} // namespace talvorn
