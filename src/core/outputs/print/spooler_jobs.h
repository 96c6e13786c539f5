// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/direct_printer.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace talvorn {

// A job as the spooler numbers it.
struct SpoolerJob {
    QString printer;
    // 0: the job had left the queue before it could be found again.
    int id = 0;
};

// How far the spooler has come with a job.
struct SpoolerJobState {
    enum class Stage { Waiting, Held, Processing, Stopped, Canceled, Aborted, Completed };
    Stage stage = Stage::Waiting;
    // What the spooler says of it, in German ("angehalten (Drucker gestoppt)").
    QString text;

    bool isFinal() const { return stage == Stage::Canceled || stage == Stage::Aborted || isCompleted(); }
    bool isCompleted() const { return stage == Stage::Completed; }
};

// The spooler's own view of a job, for a check that a print really came out
// rather than that a command was started.
class SpoolerJobs {
public:
    virtual ~SpoolerJobs() = default;
    // Hands the PDF (or, where the spooler takes no PDF, the pages drawn by
    // `paint`) to the printer's queue. Throws std::runtime_error with a German
    // reason when the spooler refused it.
    virtual QCoro::Task<SpoolerJob> submit(QString printer, QString file, QString title,
                                           DirectPrinter::PagePainter paint) = 0;
    // Throws std::runtime_error with a German reason when the spooler cannot be asked.
    virtual QCoro::Task<SpoolerJobState> state(SpoolerJob job) = 0;
    // Takes the job out of its queue, so that a test sheet given up on does not
    // come out hours later when the printer is started again. Throws
    // std::runtime_error with a German reason when the spooler refused it.
    virtual QCoro::Task<void> cancel(SpoolerJob job) = 0;
};

} // namespace talvorn
