// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/documents/document_file.h"

#include "core/outputs/documents/document_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace talvorn::DocumentFile {

namespace {

// Builds names for PDF documents and writes finished bytes under a name that is still free.
// fileName() fits prefix, number and keyword into kMaxNameBytes; writeNew() tries the name it is
// given, then numbered variants, and fills the first one it can create. Failures leave through
// fail() as exceptions.
const QString kExtension = QStringLiteral(".pdf");
constexpr int kMaxAttempts = 10000;

int utf8Size(const QString& text) {
    return static_cast<int>(text.toUtf8().size());
}

// The longest start of `text` that takes at most `bytes` UTF-8 bytes, cut
// between whole characters.
QString cutToBytes(const QString& text, int bytes) {
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF takes two UTF-16 units, and a cut between them would leave
        // half a character. With 3 bytes, "aäb" gives "aä" (1 + 2).
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const QString ch = pair ? text.mid(i, 2) : text.mid(i, 1);
        const int size = utf8Size(ch);
        if (used + size > bytes)
            break;
        out += ch;
        used += size;
        if (pair)
            ++i;
    }
    return out;
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error((QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString());
}

} // namespace

QString fileName(const QString& prefix, const QString& incidentNumber, const QString& keyword) {
    using namespace DocumentText;
    // cleanText() has to run first: it turns a low quote into a plain one, which fileNamePart()
    // then turns into "_".
    QString number = fileNamePart(cleanText(incidentNumber));
    QString key = fileNamePart(cleanText(keyword));
    const int fixed = utf8Size(prefix) + 1 + utf8Size(kExtension);
    const int room = kMaxNameBytes - fixed;
    if (utf8Size(number) > room)
        number = cutToBytes(number, room);
    // The number is served first and the keyword gets the rest: a 10-byte prefix leaves 150 - 15 =
    // 135 bytes, and a 20-byte number then leaves 115.
    key = cutToBytes(key, room - utf8Size(number));
    return prefix + number + QLatin1Char('_') + key + kExtension;
}

QString writeNew(const QString& dir, const QString& fileName, const QByteArray& bytes) {
    if (!QDir().mkpath(dir))
        fail(dir, QStringLiteral("Ordner kann nicht angelegt werden"));
    const QString base = fileName.endsWith(kExtension) ? fileName.chopped(kExtension.size()) : fileName;
    for (int n = 1; n <= kMaxAttempts; ++n) {
        const QString name = n == 1 ? base + kExtension : base + QStringLiteral("_%1").arg(n) + kExtension;
        const QString path = dir + QLatin1Char('/') + name;
        // Claims the name first, so that no other writer takes it meanwhile; the
        // content then replaces the empty claim in one step.
        QFile claim(path);
        // NewOnly fails when the file exists, and the loop goes on to the next number. With any
        // other cause, such as missing rights, it stops at once.
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            fail(path, claim.errorString());
        }
        claim.close();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            const QString reason = file.errorString();
            // Removes the empty claim, which would otherwise stay behind as a blank document and
            // occupy the name.
            QFile::remove(path);
            fail(path, reason);
        }
        return path;
    }
    fail(dir + QLatin1Char('/') + fileName, QStringLiteral("kein freier Dateiname"));
}

} // namespace talvorn::DocumentFile
