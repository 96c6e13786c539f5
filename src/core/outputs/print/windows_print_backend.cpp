// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/windows_print_backend.h"

#include "core/async/detached.h"
#include "core/log/app_logger.h"
#include "core/platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

namespace talvorn {

namespace {

// Characters cmd gives a meaning even inside double quotes, or that end them.
bool unsafeForCmd(QChar c) {
    // Spaces and umlauts pass, since the quotes in the fallback command hold them. "Büro 1" is
    // accepted, "A&B" is not, and the default branch also catches control characters such as a
    // line break or DEL (0x7F).
    switch (c.unicode()) {
    case '"':
    case '&':
    case '|':
    case '<':
    case '>':
    case '^':
    case '%':
        return true;
    default:
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    }
}

bool hasUnsafe(const QString& text) {
    return std::any_of(text.begin(), text.end(), unsafeForCmd);
}

} // namespace

WindowsPrintBackend::WindowsPrintBackend(QString tempDir, QString sumatraAsset)
    : m_tempDir(tempDir.isEmpty() ? QDir::tempPath() : std::move(tempDir)),
      m_asset(sumatraAsset.isEmpty() ? AppPaths::assetPath(QStringLiteral("bin/windows/SumatraPDF.exe"))
                                     : std::move(sumatraAsset)) {}

QString WindowsPrintBackend::sumatraPath() const {
    return QDir::toNativeSeparators(m_tempDir + QStringLiteral("/SumatraPDF.exe"));
}

std::optional<QString> WindowsPrintBackend::getOrExtractSumatraBinary(AppLogger& log) {
    const QString path = sumatraPath();
    try {
        // The asset is unpacked only while no file of that name exists; later calls go straight to
        // the return and log nothing.
        if (!QFile::exists(path)) {
            log.info(QStringLiteral("[ALARM PRINT] Entpacke SumatraPDF.exe für Windows-Drucker..."));
            QFile asset(m_asset);
            if (!asset.open(QIODevice::ReadOnly))
                throw std::runtime_error(
                    (m_asset + QStringLiteral(": ") + asset.errorString()).toStdString());
            // Written under a temporary name and renamed, so that no half copy is ever run.
            QSaveFile out(path);
            // The order matters: commit() performs the rename and must come last. If a step fails,
            // the later ones are skipped, and the uncommitted file is discarded when the throw
            // destroys `out`.
            if (!out.open(QIODevice::WriteOnly) || out.write(asset.readAll()) < 0 || !out.commit())
                throw std::runtime_error((path + QStringLiteral(": ") + out.errorString()).toStdString());
        }
        return path;
    } catch (...) {
        // The failure ends here as a log entry and an empty result, so the caller handles a
        // missing program without catching anything.
        log.error(QStringLiteral("[ALARM PRINT] Fehler beim Entpacken von SumatraPDF"),
                  currentExceptionText());
        return std::nullopt;
    }
}

QStringList WindowsPrintBackend::sumatraArguments(const QString& printer, const QString& file) {
    // The printer must directly follow -print-to and the settings -print-settings. As separate
    // list entries, names with spaces stay one argument each.
    return {QStringLiteral("-silent"),         QStringLiteral("-print-to"),    printer,
            QStringLiteral("-print-settings"), QStringLiteral("fit,paper=A4"), file};
}

PrintCommand WindowsPrintBackend::silentPrintCommand(const QString& program, const QString& printer,
                                                     const QString& file) const {
    // No refusal check as in fallbackCommand: the arguments go out as a list and cmd does not
    // parse them.
    return {program, sumatraArguments(printer, file), {}, {}};
}

QString WindowsPrintBackend::cmdRefusal(const QString& printer, const QString& file) {
    // The printer is checked first, so its reason is the one returned when both texts are refused.
    if (hasUnsafe(printer))
        return QStringLiteral("Druckername \"%1\" enthält Zeichen, die die Befehlszeile deuten würde "
                              "(\" & | < > ^ % oder Steuerzeichen); Fallback-Druck abgelehnt.")
            .arg(printer);
    if (hasUnsafe(file))
        return QStringLiteral("Dateipfad \"%1\" enthält Zeichen, die die Befehlszeile deuten würde; "
                              "Fallback-Druck abgelehnt.")
            .arg(file);
    return {};
}

PrintCommand WindowsPrintBackend::fallbackCommand(const QString& printer, const QString& file) const {
    PrintCommand command;
    command.program = QStringLiteral("cmd");
    command.arguments = {QStringLiteral("/c"), QStringLiteral("print"),
                         QStringLiteral("/D:\"%1\"").arg(printer), file};
    // A refused command still carries program and arguments, so whoever runs it must look at the
    // refusal first.
    command.refusal = cmdRefusal(printer, file);
    // Both texts are pasted between quotes without escaping, which holds only after the check
    // above. Printer "Büro 1" and file "C:\a b.pdf" give: /c print /D:"Büro 1" "C:\a b.pdf".
    if (command.refusal.isEmpty())
        command.nativeArguments = QStringLiteral("/c print /D:\"%1\" \"%2\"").arg(printer, file);
    return command;
}

} // namespace talvorn
