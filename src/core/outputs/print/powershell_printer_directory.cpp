// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/powershell_printer_directory.h"

#include "core/async/detached.h"
#include "core/log/app_logger.h"
#include "core/outputs/print/print_process.h"

#include <QCoro/QCoroProcess>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <stdexcept>

namespace talvorn {

// Gets the Windows printers by running a PowerShell query as a child process and parsing the JSON
// it prints. getPrinters starts the process with queryArguments, waits up to the limit and hands
// the output of a successful run to parseAnswer. Failures do not reach the caller: they are logged
// and end in an empty list.
PowerShellPrinterDirectory::PowerShellPrinterDirectory(AppLogger& log, QString program,
                                                       std::chrono::milliseconds limit)
    : m_log(log), m_program(std::move(program)), m_limit(limit) {}

QStringList PowerShellPrinterDirectory::queryArguments() {
    // The output encoding is set first, so that names with umlauts arrive as the UTF-8 which the
    // JSON parser expects.
    return {QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
            QStringLiteral("-Command"),
            QStringLiteral("[Console]::OutputEncoding = [System.Text.Encoding]::UTF8; Get-CimInstance "
                           "Win32_Printer | Select-Object Name, Default | ConvertTo-Json")};
}

QList<PrinterInfo> PowerShellPrinterDirectory::parseAnswer(const QByteArray& output) {
    QByteArray text = output.trimmed();
    if (text.startsWith("\xEF\xBB\xBF")) // UTF-8 byte order mark
        text.remove(0, 3);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("Ungültige JSON-Antwort: " + error.errorString().toStdString());

    QList<PrinterInfo> printers;
    auto add = [&](const QJsonValue& element) {
        const QJsonValue name = element.toObject().value(QLatin1String("Name"));
        QString text;
        // A name that looks like a number or a truth value may arrive as that JSON type, so it is
        // turned back into text: 42 becomes "42". Null, missing or empty names are skipped.
        if (name.isString())
            text = name.toString();
        else if (name.isDouble())
            text = QString::number(name.toDouble());
        else if (name.isBool())
            text = name.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (text.isEmpty())
            return;
        const QJsonValue isDefault = element.toObject().value(QLatin1String("Default"));
        // A missing or null Default counts as false.
        printers.append({text, isDefault.isBool() && isDefault.toBool()});
    };
    // ConvertTo-Json writes a single piped object without an array, so a PC with one printer
    // answers {"Name": ...} and takes the second branch.
    if (doc.isArray()) {
        for (const QJsonValue& element : doc.array())
            add(element);
    } else if (doc.isObject()) {
        add(doc.object());
    }
    return printers;
}

QCoro::Task<QList<PrinterInfo>> PowerShellPrinterDirectory::getPrinters() {
    try {
        QProcess process;
        process.setProgram(m_program);
        process.setArguments(queryArguments());
        // With the null device as input, a child that reads from it gets end of file and does not
        // wait.
        process.setStandardInputFile(QProcess::nullDevice());
        if (!co_await startChildProcess(process))
            throw std::runtime_error(
                (m_program + QStringLiteral(": ") + process.errorString()).toStdString());

        // Starts as a failure, so a timeout skips the parsing below without a flag of its own; a
        // crash is mapped to 1 for the same reason.
        int exitCode = 1;
        QByteArray output;
        if (co_await qCoro(process).waitForFinished(m_limit)) {
            exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
            output = process.readAllStandardOutput();
        } else {
            qDebug().noquote() << QStringLiteral(
                "[Master IPC] Druckerabfrage wegen Timeout (10s) abgebrochen.");
            process.kill();
            // Gives the killed process time to end, since destroying a QProcess that still runs
            // blocks the thread.
            co_await qCoro(process).waitForFinished(std::chrono::seconds(2));
        }
        // A failed exit code or blank output is not logged here and simply gives an empty list.
        if (exitCode == 0 && !output.trimmed().isEmpty())
            co_return parseAnswer(output);
        co_return QList<PrinterInfo>{};
    } catch (...) {
        const QString error = currentExceptionText();
        qDebug().noquote()
            << QStringLiteral("[Master IPC] Fehler beim Abrufen der OS-Drucker: %1").arg(error);
        m_log.error(QStringLiteral("[Master IPC] Fehler beim Abrufen der OS-Drucker"), error);
    }
    co_return QList<PrinterInfo>{};
}

} // namespace talvorn
