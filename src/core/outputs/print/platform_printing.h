// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/print_backend.h"
#include "core/outputs/print/printer_directory.h"
#include "core/outputs/print/spooler_jobs.h"

#include <memory>

namespace talvorn {
class AppLogger;

// The print backend of this platform: SumatraPDF and cmd on Windows, CUPS elsewhere.
std::shared_ptr<PrintBackend> makePlatformPrintBackend();

// The printer list of this platform: PowerShell on Windows (Qt's list when the
// query fails), CUPS elsewhere.
std::unique_ptr<PrinterDirectory> makePlatformPrinterDirectory(AppLogger& log);

// The spooler's jobs of this platform, for checks that follow a job to its end.
std::unique_ptr<SpoolerJobs> makePlatformSpoolerJobs();

} // namespace talvorn
