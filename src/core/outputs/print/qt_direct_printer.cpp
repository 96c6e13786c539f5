// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/qt_direct_printer.h"

#include "core/async/detached.h"

#include <QCoro/QCoroFuture>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace talvorn {

QCoro::Task<> QtDirectPrinter::print(QString printer, QString jobName, PagePainter paint) {
    const QString outputFile = m_outputFile;
    // The driver may take its time (a network printer): on a worker thread, where
    // Qt allows painting onto a printer.
    QFuture<QString> future = QtConcurrent::run([printer, jobName, paint, outputFile]() -> QString {
        try {
            if (outputFile.isEmpty() && QPrinterInfo::printerInfo(printer).isNull())
                return QStringLiteral("Drucker \"%1\" ist nicht installiert").arg(printer);
            QPrinter device(QPrinter::HighResolution);
            if (outputFile.isEmpty()) {
                device.setPrinterName(printer);
            } else {
                device.setOutputFormat(QPrinter::PdfFormat);
                device.setOutputFileName(outputFile);
            }
            device.setDocName(jobName);
            device.setFullPage(true);
            // Size and orientation one by one: a whole layout without margins is
            // refused by a driver with unprintable edges (nearly every one), and
            // the sheet then went out on the driver's own paper, cut off on Letter.
            // Full-page drawing starts at the paper's corner whatever the margins.
            device.setPageSize(QPageSize(QPageSize::A4));
            device.setPageOrientation(QPageLayout::Portrait);
            device.setPageMargins(QMarginsF(0, 0, 0, 0));
            if (!device.isValid())
                return QStringLiteral("Drucker \"%1\" ist nicht bereit").arg(printer);
            paint(device);
            if (device.printerState() == QPrinter::Error)
                return QStringLiteral("Der Druckertreiber meldet einen Fehler");
            return {};
        } catch (...) {
            return currentExceptionText();
        }
    });
    const QString error = co_await future;
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

} // namespace talvorn
