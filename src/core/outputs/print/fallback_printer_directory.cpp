// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/fallback_printer_directory.h"

namespace talvorn {

// Awaits the second directory only when the first returns an empty list; an exception from the
// first goes straight to the caller.
QCoro::Task<QList<PrinterInfo>> FallbackPrinterDirectory::getPrinters() {
    QList<PrinterInfo> printers = co_await m_first->getPrinters();
    if (printers.isEmpty())
        printers = co_await m_second->getPrinters();
    co_return printers;
}

} // namespace talvorn
