// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/printer_directory.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>

namespace talvorn {
class AppLogger;

// The Windows printers, as PowerShell lists them.
class PowerShellPrinterDirectory : public PrinterDirectory {
public:
    explicit PowerShellPrinterDirectory(AppLogger& log, QString program = QStringLiteral("powershell"),
                                        std::chrono::milliseconds limit = std::chrono::seconds(10));

    QCoro::Task<QList<PrinterInfo>> getPrinters() override;

    static QStringList queryArguments();
    // The query's JSON answer: an array of printer objects or one object.
    // Throws std::runtime_error when the text is no JSON.
    static QList<PrinterInfo> parseAnswer(const QByteArray& output);

private:
    AppLogger& m_log;
    QString m_program;
    std::chrono::milliseconds m_limit;
};

} // namespace talvorn
