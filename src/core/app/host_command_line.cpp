// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/host_command_line.h"

#include "core/app/app_version.h"

namespace talvorn {

// Matches are exact and case-sensitive and the first one ends the search, so "--version -h" gives
// ShowVersion. Other arguments, "--Help" among them, are passed over without an error, and an
// empty list gives Run.
HostCommandLine::Action HostCommandLine::parse(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return Action::ShowHelp;
        if (argument == QLatin1String("--version"))
            return Action::ShowVersion;
    }
    return Action::Run;
}

QString HostCommandLine::helpText() {
    // One arg() call fills the single placeholder %1. A %2 added to the text would be printed as
    // it stands unless a second arg() is chained on.
    return QStringLiteral("Aufruf: talvorn [--help | --version]\n"
                          "\n"
                          "Talvorn %1: Leitstelle für Übungsdienste der Jugendfeuerwehr.\n"
                          "Ohne Argumente öffnet das Programm sein Hauptfenster. Datenbank, Protokolle,\n"
                          "Alarmdepeschen und Einsatzberichte liegen im Ordner Talvorn der Dokumente.\n"
                          "\n"
                          "Optionen:\n"
                          "  -h, --help     diese Hilfe anzeigen\n"
                          "      --version  die Version anzeigen\n")
        .arg(AppVersion::withBuild());
}

QString HostCommandLine::versionText() {
    return QStringLiteral("talvorn %1\n").arg(AppVersion::withBuild());
}

} // namespace talvorn
