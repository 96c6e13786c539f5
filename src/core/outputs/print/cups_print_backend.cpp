// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/cups_print_backend.h"

#include "core/log/app_logger.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace talvorn {

// Builds the command lines that print a file through the CUPS clients; no process is started here.
// silentProgram turns the configured lp name into a runnable path, which silentPrintCommand then
// takes as its program. fallbackCommand passes the lpr name on unresolved, so a missing lpr shows
// only when the command is started.
CupsPrintBackend::CupsPrintBackend(QString lpProgram, QString lprProgram)
    : m_lp(std::move(lpProgram)), m_lpr(std::move(lprProgram)) {}

std::optional<QString> CupsPrintBackend::silentProgram(AppLogger& log) {
    const QFileInfo given(m_lp);
    // An absolute path only has to be executable; other names go through the PATH search.
    const QString path =
        given.isAbsolute() ? (given.isExecutable() ? m_lp : QString()) : QStandardPaths::findExecutable(m_lp);
    if (path.isEmpty()) {
        log.error(QStringLiteral("[ALARM PRINT] Druckprogramm \"%1\" nicht gefunden").arg(m_lp));
        return std::nullopt;
    }
    return path;
}

PrintCommand CupsPrintBackend::silentPrintCommand(const QString& program, const QString& printer,
                                                  const QString& file) const {
    // The "--" ends the options, so a file called "-x.pdf" is still read as a file.
    return {program,
            {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("media=A4"),
             QStringLiteral("-o"), QStringLiteral("fit-to-page"), QStringLiteral("--"), file},
            {},
            {}};
}

PrintCommand CupsPrintBackend::fallbackCommand(const QString& printer, const QString& file) const {
    // lpr knows no "--"; the file is our own absolute path and cannot pass for an option.
    return {m_lpr, {QStringLiteral("-P"), printer, file}, {}, {}};
}

} // namespace talvorn
