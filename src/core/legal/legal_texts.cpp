// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legal/legal_texts.h"

#include "core/platform/app_paths.h"
#include "core/text/utf8_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvorn::LegalTexts {

namespace {

// Loads the licence list and the legal texts from the asset folder and selects the components for
// the platform of the build. Every read goes through one helper that picks the root folder and
// returns empty bytes when a file does not open, so callers get empty texts or lists instead of an
// error. Nothing is kept between calls: each one reads its files again.
QByteArray readBytes(const QString& assetDir, const QString& relative) {
    const QString root = assetDir.isEmpty() ? AppPaths::assetPath(QString()) : assetDir + QLatin1Char('/');
    QFile file(root + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString readFile(const QString& assetDir, const QString& relative) {
    return QString::fromUtf8(readBytes(assetDir, relative));
}

QStringList strings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out << v.toString();
    return out;
}

} // namespace

// Needs no error branch: empty or malformed bytes parse to a null document, whose object is empty,
// and absent keys then read as empty strings and arrays.
ComponentList componentList(const QString& assetDir) {
    const QJsonObject root =
        QJsonDocument::fromJson(readBytes(assetDir, QStringLiteral("licenses/components.json"))).object();
    ComponentList list;
    list.systemLibraries = strings(root.value(u"systemLibraries").toObject().value(u"libraries"));
    for (const QJsonValue& v : root.value(u"components").toArray()) {
        const QJsonObject c = v.toObject();
        // Filled by position, so the order must match the fields of Component; the last three are
        // all string lists, and swapping them would still compile.
        list.components.append({c.value(u"name").toString(), c.value(u"usage").toString(),
                                c.value(u"licence").toString(), strings(c.value(u"files")),
                                strings(c.value(u"libraries")), strings(c.value(u"platforms"))});
    }
    return list;
}

QList<Component> components(const QString& assetDir) {
#ifdef Q_OS_WIN
    // Fixed at compile time: every build that is not for Windows counts as "linux". The text must
    // equal the entries under "platforms" exactly, case included.
    const QString here = QStringLiteral("windows");
#else
    const QString here = QStringLiteral("linux");
#endif
    QList<Component> shipped;
    for (const Component& c : componentList(assetDir).components)
        if (c.platforms.isEmpty() || c.platforms.contains(here))
            shipped << c;
    return shipped;
}

QStringList unlistedLibraries(const QStringList& linked, const ComponentList& list) {
    QStringList unlisted;
    for (const QString& library : linked) {
        // Names are compared exactly, case included, and a component counts whatever its platforms
        // are. The result keeps the order of the linked libraries and names each one once.
        bool named = list.systemLibraries.contains(library);
        for (const Component& c : list.components)
            named = named || c.libraries.contains(library);
        if (!named && !unlisted.contains(library))
            unlisted << library;
    }
    return unlisted;
}

QString licenceText(const Component& component, const QString& assetDir) {
    QStringList parts;
    for (const QString& relative : component.files) {
        const QString text = readFile(assetDir, relative);
        // An empty file reads the same as a missing one, so it gets the notice too.
        parts << (text.isEmpty() ? S("(Lizenzdatei fehlt: %1)").arg(relative) : text.trimmed());
    }
    return parts.join(QStringLiteral("\n\n") + QString(72, QLatin1Char('-')) + QStringLiteral("\n\n"));
}

QString termsOfUse(const QString& assetDir) {
    return readFile(assetDir, QStringLiteral("legal/nutzungsbedingungen.html"));
}

QString privacyNotes(const QString& assetDir) {
    return readFile(assetDir, QStringLiteral("legal/datenschutz.html"));
}

} // namespace talvorn::LegalTexts
