// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/spooler_jobs.h"

namespace talvorn {

// Jobs through libcups: the file goes to the queue as one job, its state comes
// from IPP Get-Job-Attributes. Every call to the scheduler runs on a worker
// thread, since libcups blocks on the network.
class CupsSpoolerJobs : public SpoolerJobs {
public:
    QCoro::Task<SpoolerJob> submit(QString printer, QString file, QString title,
                                   DirectPrinter::PagePainter paint) override;
    QCoro::Task<SpoolerJobState> state(SpoolerJob job) override;
    QCoro::Task<void> cancel(SpoolerJob job) override;

    // IPP's job-state and job-state-reasons in the words of this program.
    static SpoolerJobState fromIpp(int jobState, const QStringList& reasons);
};

} // namespace talvorn
