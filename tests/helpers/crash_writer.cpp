// SPDX-License-Identifier: GPL-3.0-or-later
// Writes timeline entries into the store of a given Documents folder until it
// is killed, and reports every entry whose write has returned: one id a line on
// standard output, flushed at once.
//
//   crash_writer <documents folder> <id prefix>

#include "core/database/database_helper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

using namespace talvorn;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_writer <documents> <prefix>\n");
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    DatabaseHelper db(QString::fromLocal8Bit(argv[1]));
    db.initializeDatabase();
    if (!db.isOpen())
        return 1;

    Incident incident;
    incident.id = QStringLiteral("crash-incident");
    incident.incidentNumber = QStringLiteral("1");
    incident.keyword = QStringLiteral("B1");
    incident.address = QStringLiteral("Teststraße 1");
    incident.reporter = QStringLiteral("Test");
    incident.status = IncidentStatus::Active;
    db.saveIncident(incident);
    std::printf("ready\n");
    std::fflush(stdout);

    for (qint64 n = 0;; ++n) {
        TimelineEntry e;
        e.id = prefix + QString::number(n);
        e.incidentId = incident.id;
        e.timestamp = QDateTime::currentDateTime();
        e.message = QStringLiteral("Zeile %1 mit etwas Text, damit die Seiten sich füllen").arg(n);
        db.saveTimelineEntry(e);
        if (n % 7 == 0) // the incident row changes too, as during an operation
            db.saveIncident(incident.copyWith({.remarks = QString::number(n)}));
        std::printf("%s\n", e.id.toUtf8().constData());
        std::fflush(stdout);
    }
}
