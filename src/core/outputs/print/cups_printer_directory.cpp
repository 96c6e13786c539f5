// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/cups_printer_directory.h"

#include "core/log/app_logger.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#ifdef TALVORN_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace talvorn {

// Lists the CUPS destinations without blocking the calling thread and limits how long the caller
// waits. getPrinters runs listDestinations on a pool thread and reads its outcome from one
// Destinations value. A missing scheduler is logged and thrown, while other errors are logged and
// end in an empty list, as does a timeout.
PrintingSystemUnavailable::PrintingSystemUnavailable()
    : std::runtime_error("Kein Drucksystem antwortet: Der Druckdienst (CUPS) dieses PCs läuft nicht, "
                         "daher sind keine Drucker bekannt und Alarmdepeschen werden nicht gedruckt.") {}

namespace {

// At most one of error and noScheduler is set, and either one comes with an empty printer list.
struct Destinations {
    QList<PrinterInfo> printers;
    QString error;
    bool noScheduler = false;
};

// Runs on a worker thread: libcups blocks on the network.
Destinations listDestinations() {
    Destinations result;
#ifdef TALVORN_HAVE_CUPS
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // Read right after the query, since a later libcups call on this thread would overwrite it.
    const ipp_status_t status = cupsLastError();
    // Without a scheduler libcups reports the failed connection ("Bad file descriptor").
    result.noScheduler = count == 0 && status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    // The status counts only when nothing was listed. "Not found" is no error here: it leaves a
    // valid empty list.
    if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND &&
        !result.noScheduler)
        result.error = QString::fromUtf8(cupsLastErrorString());
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        // Queue "PDF" with instance "entwurf" is listed as "PDF/entwurf".
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        if (!name.isEmpty())
            result.printers.append({name, dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
#else
    result.error = QStringLiteral("ohne CUPS-Unterstützung gebaut");
#endif
    return result;
}

} // namespace

CupsPrinterDirectory::CupsPrinterDirectory(AppLogger& log, std::chrono::milliseconds limit)
    : m_log(log), m_limit(limit) {}

bool CupsPrinterDirectory::available() {
#ifdef TALVORN_HAVE_CUPS
    return true;
#else
    return false;
#endif
}

QCoro::Task<QList<PrinterInfo>> CupsPrinterDirectory::getPrinters() {
    QFuture<Destinations> future = QtConcurrent::run(listDestinations);
    QFutureWatcher<Destinations> watcher;
    watcher.setFuture(future);
    if (!future.isFinished()) {
        const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished, m_limit);
        // The future is asked again because the query may have ended just as the limit ran out. If
        // it has not, the result must stay untouched: future.result() would block this thread
        // until libcups returns.
        if (!finished && !future.isFinished()) {
            qDebug().noquote() << QStringLiteral(
                "[Master IPC] Druckerabfrage wegen Timeout (10s) abgebrochen.");
            co_return QList<PrinterInfo>{};
        }
    }
    const Destinations result = future.result();
    if (result.noScheduler) {
        const PrintingSystemUnavailable unavailable;
        m_log.warning(QStringLiteral("[Master IPC] ") + QString::fromUtf8(unavailable.what()));
        throw unavailable;
    }
    if (!result.error.isEmpty()) {
        qDebug().noquote()
            << QStringLiteral("[Master IPC] Fehler beim Abrufen der OS-Drucker: %1").arg(result.error);
        m_log.error(QStringLiteral("[Master IPC] Fehler beim Abrufen der OS-Drucker"), result.error);
    }
    co_return result.printers;
}

} // namespace talvorn
