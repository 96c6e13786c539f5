// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two data sizes the core benchmarks run at, written straight into a
// store's file: a training day and a large archive.

#include "core/database/database_helper.h"
#include "core/database/sqlite_connection.h"
#include "core/platform/local_time_zone.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace talvorn::bench {

// Builds a synthetic store for the core benchmarks and provides the body of their main(). sizeFor
// turns a benchmark argument into a DataSize; FilledDocuments creates the store in a temporary
// folder and passes its file to fillStore, which inserts the rows over its own connection. Rows
// refer to one another by generated ids such as inc-0 or unit-3, so the row counts also decide
// which references have a target.
struct DataSize {
    int incidents;
    int units;
    int logLines;
};

// Only 0 selects the small size; any other value, negative ones included, gives the large one.
inline DataSize sizeFor(int arg) {
    return arg == 0 ? DataSize{20, 40, 400} : DataSize{2000, 200, 40000};
}
inline const char* sizeLabel(int arg) {
    return arg == 0 ? "training day" : "large archive";
}

// Rows read by one cache rebuild (incidents, units, log lines, 10 channels, 10 loops, 20 settings).
inline qint64 rowCount(const DataSize& s) {
    // The literals repeat the loop bounds in fillStore and must change with them. Training day: 20
    // + 40 + 400 + 40 = 500 rows; large archive: 42,240.
    return s.incidents + s.units + s.logLines + 10 + 10 + 20;
}

// Fills a freshly created store file.
inline void fillStore(const QString& path, const DataSize& size) {
    SqliteConnection c;
    c.open(path);
    // One transaction spans all inserts; otherwise SQLite would commit each row separately, over
    // 42,000 times for the large archive.
    c.exec("BEGIN");
    // A fixed start instead of the current time, so the timestamps repeat from run to run.
    const QDateTime base(QDate(2025, 3, 8), QTime(8, 0), Qt::LocalTime);
    // Columns named: a column added later keeps its default.
    auto units =
        c.prepare("INSERT INTO units (id, callsign, vehicleType, currentStatus, statusTimestamp, "
                  "assignedIncidentId, latitude, longitude, pagerLoop, strength_total, strength_agt, "
                  "strength_youth) VALUES (?1, ?2, 'HLF 20', ?3, ?4, ?5, 53.55, 9.99, '12', 9, 4, 2)");
    const char* statuses[] = {"status1ReadyRadio", "status2ReadyStation", "status3Assigned",
                              "status4OnScene"};
    for (int u = 0; u < size.units; ++u) {
        // The statement is prepared once and reused; SQLite rejects new bindings on a statement
        // that has run until it is reset.
        units.reset();
        // Even units get an incident, odd ones NULL. Unit 6 has status3Assigned (6 % 4 = 2) and
        // inc-3 (6 / 2 % 20). The modulo needs at least one incident.
        units.bind(1, QStringLiteral("unit-%1").arg(u))
            .bind(2, QStringLiteral("Florian Jugend 1/%1-1").arg(u))
            .bind(3, QString::fromLatin1(statuses[u % 4]))
            .bind(4, base.addSecs(u).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
            .bind(5, u % 2 == 0 ? std::optional<QString>(QStringLiteral("inc-%1").arg(u / 2 % size.incidents))
                                : std::nullopt)
            .run();
    }
    auto incidents = c.prepare(
        "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, status, "
        "radioChannelId) VALUES (?1, ?2, 'B2 Brand Wohnung', 'Hauptstraße 12, Musterstadt', 'high', "
        "'Frau Müller', 'Rauch aus dem zweiten Stock', ?3, ?4)");
    for (int i = 0; i < size.incidents; ++i) {
        incidents.reset();
        incidents.bind(1, QStringLiteral("inc-%1").arg(i))
            .bind(2, QStringLiteral("2025-%1").arg(i, 4, 10, QLatin1Char('0')))
            .bind(3, QString::fromLatin1(i % 3 == 0   ? "active"
                                         : i % 3 == 1 ? "dispatched"
                                                      : "closed"))
            .bind(4, i < 10 ? std::optional<QString>(QStringLiteral("ch-%1").arg(i)) : std::nullopt)
            .run();
    }
    // Without column names, the values must match the table's columns in number and order.
    auto lines = c.prepare("INSERT INTO timeline_entries VALUES (?1, ?2, ?3, ?4)");
    for (int l = 0; l < size.logLines; ++l) {
        lines.reset();
        // Entries go round the incidents in turn, 20 for each at both sizes. With 20 incidents,
        // entry 399 belongs to inc-19 and lies 598.5 s after base, at 08:09:58.500.
        lines.bind(1, QString::number(1741420800000 + l))
            .bind(2, QStringLiteral("inc-%1").arg(l % size.incidents))
            .bind(3, base.addMSecs(l * 1500LL).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
            .bind(4, QStringLiteral("Statusänderung: Florian Jugend 1/%1-1 ist jetzt Status Einsatzort an")
                         .arg(l % 50))
            .run();
    }
    auto channels = c.prepare("INSERT INTO radio_channels VALUES (?1, ?2, ?3)");
    auto loops = c.prepare("INSERT INTO alarm_loops VALUES (?1, ?2, '', ?3)");
    for (int k = 0; k < 10; ++k) {
        channels.reset();
        // Mirrors the incident rows, where only the first ten name a channel: ch-3 points to inc-3
        // and inc-3 to ch-3.
        channels.bind(1, QStringLiteral("ch-%1").arg(k))
            .bind(2, QStringLiteral("Kanal %1").arg(k))
            .bind(3, QStringLiteral("inc-%1").arg(k))
            .run();
        loops.reset();
        // Neighbouring loops share units; loop-9 lists unit-9 to unit-11, so a size needs at least
        // 12 units for every id to exist.
        loops.bind(1, QStringLiteral("loop-%1").arg(k))
            .bind(2, QStringLiteral("Zug %1").arg(k))
            .bind(3, QStringLiteral(R"(["unit-%1","unit-%2","unit-%3"])").arg(k).arg(k + 1).arg(k + 2))
            .run();
    }
    auto settings = c.prepare("INSERT INTO settings VALUES (?1, ?2)");
    for (int k = 0; k < 20; ++k) {
        settings.reset();
        settings.bind(1, QStringLiteral("setting_%1").arg(k)).bind(2, QStringLiteral("Wert %1").arg(k)).run();
    }
    c.exec("COMMIT");
}

// A Documents folder with a filled store.
struct FilledDocuments {
    // Deletes the folder when destroyed, so this object must outlive whatever uses path().
    QTemporaryDir dir;
    explicit FilledDocuments(const DataSize& size) {
        DatabaseHelper db(dir.path());
        // Must come before fillStore, which only inserts and creates no tables.
        db.initializeDatabase();
        fillStore(db.filePath(), size);
    }
    QString path() const { return dir.path(); }
};

// Keeps thousands of debug lines out of the measurement.
inline void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// main() of a core benchmark: the program's time-zone setting, an event loop, no debug output.
inline int runCoreBenchmarks(int argc, char** argv) {
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // The handler ignores the message type, so warnings are dropped as well as debug lines.
    qInstallMessageHandler(quietMessages);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv; anything left over ends the run
    // with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace talvorn::bench
