// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/alarm_sheet/alarm_print_service.h"

#include "core/async/detached.h"
#include "core/async/precise_sleep.h"
#include "core/log/app_logger.h"
#include "core/outputs/alarm_sheet/alarm_sheet_document.h"
#include "core/outputs/documents/document_file.h"
#include "core/outputs/documents/document_fonts.h"
#include "core/outputs/documents/document_text.h"
#include "core/outputs/print/platform_printing.h"
#include "core/outputs/print/print_process.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/platform/private_temp_dir.h"
#include "core/settings/settings_catalogue.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace talvorn {

namespace {

// Renders an alarm sheet, archives it and sends it to the chosen printers; the test page takes the
// same path without the archive. Rendering runs on a worker thread, then one temporary file serves
// all printers of the run. For each printer up to three ways are tried in turn: the silent print
// program, the fallback command and drawing through the driver. The first success ends the search,
// and an empty cause text stands for success. Errors while rendering or printing are logged in
// these runs, not thrown to the caller.
constexpr std::chrono::milliseconds kWaitBeforeSilentPrint{1500};

// %1 takes the printer and %2 the cause. These constants are plain bytes with umlauts, so they go
// through QString::fromUtf8 before use.
const char* const kNotPrinted = "Alarmdepesche nicht gedruckt: Drucker %1 – %2";
const char* const kTimedOut = "Zeitüberschreitung";
const char* const kCrashed = "Druckprogramm abgestürzt";
const char* const kRefused = "vom Drucksystem abgelehnt";
const char* const kNotStarted = "Druckprogramm nicht startbar";
const char* const kNotAllowed = "Druckauftrag nicht zulässig";

// The timeout is asked first, so a run marked both timed out and crashed is reported as a timeout.
// Call it just for a run that did not succeed.
QString failureCause(const PrintProcessResult& result) {
    if (result.timedOut)
        return QString::fromUtf8(kTimedOut);
    return QString::fromUtf8(result.crashed ? kCrashed : kRefused);
}

// Carries either the sheet or an error text out of the worker; an empty error means success.
struct Rendered {
    QByteArray bytes;
    QString error;
};

// Rendering takes a few tens of milliseconds: done on a worker thread so
// the windows stay responsive.
QCoro::Task<QByteArray> renderSheet(AlarmSheetContent content, DocumentFonts fonts) {
    // The future is made in its own statement: temporaries inside a co_await
    // expression are not safe with this compiler.
    QFuture<Rendered> future = QtConcurrent::run([content, fonts]() -> Rendered {
        try {
            return {AlarmSheetDocument::render(content, fonts), {}};
        } catch (...) {
            return {{}, currentExceptionText()};
        }
    });
    const Rendered rendered = co_await future;
    // Raised again on the awaiting side. Only the text survives the thread change, so callers
    // cannot tell the original exception types apart.
    if (!rendered.error.isEmpty())
        throw std::runtime_error(rendered.error.toStdString());
    co_return rendered.bytes;
}

// The sheet drawn again onto a printer, for the way without print programs.
DirectPrinter::PagePainter sheetPainter(AlarmSheetContent content, DocumentFonts fonts) {
    // The closure owns its content and fonts, so it stays usable after the locals of the calling
    // function are gone.
    return [content = std::move(content), fonts = std::move(fonts)](QPagedPaintDevice& device) {
        AlarmSheetDocument::paintOn(content, fonts, device);
    };
}

} // namespace

// An empty directory or a null backend selects the platform's default. The radio channel source
// may be left empty; sheets are then built without channels.
AlarmPrintService::AlarmPrintService(AppLogger& logger, Clock& clock, QString documentsDir,
                                     std::shared_ptr<PrintBackend> backend, RadioChannelSource radioChannels,
                                     QString tempDir, QString fontDir)
    : m_log(logger), m_clock(clock),
      m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)),
      m_backend(backend ? std::move(backend) : makePlatformPrintBackend()),
      m_radioChannels(std::move(radioChannels)),
      m_tempDir(tempDir.isEmpty() ? privateTempDir() : std::move(tempDir)), m_fontDir(std::move(fontDir)) {}

QString AlarmPrintService::archiveDir() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/depeschen");
}

QString AlarmPrintService::archiveFileName(const QString& incidentNumber, const QString& keyword) {
    return DocumentFile::fileName(QStringLiteral("Depesche_"), incidentNumber, keyword);
}

// Turns any exception into false, so a failed archive does not stop the printing that follows in
// printSheet.
bool AlarmPrintService::archive(const QByteArray& bytes, const QString& incidentNumber,
                                const QString& keyword) {
    try {
        const QString path =
            DocumentFile::writeNew(archiveDir(), archiveFileName(incidentNumber, keyword), bytes);
        m_log.info(QStringLiteral("[ALARM PRINT] Alarmdepesche erfolgreich archiviert: %1")
                       .arg(QDir::toNativeSeparators(path)));
        return true;
    } catch (...) {
        m_log.error(QStringLiteral("[ALARM PRINT] Fehler beim Erstellen der Archiv-PDF"),
                    currentExceptionText());
        return false;
    }
}

void AlarmPrintService::noticeNotSaved(const QString& incidentNumber) const {
    if (m_notice)
        m_notice(QStringLiteral("Fehler: Die Alarmdepesche für Einsatz %1 konnte nicht gespeichert werden.")
                     .arg(incidentNumber));
}

// "depesche_" + milliseconds; two runs in the same millisecond take the next free number.
QString AlarmPrintService::writePrintFile(const QByteArray& bytes) const {
    qint64 stamp = m_clock.now().toMSecsSinceEpoch();
    // A taken name moves on by one: if the file for stamp 5000 exists, 5001 is tried, for at most
    // 1000 names.
    for (int attempt = 0; attempt < 1000; ++attempt, ++stamp) {
        const QString path =
            QDir::toNativeSeparators(m_tempDir + QStringLiteral("/depesche_%1.pdf").arg(stamp));
        QFile file(path);
        // NewOnly makes creation fail if the file exists, so two runs cannot end up writing into
        // the same file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another number; a missing folder or a denied write would
            // fail again, so it is raised at once.
            if (file.exists())
                continue;
            throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
        }
        // Flushed here so that a full disk shows up now and not when the file object closes. A
        // partly written file is removed before the error is raised.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            // Read before close, which resets the error text.
            const QString error = file.errorString();
            file.close();
            QFile::remove(path);
            throw std::runtime_error((path + QStringLiteral(": ") + error).toStdString());
        }
        return path;
    }
    throw std::runtime_error("Keine freie Druckdatei im temporären Ordner");
}

QCoro::Task<> AlarmPrintService::printAlarmFax(Incident incident, QList<Unit> units, QJsonObject settings) {
    co_await printSheet(std::move(incident), std::move(units), std::move(settings), false);
}

QCoro::Task<> AlarmPrintService::printFollowUpFax(Incident incident, QList<Unit> units,
                                                  QJsonObject settings) {
    co_await printSheet(std::move(incident), std::move(units), std::move(settings), true);
}

// Shared by the first alarm and the follow-up, which differ just in the flag set on the content.
// The arguments are taken by value because the coroutine can still be running after the caller's
// own objects are gone.
QCoro::Task<> AlarmPrintService::printSheet(Incident incident, QList<Unit> units, QJsonObject settings,
                                            bool followUp) {
    // With fax mode off the run ends without a log line; with no printer chosen it ends with a
    // warning. Neither case archives a sheet.
    if (!SettingsCatalogue::faxModeForSheet(settings))
        co_return;
    const QStringList printers = SettingsCatalogue::printerNamesForSheet(settings);
    if (printers.isEmpty()) {
        m_log.warning(QStringLiteral("[ALARM PRINT] Fax-Modus aktiv, aber keine Drucker gewählt."));
        co_return;
    }

    // Stays empty until the file has been written. It and the flag below live outside the try so
    // that the handler and the clean-up can see how far the run got.
    QString printFile;
    bool rendered = false;
    try {
        m_log.info(QStringLiteral("[ALARM PRINT] Generiere Alarmdepesche für Einsatz %1...")
                       .arg(incident.incidentNumber));
        const DocumentFonts fonts = DocumentFonts::load(m_fontDir);
        const QList<RadioChannel> channels = m_radioChannels ? m_radioChannels() : QList<RadioChannel>{};
        AlarmSheetContent content =
            AlarmSheetContent::from(incident, units, settings, channels, m_clock.now());
        // Has to be set before rendering and before the painter is made, as both work from this
        // content.
        content.followUp = followUp;
        const QByteArray bytes = co_await renderSheet(content, fonts);

        // Set before archiving, which reports its own failure; otherwise a later print error would
        // announce the same sheet as not saved a second time.
        rendered = true;
        if (!archive(bytes, incident.incidentNumber, incident.keyword))
            noticeNotSaved(incident.incidentNumber);

        // A separate file from the archived one, so printing goes ahead even if archiving failed.
        printFile = writePrintFile(bytes);
        const DirectPrinter::PagePainter paint = sheetPainter(content, fonts);
        for (const QString& printer : printers) {
            QString cause;
            try {
                cause = co_await printOn(printer, printFile, paint);
            } catch (...) {
                if (m_printNotice)
                    m_printNotice(notPrintedText(printer, QString::fromUtf8(kNotStarted)));
                // Ends the loop through the outer handler, so later printers are not tried. A
                // cause that is returned, by contrast, concerns this printer alone and the loop
                // goes on.
                throw;
            }
            if (cause.isEmpty() && m_printedNotice)
                m_printedNotice();
            if (!cause.isEmpty() && m_printNotice)
                m_printNotice(notPrintedText(printer, cause));
        }
    } catch (...) {
        m_log.error(QStringLiteral("[ALARM PRINT] Kritischer Fehler im Print-Service"),
                    currentExceptionText());
        // The sheet itself never came to be.
        if (!rendered)
            noticeNotSaved(incident.incidentNumber);
    }
    // Placed after the handler so that the file is removed whether the loop finished or threw.
    if (!printFile.isEmpty() && QFile::exists(printFile))
        QFile::remove(printFile);
}

// Prints regardless of fax mode and returns how many printers accepted the page. After an
// exception that is the count so far: if the first of three printers accepts and the second
// throws, the result is 1.
QCoro::Task<int> AlarmPrintService::printTestSheet(QJsonObject settings) {
    const QStringList printers = SettingsCatalogue::printerNamesForSheet(settings);
    if (printers.isEmpty()) {
        m_log.warning(QStringLiteral("[ALARM PRINT] Testdruck: keine Drucker gewählt."));
        co_return 0;
    }
    int accepted = 0;
    QString printFile;
    try {
        m_log.info(QStringLiteral("[ALARM PRINT] Generiere Testseite der Alarmdepesche..."));
        const DocumentFonts fonts = DocumentFonts::load(m_fontDir);
        const AlarmSheetContent content = AlarmSheetContent::testPage(settings, m_clock.now());
        const QByteArray bytes = co_await renderSheet(content, fonts);
        printFile = writePrintFile(bytes);
        const DirectPrinter::PagePainter paint = sheetPainter(content, fonts);
        for (const QString& printer : printers)
            if ((co_await printOn(printer, printFile, paint)).isEmpty()) {
                ++accepted;
                if (m_printedNotice)
                    m_printedNotice();
            }
        m_log.info(QStringLiteral("[ALARM PRINT] Testseite an %1 von %2 Druckern übergeben.")
                       .arg(accepted)
                       .arg(printers.size()));
    } catch (...) {
        m_log.error(QStringLiteral("[ALARM PRINT] Fehler beim Testdruck"), currentExceptionText());
    }
    if (!printFile.isEmpty() && QFile::exists(printFile))
        QFile::remove(printFile);
    co_return accepted;
}

// Hands over the print file and a painter without printing. Unlike the other runs it does not
// remove the file, and its exceptions reach the caller.
QCoro::Task<PrintableSheet> AlarmPrintService::probeSheet(QJsonObject settings) {
    const DocumentFonts fonts = DocumentFonts::load(m_fontDir);
    const AlarmSheetContent content = AlarmSheetContent::probePage(settings, m_clock.now());
    const QByteArray bytes = co_await renderSheet(content, fonts);
    co_return PrintableSheet{writePrintFile(bytes), sheetPainter(content, fonts)};
}

QString AlarmPrintService::notPrintedText(const QString& printer, const QString& reason) {
    // Both values go into one arg call, so a printer name that itself contains %2 is not mistaken
    // for a placeholder.
    return QString::fromUtf8(kNotPrinted).arg(printer, reason);
}

// Returns an empty text once one of the ways has worked, otherwise the cause to show.
QCoro::Task<QString> AlarmPrintService::printOn(QString printer, QString file,
                                                DirectPrinter::PagePainter paint) {
    const QString name = m_backend->silentProgramName();
    bool silentTimedOut = false;
    // Without a silent program the fallback starts at once, with no wait.
    if (const std::optional<QString> program = m_backend->silentProgram(m_log)) {
        co_await preciseSleep(m_clock, kWaitBeforeSilentPrint);
        m_log.info(QStringLiteral("[ALARM PRINT] Starte %1 Silent Print an \"%2\"...").arg(name, printer));
        // A program that cannot be started ends the whole run.
        const PrintCommand command = m_backend->silentPrintCommand(*program, printer, file);
        const PrintProcessResult result = co_await runPrintCommand(command, m_commandTimeLimit);
        if (result.succeeded()) {
            m_log.info(QStringLiteral("[ALARM PRINT] Druckauftrag via %1 erfolgreich an Spooler übergeben!")
                           .arg(name));
            co_return QString();
        }
        // Remembered because the cause at hand later comes from the fallback command.
        silentTimedOut = result.timedOut;
        m_log.warning(QStringLiteral("[ALARM PRINT] %1 abgebrochen (Code %2): %3")
                          .arg(name, QString::number(result.exitCode), result.standardError));
    }
    m_log.info(
        QStringLiteral("[ALARM PRINT] Starte automatischen Fallback-CLI-Druck für \"%1\"...").arg(printer));
    // This call turns its own exceptions into a cause, so a fallback that cannot start still
    // leaves the driver way to be tried.
    const QString cause = co_await fallbackCliPrint(file, printer);
    if (cause.isEmpty())
        co_return QString();
    const bool drawn = co_await directPrint(printer, std::move(paint));
    if (drawn)
        co_return QString();
    // A printer that let both commands run out of time is told as such.
    if (silentTimedOut)
        co_return QString::fromUtf8(kTimedOut);
    // The driver way tells just success or failure, so the fallback's cause speaks for the
    // printer.
    co_return cause;
}

QCoro::Task<bool> AlarmPrintService::directPrint(QString printer, DirectPrinter::PagePainter paint) {
    DirectPrinter* direct = m_backend->directPrinter();
    // A backend without a direct printer is a normal case and gives false with no log line; a
    // failed attempt also gives false but is logged.
    if (!direct || !paint)
        co_return false;
    m_log.info(
        QStringLiteral("[ALARM PRINT] Starte Direktdruck über den Druckertreiber an \"%1\"...").arg(printer));
    try {
        co_await direct->print(printer, QStringLiteral("Alarmdepesche"), std::move(paint));
        m_log.info(QStringLiteral("[ALARM PRINT] Direktdruck erfolgreich an Spooler übergeben: \"%1\"")
                       .arg(printer));
        co_return true;
    } catch (...) {
        m_log.error(QStringLiteral("[ALARM PRINT] Direktdruck fehlgeschlagen"), currentExceptionText());
    }
    co_return false;
}

QCoro::Task<QString> AlarmPrintService::fallbackCliPrint(QString file, QString printer) {
    const PrintCommand command = m_backend->fallbackCommand(printer, file);
    // A refused command is not run. Its reason goes to the log, while the caller gets a general
    // text.
    if (!command.refusal.isEmpty()) {
        m_log.error(QStringLiteral("[ALARM PRINT] CLI-Fallback fehlgeschlagen: %1").arg(command.refusal));
        co_return QString::fromUtf8(kNotAllowed);
    }
    try {
        const PrintProcessResult result = co_await runPrintCommand(command, m_commandTimeLimit);
        if (result.succeeded()) {
            m_log.info(QStringLiteral("[ALARM PRINT] CLI-Fallback Druck erfolgreich ausgeführt auf \"%1\"!")
                           .arg(printer));
            co_return QString();
        }
        m_log.error(
            QStringLiteral("[ALARM PRINT] CLI-Fallback fehlgeschlagen: %1").arg(result.standardError));
        co_return failureCause(result);
    } catch (...) {
        m_log.error(QStringLiteral("[ALARM PRINT] CLI-Fallback Ausnahmefehler"), currentExceptionText());
    }
    // Reached only through the handler above; a program that ran and failed has already returned
    // its cause.
    co_return QString::fromUtf8(kNotStarted);
}

} // namespace talvorn
