// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one store operation under a file layer that acts like a power cut: a
// write reaches the file only once it is synced, and at the chosen file
// operation the process dies, with the writes not yet synced lost, kept or
// kept in part. Everything before the operation is synced normally.
//
//   crash_points <checkpoint|close|follow_up> <documents folder> <crash at op, 0: never> <none|all|half>
//
// Prints "ops <n>" (file operations the operation took) and "done" when it ran to its end.

#include "core/database/database_helper.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace talvorn;

namespace {

// ---- the power-cut file layer -------------------------------------------------

struct Pending {
    // Position in the file, in bytes; the write covers offset up to offset + bytes.size().
    sqlite3_int64 offset;
    std::string bytes;
};

// The VFS that was the default before this layer was registered; each call that isn't simulated
// here goes on to it.
sqlite3_vfs* g_real = nullptr;
// Writes in the order SQLite made them, so a later one overlays an earlier one at the same offset.
// Keyed by name and not by handle: two handles on one file see the same unsynced writes, and these
// outlive a close.
std::map<std::string, std::vector<Pending>> g_pending; // per file name
// Counts writes, truncations, syncs and deletions since the last arm(). Opens, reads, locks and
// shared memory calls are not counted.
long g_ops = 0;
long g_crashAt = 0;
// Only "none" and "half" are compared against; any other text keeps all unsynced writes.
std::string g_keep = "none";

// The handle SQLite holds. base has to stay the first member, because SQLite passes a
// sqlite3_file* that is cast back to CutFile*. The real VFS's own handle lies directly behind this
// struct in the same allocation.
struct CutFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string name;
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<CutFile*>(f)->real;
}
std::vector<Pending>& pendingOf(sqlite3_file* f) {
    return g_pending[reinterpret_cast<CutFile*>(f)->name];
}

// Carries the held writes over to the real file, oldest first. On an error the list is kept whole,
// so the next attempt starts again at the first write; repeating a write at the same offset does
// no harm.
int applyPending(sqlite3_file* real, std::vector<Pending>& pending) {
    for (const Pending& p : pending) {
        const int rc =
            real->pMethods->xWrite(real, p.bytes.data(), static_cast<int>(p.bytes.size()), p.offset);
        if (rc != SQLITE_OK)
            return rc;
    }
    pending.clear();
    return SQLITE_OK;
}

[[noreturn]] void powerCut() {
    // A fixed seed, together with the map's sorted names, makes "half" drop the same writes on
    // each run with the same operations, so a failure can be repeated.
    std::mt19937 random(4711);
    for (auto& [name, pending] : g_pending) {
        if (pending.empty() || g_keep == "none")
            continue;
        // Opens without truncating and without creating: a file that does not exist is passed
        // over. Plain stdio is used, so neither SQLite nor the counter is involved.
        FILE* file = std::fopen(name.c_str(), "r+b");
        if (!file)
            continue;
        for (const Pending& p : pending) {
            // A write is kept or dropped as a whole, never torn. The random number is drawn only
            // for "half".
            if (g_keep == "half" && random() % 2)
                continue;
            std::fseek(file, static_cast<long>(p.offset), SEEK_SET);
            std::fwrite(p.bytes.data(), 1, p.bytes.size(), file);
        }
        // Hands the bytes to the system before the kill; what is still in stdio's buffer would die
        // with the process.
        std::fclose(file);
    }
    // SIGKILL runs no destructors and no exit handlers, so the database is not closed in order,
    // but buffered output would be lost as well.
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

// Called before the operation has any effect, so the operation at which the process dies has not
// happened. With g_crashAt 3 and the sequence write, write, sync, both writes are still pending
// and the sync has applied nothing.
void countOp() {
    ++g_ops;
    if (g_crashAt > 0 && g_ops == g_crashAt)
        powerCut();
}

// Does not apply pending writes: closing is no sync, and they stay in g_pending under the file's
// name. The string is destroyed by hand because SQLite owns the raw memory around it.
int cutClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    reinterpret_cast<CutFile*>(f)->name.~basic_string();
    return rc;
}

sqlite3_int64 realSize(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    return size;
}

// The size as SQLite must see it, with unsynced writes included. A real file of 4096 bytes with
// 100 bytes pending at 8192 counts as 8292.
sqlite3_int64 seenSize(sqlite3_file* f) {
    sqlite3_int64 size = realSize(realOf(f));
    for (const Pending& p : pendingOf(f))
        size = std::max<sqlite3_int64>(size, p.offset + static_cast<sqlite3_int64>(p.bytes.size()));
    return size;
}

int cutRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(f);
    // SQLite requires the missing part of a short read to be zero, and a gap between the real end
    // and a pending write must read as zero too.
    std::memset(buffer, 0, amount);
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    // A short read is no failure yet, since pending writes may supply the rest.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return rc;
    auto* out = static_cast<char*>(buffer);
    // Lays each overlapping write over the real bytes. Reading 100 bytes at 50 with 100 bytes
    // pending at 100 gives from 100 and to 150: the first 50 pending bytes land at out + 50.
    for (const Pending& p : pendingOf(f)) {
        const sqlite3_int64 from = std::max(offset, p.offset);
        const sqlite3_int64 to =
            std::min<sqlite3_int64>(offset + amount, p.offset + static_cast<sqlite3_int64>(p.bytes.size()));
        if (from < to)
            std::memcpy(out + (from - offset), p.bytes.data() + (from - p.offset),
                        static_cast<size_t>(to - from));
    }
    return offset + amount <= seenSize(f) ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

// Only remembers the bytes, copied because SQLite may reuse its buffer after the call. The real
// file changes at the next sync or truncation.
int cutWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    countOp();
    pendingOf(f).push_back(
        {offset, std::string(static_cast<const char*>(buffer), static_cast<size_t>(amount))});
    return SQLITE_OK;
}

// Pending writes go first, in their original order; left in the list, one beyond the new size
// would make the file grow again later. The truncation itself reaches the real file at once.
int cutTruncate(sqlite3_file* f, sqlite3_int64 size) {
    countOp();
    sqlite3_file* real = realOf(f);
    const int rc = applyPending(real, pendingOf(f));
    return rc != SQLITE_OK ? rc : real->pMethods->xTruncate(real, size);
}

// The one place where held writes become durable: first written to the real file, then synced
// there.
int cutSync(sqlite3_file* f, int flags) {
    countOp();
    sqlite3_file* real = realOf(f);
    const int rc = applyPending(real, pendingOf(f));
    return rc != SQLITE_OK ? rc : real->pMethods->xSync(real, flags);
}

int cutFileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = seenSize(f);
    return SQLITE_OK;
}

int cutLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int cutUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int cutCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int cutFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int cutSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
// The flags taken away would let SQLite leave out syncs or padding on the strength of the file
// system's word.
int cutDeviceCharacteristics(sqlite3_file* f) {
    // No promises beyond the plain ones: every sync counts.
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)) &
           ~(SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_SEQUENTIAL | SQLITE_IOCAP_SAFE_APPEND);
}
// The shared memory of the write-ahead log's index goes straight to the real file and is never
// held back; SQLite rebuilds that index from the log after a crash.
int cutShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int cutShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void cutShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int cutShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int cutFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr; // no memory mapping: every read goes through cutRead
    return SQLITE_OK;
}
int cutUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 is the one that
// includes the fetch and unfetch entries.
const sqlite3_io_methods kMethods = {3,
                                     cutClose,
                                     cutRead,
                                     cutWrite,
                                     cutTruncate,
                                     cutSync,
                                     cutFileSize,
                                     cutLock,
                                     cutUnlock,
                                     cutCheckReservedLock,
                                     cutFileControl,
                                     cutSectorSize,
                                     cutDeviceCharacteristics,
                                     cutShmMap,
                                     cutShmLock,
                                     cutShmBarrier,
                                     cutShmUnmap,
                                     cutFetch,
                                     cutUnfetch};

int cutOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* cut = reinterpret_cast<CutFile*>(f);
    cut->real = reinterpret_cast<sqlite3_file*>(cut + 1);
    new (&cut->name) std::string(name ? name : "");
    // The original name pointer is passed on, not the copy, since SQLite can keep URI parameters
    // behind it.
    const int rc = g_real->xOpen(g_real, name, cut->real, flags, outFlags);
    cut->base.pMethods = cut->real->pMethods ? &kMethods : nullptr;
    // With null methods SQLite never calls xClose, so the name has to be destroyed here.
    if (!cut->base.pMethods)
        cut->name.~basic_string();
    return rc;
}

int cutDelete(sqlite3_vfs*, const char* name, int syncDir) {
    countOp();
    // Without this, a new file of the same name would inherit the deleted one's unsynced writes.
    g_pending.erase(name);
    return g_real->xDelete(g_real, name, syncDir);
}
int cutAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int cutFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* cutDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void cutDlError(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*cutDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void cutDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int cutRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int cutSleep(sqlite3_vfs*, int micro) {
    return g_real->xSleep(g_real, micro);
}
int cutCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int cutGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int cutCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

// Static, because SQLite keeps the pointer after registration.
sqlite3_vfs g_vfs;

void installPowerCutLayer() {
    // Must come before the registration below, or the layer would find itself and call itself
    // without end.
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = {};
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per handle; cutOpen relies on the room behind CutFile for
    // the real handle.
    g_vfs.szOsFile = static_cast<int>(sizeof(CutFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "power-cut";
    g_vfs.xOpen = cutOpen;
    g_vfs.xDelete = cutDelete;
    g_vfs.xAccess = cutAccess;
    g_vfs.xFullPathname = cutFullPathname;
    g_vfs.xDlOpen = cutDlOpen;
    g_vfs.xDlError = cutDlError;
    g_vfs.xDlSym = cutDlSym;
    g_vfs.xDlClose = cutDlClose;
    g_vfs.xRandomness = cutRandomness;
    g_vfs.xSleep = cutSleep;
    g_vfs.xCurrentTime = cutCurrentTime;
    g_vfs.xGetLastError = cutGetLastError;
    g_vfs.xCurrentTimeInt64 = cutCurrentTimeInt64;
    // The 1 makes this the default VFS, so connections that name none use it. It affects only
    // files opened afterwards.
    sqlite3_vfs_register(&g_vfs, 1);
}

// ---- the operations -----------------------------------------------------------

void arm(long crashAt) {
    // Restarts the count, so operation 1 is the first one after this call and the preparation does
    // not shift the numbers.
    g_ops = 0;
    g_crashAt = crashAt;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: crash_points <checkpoint|close|follow_up> <documents> <op> <none|all|half>\n");
        return 2;
    }
    const std::string mode = argv[1];
    // Text that is no number gives 0, which means no crash.
    const long crashAt = std::atol(argv[3]);
    g_keep = argv[4];
    installPowerCutLayer();

    DatabaseHelper db(QString::fromLocal8Bit(argv[2]));
    db.initializeDatabase();
    if (!db.isOpen())
        return 1;
    Incident operation =
        test::makeIncident(QStringLiteral("1"), QStringLiteral("B2"),
                           {.id = QStringLiteral("einsatz"), .status = IncidentStatus::Active});
    db.saveIncident(operation);

    if (mode == "checkpoint") {
        // Everything stays in the log until the checkpoint under test.
        db.database().exec("PRAGMA wal_autocheckpoint=0");
        // Ten commits of thirty lines each: the log holds several transactions.
        for (int batch = 0; batch < 10; ++batch)
            db.inOneTransaction([&] {
                // Batch 2 writes the ids 60 to 89; all ten together give 0 to 299.
                for (int n = batch * 30; n < (batch + 1) * 30; ++n) {
                    TimelineEntry e;
                    e.id = QString::number(n);
                    e.incidentId = operation.id;
                    e.timestamp = QDateTime::currentDateTime();
                    e.message =
                        QStringLiteral("Zeile %1 mit etwas Text, damit die Seiten sich füllen").arg(n);
                    db.saveTimelineEntry(e);
                }
            });
        arm(crashAt);
        // Copies the log into the database file and then cuts the log to zero length, so the crash
        // can fall before, between or after these steps.
        db.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } else {
        db.saveUnit(test::makeUnit(QStringLiteral("Florian a"),
                                   {.id = QStringLiteral("a"), .incidentId = operation.id}));
        db.saveUnit(test::makeUnit(
            QStringLiteral("Florian b"),
            {.id = QStringLiteral("b"), .status = FmsStatus::Status1ReadyRadio, .incidentId = operation.id}));
        for (const char* id : {"c", "d", "e"})
            db.saveUnit(test::unitWithId(QLatin1String(id)));
        SystemClock clock;
        // Built before arm(), so file operations made while it starts are not counted.
        IncidentProvider store(db, nullptr, clock);
        if (mode == "close") {
            store.selectIncidentForPreparation(store.findIncident(operation.id));
            arm(crashAt);
            // Runs the event loop until the coroutine has finished, so the count covers the whole
            // operation.
            QCoro::waitFor(store.closeActiveIncident());
        } else if (mode == "follow_up") {
            arm(crashAt);
            QCoro::waitFor(store.assignAdditionalUnits(
                {QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}, operation.id));
        } else {
            return 2;
        }
    }
    // Taken before arm(0) resets it. A run with crash operation 0 that prints "ops 12" tells the
    // caller that 1 to 12 are the points worth testing; a higher number never fires.
    const long ops = g_ops;
    arm(0); // closing the file afterwards is no part of the operation
    std::printf("ops %ld\ndone\n", ops);
    std::fflush(stdout);
    return 0;
}
