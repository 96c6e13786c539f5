// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/print/platform_printing.h"

#include "core/services/print/cups_print_backend.h"
#include "core/services/print/cups_printer_directory.h"
#include "core/services/print/fallback_printer_directory.h"
#include "core/services/print/powershell_printer_directory.h"
#include "core/services/print/qt_printer_directory.h"
#include "core/services/print/windows_print_backend.h"

namespace talvorn {

// Picks the print backend and the printer lister at compile time, so callers hold only the
// abstract types and each platform builds one pair.
std::shared_ptr<PrintBackend> makePlatformPrintBackend() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsPrintBackend>();
#else
    return std::make_shared<CupsPrintBackend>();
#endif
}

std::unique_ptr<PrinterDirectory> makePlatformPrinterDirectory(AppLogger& log) {
#ifdef Q_OS_WIN
    // The PowerShell lister is passed first and the Qt one second; both are owned by the fallback
    // object. Swapping the arguments would swap their roles.
    return std::make_unique<FallbackPrinterDirectory>(std::make_unique<PowerShellPrinterDirectory>(log),
                                                      std::make_unique<QtPrinterDirectory>());
#else
    return std::make_unique<CupsPrinterDirectory>(log);
#endif
}

} // namespace talvorn
