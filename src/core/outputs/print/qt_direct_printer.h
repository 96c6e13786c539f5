// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/direct_printer.h"

namespace talvorn {

// Qt's printer support: the pages go through the system's printer driver.
class QtDirectPrinter : public DirectPrinter {
public:
    // outputFile not empty: a PDF file instead of the printer (for checks).
    explicit QtDirectPrinter(QString outputFile = {}) : m_outputFile(std::move(outputFile)) {}

    QCoro::Task<> print(QString printer, QString jobName, PagePainter paint) override;

private:
    QString m_outputFile;
};

} // namespace talvorn
