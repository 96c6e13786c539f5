// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/qt_direct_printer.h"
#include "core/outputs/print/spooler_jobs.h"

namespace talvorn {

// Jobs through the Windows spooler: the pages are drawn through the printer
// driver under a document name of their own, found again in the printer's
// queue (EnumJobs) and followed there (GetJob). A job the spooler no longer
// lists has left the queue, which it does once printed; a job that left before
// it was found counts the same. Elsewhere every call throws.
class WindowsSpoolerJobs : public SpoolerJobs {
public:
    QCoro::Task<SpoolerJob> submit(QString printer, QString file, QString title,
                                   DirectPrinter::PagePainter paint) override;
    QCoro::Task<SpoolerJobState> state(SpoolerJob job) override;
    QCoro::Task<void> cancel(SpoolerJob job) override;

    // JOB_INFO_1's status bits in the words of this program.
    static SpoolerJobState fromStatus(unsigned long status);

private:
    QtDirectPrinter m_driver;
};

} // namespace talvorn
