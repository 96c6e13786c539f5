// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/printer_directory.h"

#include <memory>

namespace talvorn {

// Asks the first directory, and the second when the first lists nothing (its
// query failed or timed out).
class FallbackPrinterDirectory : public PrinterDirectory {
public:
    FallbackPrinterDirectory(std::unique_ptr<PrinterDirectory> first,
                             std::unique_ptr<PrinterDirectory> second)
        : m_first(std::move(first)), m_second(std::move(second)) {}

    QCoro::Task<QList<PrinterInfo>> getPrinters() override;

private:
    std::unique_ptr<PrinterDirectory> m_first;
    std::unique_ptr<PrinterDirectory> m_second;
};

} // namespace talvorn
