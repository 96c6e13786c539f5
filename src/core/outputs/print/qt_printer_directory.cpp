// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/qt_printer_directory.h"

#include <QCoro/QCoroFuture>
#include <QPrinterInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace talvorn {

QCoro::Task<QList<PrinterInfo>> QtPrinterDirectory::getPrinters() {
    // The spooler may answer slowly (network printers): off the GUI thread.
    QFuture<QList<PrinterInfo>> future = QtConcurrent::run([] {
        QList<PrinterInfo> printers;
        const QString defaultName = QPrinterInfo::defaultPrinterName();
        const QStringList names = QPrinterInfo::availablePrinterNames();
        for (const QString& name : names)
            printers.append({name, name == defaultName});
        return printers;
    });
    co_return co_await future;
}

} // namespace talvorn
