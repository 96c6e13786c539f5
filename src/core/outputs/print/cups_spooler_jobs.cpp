// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/cups_spooler_jobs.h"

#include <QCoro/QCoroFuture>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

#ifdef TALVORN_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace talvorn {

namespace {

// Submits a file to a CUPS queue as a job and later asks for that job's state. Each coroutine
// starts a plain blocking function on a pool thread and awaits its result; failures come back as
// text and become exceptions only in the coroutine. The SpoolerJob from submit carries the full
// printer name and the job id, and the later calls cut the instance off that name again. Builds
// without CUPS replace the blocking functions with stubs that return an error.
struct Submitted {
    int id = 0;
    QString error;
};

// A filled error means that the other fields are not to be used. jobState stays 0 when the reply
// has no job-state, which fromIpp reports as unknown.
struct Asked {
    int jobState = 0;
    QStringList reasons;
    QString error;
};

// IPP's printer-state "stopped" (RFC 8011, 5.4.11).
constexpr int kPrinterStopped = 5;

#ifdef TALVORN_HAVE_CUPS
Submitted submitNow(const QByteArray& printer, const QByteArray& file, const QByteArray& title) {
    cups_option_t* options = nullptr;
    // Each call returns the new option count and may move the array, so the count has to be passed
    // on and the pointer given by address.
    int count = cupsAddOption("media", "A4", 0, &options);
    count = cupsAddOption("fit-to-page", "true", count, &options);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.constData(), file.constData(), title.constData(),
                                  count, options);
    cupsFreeOptions(count, options);
    // Job ids are positive; 0 stands for a refused job, and submit tests for exactly that value.
    if (id > 0)
        return {id, {}};
    return {0, QString::fromUtf8(cupsLastErrorString())};
}

// Whether the queue itself is stopped: a job waits there without a reason of its own.
bool queueStopped(const QByteArray& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    bool stopped = false;
    // Without an answer or the attribute the queue counts as running, so the job is then shown as
    // waiting and the state query does not fail.
    if (response)
        if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            stopped = ippGetInteger(state, 0) == kPrinterStopped;
    ippDelete(response);
    return stopped;
}

Asked askNow(const QByteArray& queue, int jobId) {
    Asked asked;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // The job is addressed by its number alone; the queue name serves only the extra check at the
    // end.
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const kWanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // A reply can arrive and still carry an error status, so both are tested. The error text is
    // copied before the cleanup, and ippDelete accepts a null response.
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        asked.error = QString::fromUtf8(cupsLastErrorString());
        ippDelete(response);
        return asked;
    }
    if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        asked.jobState = ippGetInteger(state, 0);
    if (ipp_attribute_t* reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(reasons); ++i)
            asked.reasons << QString::fromUtf8(ippGetString(reasons, i, nullptr));
    ippDelete(response);
    // Only a pending job costs this second request. The added reason is the keyword fromIpp looks
    // for: state 3 plus "printer-stopped" becomes Stopped, where state 3 alone would be Waiting.
    if (asked.jobState == IPP_JSTATE_PENDING && queueStopped(queue))
        asked.reasons << QStringLiteral("printer-stopped");
    return asked;
}

QString cancelNow(const QByteArray& queue, int jobId) {
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobId, 0) == 1)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}
#else
// The id 0 makes submit throw with this text, just as for a job refused by CUPS.
Submitted submitNow(const QByteArray&, const QByteArray&, const QByteArray&) {
    return {0, QStringLiteral("ohne CUPS-Unterstützung gebaut")};
}
Asked askNow(const QByteArray&, int) {
    return {0, {}, QStringLiteral("ohne CUPS-Unterstützung gebaut")};
}
QString cancelNow(const QByteArray&, int) {
    return QStringLiteral("ohne CUPS-Unterstützung gebaut");
}
#endif

} // namespace

QCoro::Task<SpoolerJob> CupsSpoolerJobs::submit(QString printer, QString file, QString title,
                                                DirectPrinter::PagePainter) {
    // An instance ("PDF/entwurf") prints on its queue.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    // The task gets its own copies of the byte arrays, so the worker never reads from the
    // coroutine's frame. The path uses the local file encoding because libcups opens the file by
    // that name, while the title is sent as UTF-8.
    QFuture<Submitted> future = QtConcurrent::run(submitNow, queue, file.toLocal8Bit(), title.toUtf8());
    const Submitted submitted = co_await future;
    if (submitted.id == 0)
        throw std::runtime_error(
            QStringLiteral("vom Drucksystem abgelehnt: %1").arg(submitted.error).toStdString());
    SpoolerJob job;
    // Keeps the name with its instance, so callers see the printer they asked for.
    job.printer = printer;
    job.id = submitted.id;
    co_return job;
}

QCoro::Task<SpoolerJobState> CupsSpoolerJobs::state(SpoolerJob job) {
    QFuture<Asked> future =
        QtConcurrent::run(askNow, job.printer.section(QLatin1Char('/'), 0, 0).toUtf8(), job.id);
    const Asked asked = co_await future;
    // A failed query throws, so it cannot be mistaken for a state of the job.
    if (!asked.error.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Drucksystem antwortet nicht: %1").arg(asked.error).toStdString());
    co_return fromIpp(asked.jobState, asked.reasons);
}

QCoro::Task<void> CupsSpoolerJobs::cancel(SpoolerJob job) {
    QFuture<QString> future =
        QtConcurrent::run(cancelNow, job.printer.section(QLatin1Char('/'), 0, 0).toUtf8(), job.id);
    const QString error = co_await future;
    if (!error.isEmpty())
        throw std::runtime_error(QStringLiteral("Drucksystem bricht nicht ab: %1").arg(error).toStdString());
}

SpoolerJobState CupsSpoolerJobs::fromIpp(int jobState, const QStringList& reasons) {
    using Stage = SpoolerJobState::Stage;
    // The values of IPP's job-state (RFC 8011, 5.3.7).
    switch (jobState) {
    // Pending is the one state that needs the reasons, because a job in front of a stopped printer
    // stays pending.
    case 3:
        if (reasons.contains(QStringLiteral("printer-stopped")))
            return {Stage::Stopped, QStringLiteral("angehalten (Drucker gestoppt)")};
        return {Stage::Waiting, QStringLiteral("in der Warteschlange")};
    case 4:
        return {Stage::Held, QStringLiteral("zurückgehalten")};
    case 5:
        return {Stage::Processing, QStringLiteral("im Druck")};
    case 6:
        return {Stage::Stopped, QStringLiteral("angehalten")};
    case 7:
        return {Stage::Canceled, QStringLiteral("abgebrochen")};
    case 8:
        return {Stage::Aborted, QStringLiteral("vom Drucksystem abgebrochen")};
    case 9:
        return {Stage::Completed, QStringLiteral("gedruckt")};
    // Takes in the 0 of a reply without job-state. It counts as Waiting, so an unreadable state is
    // not presented as the end of the job.
    default:
        return {Stage::Waiting, QStringLiteral("Zustand unbekannt")};
    }
}

} // namespace talvorn
