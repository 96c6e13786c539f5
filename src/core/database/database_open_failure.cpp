// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_open_failure.h"

#include "core/database/database_schema.h"

#include <QFileInfo>

namespace talvorn {

// No default label here, so a compiler can point out a Cause added without a sentence. Other has
// no sentence of its own: it leaves the switch and gets the general one, the only text that shows
// detail to the user.
QString DatabaseOpenFailure::causeText() const {
    switch (cause) {
    case Cause::FolderUnavailable:
        // path names the database file, so the folder is cut from it: for /a/b/x.db the message
        // names /a/b.
        return QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.")
            .arg(QFileInfo(path).absolutePath());
    case Cause::NotAFile:
        return QStringLiteral("An der Stelle der Datenbankdatei steht ein Ordner oder etwas anderes als eine "
                              "Datei.");
    case Cause::ReadOnly:
        return QStringLiteral("Die Datei oder ihr Ordner ist schreibgeschützt. Talvorn muss darin schreiben "
                              "können.");
    case Cause::Locked:
        return QStringLiteral("Die Datenbank ist gerade von einem anderen Programm gesperrt.");
    case Cause::Corrupt:
        return QStringLiteral("Die Datei ist keine lesbare Datenbank: Sie ist beschädigt, abgeschnitten oder "
                              "etwas ganz anderes.");
    case Cause::Foreign:
        return QStringLiteral("Die Datei ist eine Datenbank, aber nicht die von Talvorn.");
    case Cause::Newer:
        // With a file at schema 7 the sentence names 7 and, from kNewestVersion, 5.
        return QStringLiteral("Die Datenbank stammt von einer neueren Talvorn-Version (Schema %1, dieses "
                              "Programm kennt höchstens Schema %2). Sie bleibt unverändert.")
            .arg(fileVersion)
            .arg(DatabaseSchema::kNewestVersion);
    case Cause::DiskFull:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
    case Cause::Other:
        break;
    }
    return QStringLiteral("Die Datenbank lässt sich nicht öffnen (%1).").arg(detail);
}

QList<DatabaseOpenFailure::Choice> DatabaseOpenFailure::choices() const {
    switch (cause) {
    case Cause::Corrupt:
    case Cause::Foreign:
        return {Choice::Retry, Choice::CreateNew, Choice::Quit};
    // No Retry: the same file would show the same higher version again.
    case Cause::Newer:
        return {Choice::CreateNew, Choice::Quit};
    // A Cause added later lands here too, without CreateNew, until it gets a case above.
    default:
        return {Choice::Retry, Choice::Quit};
    }
}

} // namespace talvorn
