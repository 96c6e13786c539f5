// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace talvorn {

// Draws a document straight onto a system printer, with no program of others:
// the last way out when the print programs fail.
class DirectPrinter {
public:
    // Draws the pages onto a device set up for A4 without margins; may run on a
    // worker thread and throws on failure.
    using PagePainter = std::function<void(QPagedPaintDevice& device)>;

    virtual ~DirectPrinter() = default;
    // Throws std::runtime_error with the reason when the job could not be handed over.
    virtual QCoro::Task<> print(QString printer, QString jobName, PagePainter paint) = 0;
};

} // namespace talvorn
