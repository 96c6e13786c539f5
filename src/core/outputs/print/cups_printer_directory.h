// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/printer_directory.h"

#include <chrono>

namespace talvorn {
class AppLogger;

// The CUPS destinations with their default flag. The query runs on a worker
// thread; after the limit the answer is empty and the query is left to end alone.
class CupsPrinterDirectory : public PrinterDirectory {
public:
    explicit CupsPrinterDirectory(AppLogger& log, std::chrono::milliseconds limit = std::chrono::seconds(10));

    QCoro::Task<QList<PrinterInfo>> getPrinters() override;

    // Whether this build can talk to CUPS at all.
    static bool available();

private:
    AppLogger& m_log;
    std::chrono::milliseconds m_limit;
};

} // namespace talvorn
