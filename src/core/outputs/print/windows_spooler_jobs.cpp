// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/windows_spooler_jobs.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winspool.h>
#endif

namespace talvorn {

namespace {

// Prints a job through the printer driver and then follows or deletes it in the printer's queue
// with winspool calls. submit prints first and looks the job up by its document name afterwards;
// state and cancel work on the printer name and id it returned, where id 0 means there is nothing
// to ask the spooler about. The blocking winspool calls run on worker threads, and each opens and
// closes its own printer handle, so no handle is shared between calls. The constant here is the
// status of a job the queue does not list, which fromStatus turns into a completed one.
constexpr unsigned long kGone = 0xFFFFFFFFul;

#ifdef Q_OS_WIN
// The id of the newest job of that document name in the printer's queue; 0 when none.
int findJob(const std::wstring& printer, const std::wstring& document) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr))
        throw std::runtime_error("Drucker lässt sich nicht öffnen");
    DWORD needed = 0;
    DWORD count = 0;
    // Called without a buffer only to learn the size. An empty queue needs 0 bytes, so the second
    // call is skipped and the id stays 0.
    EnumJobsW(handle, 0, 0xFFFF, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    int id = 0;
    if (needed > 0 && EnumJobsW(handle, 0, 0xFFFF, 1, buffer.data(), needed, &needed, &count)) {
        // The document names are pointers into the same buffer, so it must live until the loop is
        // done.
        const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
        // There is no break, so the last match wins: jobs 7 and 9 of the same name, listed in that
        // order, give 9. Entries without a document name are passed over.
        for (DWORD i = 0; i < count; ++i)
            if (jobs[i].pDocument && document == jobs[i].pDocument)
                id = static_cast<int>(jobs[i].JobId);
    }
    ClosePrinter(handle);
    return id;
}

// The job's status bits; kGone once the spooler no longer lists it.
unsigned long jobStatus(const std::wstring& printer, int id) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr))
        throw std::runtime_error("Drucker lässt sich nicht öffnen");
    DWORD needed = 0;
    GetJobW(handle, static_cast<DWORD>(id), 1, nullptr, 0, &needed);
    // Replaced only when the second GetJobW succeeds, so a job that leaves the queue between the
    // two calls counts as gone too.
    unsigned long status = kGone;
    if (needed > 0) {
        std::vector<BYTE> buffer(needed);
        if (GetJobW(handle, static_cast<DWORD>(id), 1, buffer.data(), needed, &needed))
            status = reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->Status;
    }
    ClosePrinter(handle);
    return status;
}

bool deleteJob(const std::wstring& printer, int id) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr))
        return false;
    // Level 0 with no data sends the control command alone and changes none of the job's settings.
    const bool deleted = SetJobW(handle, static_cast<DWORD>(id), 0, nullptr, JOB_CONTROL_DELETE);
    ClosePrinter(handle);
    return deleted;
}
#endif

} // namespace

QCoro::Task<SpoolerJob> WindowsSpoolerJobs::submit(QString printer, QString, QString title,
                                                   DirectPrinter::PagePainter paint) {
#ifdef Q_OS_WIN
    // The driver path prints what any printer takes; the PDF itself is no spooler format here.
    co_await m_driver.print(printer, title, std::move(paint));
    // Looked up only after print has finished without throwing. The lambda holds its own copies of
    // the strings because it runs on another thread.
    QFuture<int> found =
        QtConcurrent::run([printer, title] { return findJob(printer.toStdWString(), title.toStdWString()); });
    const int id = co_await found;
    SpoolerJob job;
    job.printer = printer;
    job.id = id;
    co_return job;
#else
    Q_UNUSED(printer)
    Q_UNUSED(title)
    Q_UNUSED(paint)
    throw std::runtime_error("kein Windows-Druckspooler");
    // Never reached, but the co_return makes this function a coroutine, so the exception reaches
    // the caller through the awaited task. The same holds for the two methods below.
    co_return SpoolerJob{};
#endif
}

QCoro::Task<SpoolerJobState> WindowsSpoolerJobs::state(SpoolerJob job) {
#ifdef Q_OS_WIN
    // Id 0 is answered without asking the spooler.
    if (job.id == 0)
        co_return fromStatus(kGone);
    QFuture<unsigned long> asked = QtConcurrent::run(
        [printer = job.printer.toStdWString(), id = job.id] { return jobStatus(printer, id); });
    co_return fromStatus(co_await asked);
#else
    Q_UNUSED(job)
    throw std::runtime_error("kein Windows-Druckspooler");
    co_return SpoolerJobState{};
#endif
}

QCoro::Task<void> WindowsSpoolerJobs::cancel(SpoolerJob job) {
#ifdef Q_OS_WIN
    // A job that was not found has nothing to delete, so this counts as success.
    if (job.id == 0)
        co_return;
    QFuture<bool> deleted = QtConcurrent::run(
        [printer = job.printer.toStdWString(), id = job.id] { return deleteJob(printer, id); });
    // False covers both a printer that cannot be opened and a refused deletion.
    if (!co_await deleted)
        throw std::runtime_error("Druckauftrag lässt sich nicht löschen");
#else
    Q_UNUSED(job)
    throw std::runtime_error("kein Windows-Druckspooler");
    co_return;
#endif
}

SpoolerJobState WindowsSpoolerJobs::fromStatus(unsigned long status) {
    using Stage = SpoolerJobState::Stage;
    // Must come first: this value has all bits set and would otherwise match the printed test
    // below and get its text.
    if (status == kGone)
        return {Stage::Completed, QStringLiteral("gedruckt (nicht mehr in der Warteschlange)")};
    // The JOB_STATUS_* bits of winspool.h, spelled out so that the words stay testable everywhere.
    constexpr unsigned long kPaused = 0x1, kError = 0x2, kDeleting = 0x4, kSpooling = 0x8, kPrinting = 0x10,
                            kOffline = 0x20, kPaperOut = 0x40, kPrinted = 0x80, kDeleted = 0x100,
                            kBlocked = 0x200, kIntervention = 0x400, kComplete = 0x1000;
    // Several bits can be set at once, so the order of the tests decides. Printed and deleting
    // together (0x84) is completed; printing and out of paper (0x50) is stopped, not processing;
    // paused and printing (0x11) is held.
    if (status & (kPrinted | kComplete))
        return {Stage::Completed, QStringLiteral("gedruckt")};
    if (status & (kDeleting | kDeleted))
        return {Stage::Canceled, QStringLiteral("abgebrochen")};
    if (status & kPaperOut)
        return {Stage::Stopped, QStringLiteral("angehalten (kein Papier)")};
    if (status & kOffline)
        return {Stage::Stopped, QStringLiteral("angehalten (Drucker offline)")};
    if (status & (kError | kBlocked | kIntervention))
        return {Stage::Stopped, QStringLiteral("angehalten (Druckerfehler)")};
    if (status & kPaused)
        return {Stage::Held, QStringLiteral("angehalten (pausiert)")};
    if (status & (kPrinting | kSpooling))
        return {Stage::Processing, QStringLiteral("im Druck")};
    // Reached with status 0 or with only bits not named above, such as 0x800.
    return {Stage::Waiting, QStringLiteral("in der Warteschlange")};
}

} // namespace talvorn
