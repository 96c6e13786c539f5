// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/printer_directory.h"

namespace talvorn {

// The printers as Qt's printer support lists them (the system's print spooler).
class QtPrinterDirectory : public PrinterDirectory {
public:
    QCoro::Task<QList<PrinterInfo>> getPrinters() override;
};

} // namespace talvorn
