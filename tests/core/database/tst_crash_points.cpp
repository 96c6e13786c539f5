// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_helper.h"
#include "support/temp_documents.h"

#include <QProcess>
#include <QTest>

using namespace talvorn;

namespace {

// Runs an operation in a helper process that stops at a chosen file operation, then reopens the
// database and checks what survived. A first run with crash point 0 goes to its end and reports
// how many file operations it made; that number bounds the loop over the cut points. A new
// documents folder for each cut keeps the remains of one run out of the next. The helper program
// must be built beforehand, and its output lines are what runHelper turns into a HelperRun.
struct HelperRun {
    bool finished = false; // ran to its end (no cut happened)
    long ops = 0;
};

// Blocks until the helper ends, for 60 seconds at the longest. A hang or a contradictory ending
// stops the whole suite through qFatal, because a test macro cannot leave a function that returns
// a value.
HelperRun runHelper(const QString& mode, const QString& documents, long crashAt, const QString& keep) {
    const QString helper = qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/tests/crash_points");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(helper, {mode, documents, QString::number(crashAt), keep});
    if (!process.waitForFinished(60000))
        qFatal("crash_points did not end");
    HelperRun run;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // The number follows the four characters "ops ", so "ops 17" gives 17. Without such a line
        // the count stays 0, which the tests refuse.
        if (line.startsWith("ops "))
            run.ops = line.mid(4).toLong();
        if (line == "done")
            run.finished = true;
    }
    // "done" and exit code 0 must come together. A helper that exits with 0 but says nothing, or
    // says "done" and then fails, would otherwise pass for a cut or for a full run.
    if (run.finished != (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0))
        qFatal("crash_points failed without a cut");
    return run;
}

// A sound file answers with the single row "ok". If no row comes, the empty text fails the
// comparison in the caller.
QString integrity(DatabaseHelper& db) {
    auto check = db.database().prepare("PRAGMA integrity_check");
    return check.step() ? check.text(0) : QString();
}

} // namespace

// A power cut at every file operation of an operation: the file stays sound
// and holds what was acknowledged, and a multi-step operation is either all
// there or not at all. The cut loses the writes not yet synced, keeps them,
// or keeps some of them (the disk may have written any of them). Unlike a
// killed process (tst_crash_durability), this fails when a sync is missing.
class TestCrashPoints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the tests and skips them if it fails, so a missing helper
    // gives one clear message.
    void initTestCase() {
        QVERIFY2(QFileInfo(qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/tests/crash_points"))
                     .isExecutable(),
                 "crash_points missing: build it first");
    }

    void cutDuringCheckpointLosesNothing_data() {
        QTest::addColumn<QString>("keep");
        QTest::newRow("unsynced writes lost") << "none";
        QTest::newRow("some unsynced writes kept") << "half";
    }
    void cutDuringCheckpointLosesNothing() {
        QFETCH(QString, keep);
        // The counting run sits in a block of its own, so its folder is gone before the cuts
        // begin.
        long ops = 0;
        {
            test::TempDocuments docs;
            const HelperRun whole = runHelper(QStringLiteral("checkpoint"), docs.path(), 0, keep);
            QVERIFY(whole.finished);
            ops = whole.ops;
        }
        // A count of 0 would leave the loop below without a single pass, and the test would
        // succeed having checked nothing.
        QVERIFY2(ops > 3, qPrintable(QString::number(ops)));
        for (long at = 1; at <= ops; ++at) {
            test::TempDocuments docs;
            // A crash point within the counted operations must really stop the helper; a finished
            // run here would mean that the counts of two runs differ.
            QVERIFY(!runHelper(QStringLiteral("checkpoint"), docs.path(), at, keep).finished);
            DatabaseHelper db(docs.path());
            db.initializeDatabase();
            QVERIFY2(db.isOpen(), qPrintable(QStringLiteral("cut at %1").arg(at)));
            QCOMPARE(integrity(db), QStringLiteral("ok"));
            QCOMPARE(db.getAllTimelineEntries().size(), 300);
        }
    }

    void multiStepOperationsAreAllOrNothing_data() {
        // Two modes times three ways to treat unsynced writes make six rows, named like "close,
        // none".
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("keep");
        for (const char* mode : {"close", "follow_up"})
            for (const char* keep : {"none", "all", "half"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(mode), QLatin1String(keep))))
                    << QString::fromLatin1(mode) << QString::fromLatin1(keep);
    }
    void multiStepOperationsAreAllOrNothing() {
        QFETCH(QString, mode);
        QFETCH(QString, keep);
        long ops = 0;
        {
            test::TempDocuments docs;
            const HelperRun whole = runHelper(mode, docs.path(), 0, keep);
            QVERIFY(whole.finished);
            ops = whole.ops;
        }
        QVERIFY(ops > 0);
        int before = 0, after = 0;
        // Goes one step past the last counted operation, where the helper may reach its end. That
        // is why the result of runHelper is not checked here.
        for (long at = 1; at <= ops + 1; ++at) {
            test::TempDocuments docs;
            runHelper(mode, docs.path(), at, keep);
            DatabaseHelper db(docs.path());
            db.initializeDatabase();
            QVERIFY(db.isOpen());
            QCOMPARE(integrity(db), QStringLiteral("ok"));
            // The units' bindings and states, and the incident's status, as one text.
            QStringList state;
            // A bound unit reads "a:einsatz:status2ReadyStation"; an unbound one has nothing
            // between its colons, as in "c::status2ReadyStation".
            for (const Unit& u : db.getAllUnits())
                state << u.id + QLatin1Char(':') + u.assignedIncidentId.value_or(QString()) +
                             QLatin1Char(':') + name(u.currentStatus);
            // Sorting makes the text independent of the order the units are read in. The
            // incident's status is appended afterwards so that it stays last.
            state.sort();
            state << name(db.getAllIncidents().value(0).status);
            const QString text = state.join(QLatin1Char(' '));
            const QString untouched = QStringLiteral(
                "a:einsatz:status2ReadyStation b:einsatz:status1ReadyRadio c::status2ReadyStation "
                "d::status2ReadyStation e::status2ReadyStation active");
            // Closing releases a and b and also moves b from status 1 to status 2; the follow-up
            // binds c, d and e and leaves states alone.
            const QString whole =
                mode == QLatin1String("close")
                    ? QStringLiteral("a::status2ReadyStation b::status2ReadyStation c::status2ReadyStation "
                                     "d::status2ReadyStation e::status2ReadyStation closed")
                    : QStringLiteral("a:einsatz:status2ReadyStation b:einsatz:status1ReadyRadio "
                                     "c:einsatz:status2ReadyStation d:einsatz:status2ReadyStation "
                                     "e:einsatz:status2ReadyStation active");
            // A mixture, such as a released and b still bound, equals neither text and fails with
            // the cut that caused it.
            QVERIFY2(text == untouched || text == whole,
                     qPrintable(QStringLiteral("cut at %1 of %2 left: %3").arg(at).arg(ops).arg(text)));
            (text == untouched ? before : after) += 1;
        }
        // Both outcomes must have occurred. If the cuts all fell on one side of the commit, the
        // loop would say nothing about the moment in between.
        QVERIFY(before > 0);
        QVERIFY(after > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashPoints)
#include "tst_crash_points.moc"
