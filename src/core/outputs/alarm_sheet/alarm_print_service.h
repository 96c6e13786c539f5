// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/radio_channel.h"
#include "core/outputs/alarm_sheet/alarm_sheet_printer.h"
#include "core/outputs/print/direct_printer.h"
#include "core/outputs/print/print_backend.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace talvorn {

class Clock;
class AppLogger;

// Builds the alarm dispatch sheet, archives it under Documents/Talvorn/depeschen
// and hands it to every selected printer in turn. Holds nothing between runs;
// runs may overlap. The instance, the logger and the backend must outlive every
// run that was started.
class AlarmPrintService : public AlarmSheetPrinter {
public:
    using RadioChannelSource = std::function<QList<RadioChannel>()>;

    // Empty folders: the user's Documents folder, this user's private temporary
    // folder and the fonts among the assets. No backend: the platform's.
    // clock: the sheet's time, the print file's name and the wait before a silent print.
    explicit AlarmPrintService(AppLogger& logger, Clock& clock, QString documentsDir = {},
                               std::shared_ptr<PrintBackend> backend = {},
                               RadioChannelSource radioChannels = {}, QString tempDir = {},
                               QString fontDir = {});

    QCoro::Task<> printAlarmFax(Incident incident, QList<Unit> units, QJsonObject settings) override;
    QCoro::Task<> printFollowUpFax(Incident incident, QList<Unit> units, QJsonObject settings) override;
    QCoro::Task<int> printTestSheet(QJsonObject settings) override;
    QCoro::Task<PrintableSheet> probeSheet(QJsonObject settings) override;

    // A print command still running after this long is killed; the run goes on
    // with the fallback or the next printer.
    static constexpr std::chrono::seconds kDefaultCommandTimeLimit{60};
    void setCommandTimeLimit(std::chrono::milliseconds limit) { m_commandTimeLimit = limit; }

    QString archiveDir() const;
    // "Depesche_{number}_{keyword}.pdf" from the cleaned texts, short enough for
    // every file system; a second sheet of that name gets a number suffix.
    static QString archiveFileName(const QString& incidentNumber, const QString& keyword);
    // Told, with a German sentence for the user, when a sheet could not be saved.
    void setFailureNotice(std::function<void(const QString& message)> notice) {
        m_notice = std::move(notice);
    }

    // Told, with a German sentence for the user, when a printer did not take
    // the sheet (its silent print and its fallback both failed).
    void setPrintFailureNotice(std::function<void(const QString& message)> notice) {
        m_printNotice = std::move(notice);
    }
    // Told each time a printer took a sheet (the spooler has it).
    void setPrintedNotice(std::function<void()> notice) { m_printedNotice = std::move(notice); }
    // "Alarmdepesche nicht gedruckt: Drucker PDF – Zeitüberschreitung".
    static QString notPrintedText(const QString& printer, const QString& reason);

private:
    QCoro::Task<> printSheet(Incident incident, QList<Unit> units, QJsonObject settings, bool followUp);
    QString writePrintFile(const QByteArray& bytes) const;
    // True once the sheet is in the archive.
    bool archive(const QByteArray& bytes, const QString& incidentNumber, const QString& keyword);
    void noticeNotSaved(const QString& incidentNumber) const;
    // Each answers why the spooler did not take the job, as a German cause;
    // empty when it took it. paint draws the sheet again for a printer the
    // commands could not reach.
    QCoro::Task<QString> printOn(QString printer, QString file, DirectPrinter::PagePainter paint);
    QCoro::Task<QString> fallbackCliPrint(QString file, QString printer);
    // Whether the printer driver took the sheet.
    QCoro::Task<bool> directPrint(QString printer, DirectPrinter::PagePainter paint);

    AppLogger& m_log;
    Clock& m_clock;
    QString m_documentsDir;
    std::shared_ptr<PrintBackend> m_backend;
    RadioChannelSource m_radioChannels;
    QString m_tempDir;
    QString m_fontDir;
    std::chrono::milliseconds m_commandTimeLimit = kDefaultCommandTimeLimit;
    std::function<void(const QString&)> m_notice;
    std::function<void(const QString&)> m_printNotice;
    std::function<void()> m_printedNotice;
};

} // namespace talvorn
