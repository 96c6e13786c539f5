// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legal/legal_texts.h"

#include "core/platform/app_paths.h"
#include "core/text/utf8_text.h"

#include <QFile>

namespace talvorn::LegalTexts {

namespace {

QString readFile(const QString& assetDir, const QString& relative) {
    const QString root = assetDir.isEmpty() ? AppPaths::assetPath(QString()) : assetDir + QLatin1Char('/');
    QFile file(root + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QList<Component> components() {
    const QString lgpl = QStringLiteral("licenses/LGPL-3.txt");
    const QString gpl = QStringLiteral("licenses/GPL-3.txt");
    const QString apache = QStringLiteral("licenses/Apache-2.0.txt");
    return {
        {S("Qt 6"),
         S("Oberflächen, Netzwerk, Druck, PDF und SVG"),
         S("LGPL-3.0"),
         {QStringLiteral("licenses/qt6-base.txt"), QStringLiteral("licenses/qt6-svg.txt"), lgpl, gpl}},
        {S("QCoro"), S("Koroutinen für Qt"), S("MIT"), {QStringLiteral("licenses/qcoro.txt")}},
        {S("SQLite"),
         S("lokale Datenbank"),
         S("gemeinfrei (Public Domain)"),
         {QStringLiteral("licenses/sqlite.txt")}},
        {S("SDL 2"),
         S("Tonausgabe der Alarm-Audio-Engine"),
         S("zlib"),
         {QStringLiteral("licenses/sdl2.txt")}},
        {S("eSpeak NG"),
         S("deutsche Sprachsynthese und Sprachdaten (Linux)"),
         S("GPL-3.0 oder neuer"),
         {QStringLiteral("licenses/espeak-ng.txt"), gpl}},
        {S("Piper"), S("Sprachsynthese (Windows)"), S("MIT"), {QStringLiteral("licenses/piper.txt")}},
        {S("Orvik-Voice"),
         S("deutsche Stimme für Piper (Windows)"),
         S("CC0 1.0"),
         {QStringLiteral("licenses/orvik-voice.txt"), QStringLiteral("licenses/CC0-1.0.txt")}},
        {S("libserialport"),
         S("Funkstick an der seriellen Schnittstelle"),
         S("LGPL-3.0 oder neuer"),
         {QStringLiteral("licenses/libserialport.txt"), lgpl, gpl}},
        {S("CUPS (libcups)"),
         S("Druckerliste und Druck unter Linux"),
         S("Apache-2.0 mit GPL-2/LGPL-2-Ausnahme"),
         {QStringLiteral("licenses/cups.txt"), apache}},
        {S("Roboto"),
         S("Schrift der Alarmdepesche und des Einsatzberichts"),
         S("Apache-2.0"),
         {QStringLiteral("fonts/LICENSE-Roboto.txt")}},
        {S("Material Icons"),
         S("Symbole der Oberfläche"),
         S("Apache-2.0"),
         {QStringLiteral("fonts/MaterialIcons-LICENSE.txt"), apache}},
        {S("OpenStreetMap und Nominatim"),
         S("Kartendaten und Adresssuche"),
         S("ODbL 1.0"),
         {QStringLiteral("licenses/openstreetmap.txt")}},
        {S("CARTO"),
         S("Kartenkacheln der Straßenkarte"),
         S("Namensnennung"),
         {QStringLiteral("licenses/carto.txt")}},
        {S("Open-Meteo"),
         S("aktuelles Wetter an der Wache"),
         S("CC BY 4.0"),
         {QStringLiteral("licenses/open-meteo.txt")}},
        {S("RainViewer"),
         S("Regenradar"),
         S("Nutzungsbedingungen der API"),
         {QStringLiteral("licenses/rainviewer.txt")}},
    };
}

QString licenceText(const Component& component, const QString& assetDir) {
    QStringList parts;
    for (const QString& relative : component.files) {
        const QString text = readFile(assetDir, relative);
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
