// SPDX-License-Identifier: GPL-3.0-or-later
// What the spoolers' job states mean for a print that must come out: only a
// completed job counts, a job stuck in a stopped queue says so.
#include "core/outputs/print/cups_spooler_jobs.h"
#include "core/outputs/print/windows_spooler_jobs.h"

#include <QTest>

using namespace talvorn;
using Stage = SpoolerJobState::Stage;

// Checks how raw job states from CUPS and from the Windows spooler are mapped to a common stage
// and a German text. Both halves are table-driven: a _data slot fills the rows, and the slot of
// the same name runs once per row and calls the pure mapping function, so no spooler is needed.
// Stage has to be declared as a metatype because QtTest keeps the table columns as typed values.
Q_DECLARE_METATYPE(Stage)

class TestSpoolerJobStates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cups_data() {
        QTest::addColumn<int>("jobState");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("final");
        QTest::newRow("pending") << 3 << QStringList{"none"} << Stage::Waiting << "in der Warteschlange"
                                 << false;
        // Same job state as the row above; the reason alone moves the job from Waiting to Stopped.
        // It is not final, since the job can still print once the queue runs again.
        QTest::newRow("pending in a stopped queue") << 3 << QStringList{"printer-stopped"} << Stage::Stopped
                                                    << "angehalten (Drucker gestoppt)" << false;
        QTest::newRow("held") << 4 << QStringList{} << Stage::Held << "zurückgehalten" << false;
        QTest::newRow("processing") << 5 << QStringList{} << Stage::Processing << "im Druck" << false;
        // Canceled and aborted are final just like completed, so isFinal() only says that nothing
        // more will happen. Whether the page came out has to be read from the stage.
        QTest::newRow("canceled") << 7 << QStringList{} << Stage::Canceled << "abgebrochen" << true;
        QTest::newRow("aborted") << 8 << QStringList{} << Stage::Aborted << "vom Drucksystem abgebrochen"
                                 << true;
        QTest::newRow("completed") << 9 << QStringList{} << Stage::Completed << "gedruckt" << true;
        // A state outside the known numbers counts as waiting and not final, so it is never
        // mistaken for a finished print.
        QTest::newRow("unknown") << 42 << QStringList{} << Stage::Waiting << "Zustand unbekannt" << false;
    }
    void cups() {
        QFETCH(int, jobState);
        QFETCH(QStringList, reasons);
        QFETCH(Stage, stage);
        QFETCH(QString, text);
        QFETCH(bool, final);
        const SpoolerJobState state = CupsSpoolerJobs::fromIpp(jobState, reasons);
        QCOMPARE(state.stage, stage);
        QCOMPARE(state.text, text);
        QCOMPARE(state.isFinal(), final);
    }

    void windows_data() {
        // The column is wider than the function's parameter, because unsigned long has 32 bits on
        // Windows and usually 64 on Linux. The largest value here fits in 32 bits, so the cast in
        // windows() loses nothing.
        QTest::addColumn<qulonglong>("status");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<QString>("text");
        QTest::newRow("queued") << 0ull << Stage::Waiting << "in der Warteschlange";
        QTest::newRow("printing") << 0x10ull << Stage::Processing << "im Druck";
        QTest::newRow("printed") << 0x80ull << Stage::Completed << "gedruckt";
        // With all 32 bits set, this value also contains the bits for error, offline and paused
        // used below. It has to be recognised as a whole before single bits are tested.
        QTest::newRow("left the queue")
            << 0xFFFFFFFFull << Stage::Completed << "gedruckt (nicht mehr in der Warteschlange)";
        // Two bits at once: 0x50 is 0x40 plus the printing bit 0x10. The obstacle must win over
        // "printing", or a stuck job would look like one in progress.
        QTest::newRow("paper out while printing") << 0x50ull << Stage::Stopped << "angehalten (kein Papier)";
        QTest::newRow("offline") << 0x20ull << Stage::Stopped << "angehalten (Drucker offline)";
        QTest::newRow("error") << 0x2ull << Stage::Stopped << "angehalten (Druckerfehler)";
        // Paused shares the word "angehalten" with the stopped rows but maps to Held, so callers
        // must compare the stage and not the text.
        QTest::newRow("paused") << 0x1ull << Stage::Held << "angehalten (pausiert)";
        QTest::newRow("deleting") << 0x4ull << Stage::Canceled << "abgebrochen";
    }
    void windows() {
        QFETCH(qulonglong, status);
        QFETCH(Stage, stage);
        QFETCH(QString, text);
        const SpoolerJobState state = WindowsSpoolerJobs::fromStatus(static_cast<unsigned long>(status));
        QCOMPARE(state.stage, stage);
        QCOMPARE(state.text, text);
    }
};

QTEST_GUILESS_MAIN(TestSpoolerJobStates)
#include "tst_spooler_job_states.moc"
