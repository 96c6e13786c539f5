// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace talvorn::QtTranslations {

// Loads the German qtbase texts into a translator owned by the application and installs it; one
// that fails to load is deleted at once.
bool install(QCoreApplication& app, const QString& folder) {
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // The program speaks German whatever the system's language is.
    auto* translator = new QTranslator(&app);
    // QTranslator builds the file name from these parts, trying qtbase_de_DE before qtbase_de.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), from)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace talvorn::QtTranslations
