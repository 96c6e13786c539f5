// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_helper.h"
#include "support/temp_documents.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <csignal>

using namespace talvorn;

// A writer killed at a random moment must leave a sound file that holds every
// entry whose write had returned. This proves durability against a crash of
// the process only: the operating system still holds and later writes what
// the process wrote, so the test passes even with synchronous=OFF. A power
// cut, which loses what was not synced, is tst_crash_points' part.
class TestCrashDurability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNothingReported() {
        const QString writer =
            qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/tests/crash_writer");
        QVERIFY2(QFileInfo(writer).isExecutable(),
                 qPrintable(writer + QStringLiteral(" missing: build it first")));
        // Folder and reported set outlive the rounds, so each round also checks the entries of the
        // earlier ones.
        test::TempDocuments docs;
        QSet<QString> reported;
        auto* rng = QRandomGenerator::global();

        for (int round = 0; round < 4; ++round) {
            QProcess proc;
            proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The prefix, "r0-" to "r3-", tells the rounds apart within the shared file.
            proc.start(writer, {docs.path(), QStringLiteral("r%1-").arg(round)});
            QVERIFY(proc.waitForStarted());
            QByteArray out;
            // Gives 20 to 79 entries; the loop waits for one line more because of "ready".
            const int wanted = 20 + static_cast<int>(rng->bounded(60));
            while (out.count('\n') < wanted + 1) {
                QVERIFY2(proc.waitForReadyRead(20000), "writer stopped writing");
                out += proc.readAllStandardOutput();
            }
            // Up to 39 ms more shifts the kill to a different point of the writer's work.
            QTest::qSleep(static_cast<int>(rng->bounded(40)));
            ::kill(static_cast<pid_t>(proc.processId()), SIGKILL);
            QVERIFY(proc.waitForFinished(10000));
            QCOMPARE(proc.exitStatus(), QProcess::CrashExit);
            // Lines still in the pipe at the kill were reported too and must count.
            out += proc.readAllStandardOutput();
            const QList<QByteArray> lines = out.split('\n');
            // The last piece may be a line cut off by the kill: it was not reported.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                if (lines[i] != "ready")
                    reported.insert(QString::fromUtf8(lines[i]));

            DatabaseHelper db(docs.path());
            db.initializeDatabase();
            QVERIFY(db.isOpen());
            auto check = db.database().prepare("PRAGMA integrity_check");
            QVERIFY(check.step());
            QCOMPARE(check.text(0), QStringLiteral("ok"));
            QSet<QString> present;
            for (const auto& e : db.getAllTimelineEntries())
                present.insert(e.id);
            // Checked in one direction: an entry may be stored although its report was cut off.
            for (const QString& id : std::as_const(reported))
                QVERIFY2(present.contains(id), qPrintable(QStringLiteral("reported entry lost: ") + id));
            QCOMPARE(db.getAllIncidents().size(), 1);
            QCOMPARE(db.getAllIncidents().first().timeline.size(), present.size());
        }
        // Four rounds with at least 20 entries each.
        QVERIFY(reported.size() >= 80);
    }
};

QTEST_GUILESS_MAIN(TestCrashDurability)
#include "tst_crash_durability.moc"
