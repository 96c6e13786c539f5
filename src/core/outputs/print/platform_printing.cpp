// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/platform_printing.h"

#include "core/outputs/print/cups_print_backend.h"
#include "core/outputs/print/cups_printer_directory.h"
#include "core/outputs/print/cups_spooler_jobs.h"
#include "core/outputs/print/fallback_printer_directory.h"
#include "core/outputs/print/powershell_printer_directory.h"
#include "core/outputs/print/qt_printer_directory.h"
#include "core/outputs/print/windows_print_backend.h"
#include "core/outputs/print/windows_spooler_jobs.h"

namespace talvorn {

// Chooses the printing classes at compile time: with Q_OS_WIN defined the factories build the
// Windows variants, otherwise the CUPS ones. Callers get the base type and own the object. The
// directories made from a logger keep a reference to it, so it must outlive them.
std::shared_ptr<PrintBackend> makePlatformPrintBackend() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsPrintBackend>();
#else
    return std::make_shared<CupsPrintBackend>();
#endif
}

std::unique_ptr<PrinterDirectory> makePlatformPrinterDirectory(AppLogger& log) {
#ifdef Q_OS_WIN
    // The order matters: PowerShell's directory logs its failures and returns an empty list, which
    // is what makes the fallback ask Qt.
    return std::make_unique<FallbackPrinterDirectory>(std::make_unique<PowerShellPrinterDirectory>(log),
                                                      std::make_unique<QtPrinterDirectory>());
#else
    return std::make_unique<CupsPrinterDirectory>(log);
#endif
}

std::unique_ptr<SpoolerJobs> makePlatformSpoolerJobs() {
#ifdef Q_OS_WIN
    return std::make_unique<WindowsSpoolerJobs>();
#else
    return std::make_unique<CupsSpoolerJobs>();
#endif
}

} // namespace talvorn
