// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/alarm_sheet/alarm_print_service.h"
#include "core/outputs/print/cups_print_backend.h"
#include "core/outputs/print/qt_direct_printer.h"
#include "core/platform/clock.h"
#include "support/log_capture.h"
#include "support/pdf_tools.h"
#include "support/private_cups.h"
#include "support/record_builders.h"
#include "support/source_assets.h"
#include "support/temp_documents.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <algorithm>

using namespace talvorn;
namespace PdfTools = talvorn::test::PdfTools;

namespace {

// Runs the alarm print service from its settings to the printed page, against a private CUPS
// server and small scripted back ends, and reads the outcome from log lines, notices, the archive
// folder and the PDF files the queues write. An alarm run archives the sheet, then goes through
// the chosen printers one by one: silent print first, the fallback command if that fails, the back
// end's direct printer if both fail. Each test builds its own service over fresh temporary
// folders, while the CUPS queues are shared, so their output files are cleared before each test.
const Incident kIncident =
    test::makeIncident(QStringLiteral("2026/08"), QStringLiteral("B3: \u201EScheune\u201C Vollbrand"),
                       {.id = QStringLiteral("0c8f2d6e-5a4b-4c3d-9e8f-7a6b5c4d3e2f"),
                        .priority = IncidentPriority::High,
                        .address = QStringLiteral("Feldweg 9, Velmsdorf"),
                        .reporter = QString()});
const QList<Unit> kUnits{test::makeUnit(QStringLiteral("Florian Velmsdorf 1/42"),
                                        {.id = "u1", .type = QStringLiteral("TLF 3000")})};

// Counts how often the service reached for a printer, without printing.
class RecordingBackend : public PrintBackend {
public:
    // Goes up with each silentProgram call, so 0 shows that a run ended before it came to a
    // printer.
    int calls = 0;
    QString silentProgramName() const override { return QStringLiteral("probe"); }
    std::optional<QString> silentProgram(AppLogger&) override {
        ++calls;
        return std::nullopt;
    }
    PrintCommand silentPrintCommand(const QString&, const QString&, const QString&) const override {
        return {};
    }
    PrintCommand fallbackCommand(const QString&, const QString&) const override {
        // true exits with code 0 whatever it is given, so the service logs a successful fallback
        // although nothing is printed.
        return {QStringLiteral("true"), {}, {}, {}};
    }
};

// No print program and a fallback command that fails, as on a Windows PC
// without SumatraPDF whose "print" cannot reach the printer; the driver's way
// writes a PDF file in place of the printer.
class DriverOnlyBackend : public PrintBackend {
public:
    explicit DriverOnlyBackend(QString outputFile) : m_direct(std::move(outputFile)) {}
    QString silentProgramName() const override { return QStringLiteral("SumatraPDF"); }
    std::optional<QString> silentProgram(AppLogger&) override { return std::nullopt; }
    PrintCommand silentPrintCommand(const QString&, const QString&, const QString&) const override {
        return {};
    }
    PrintCommand fallbackCommand(const QString&, const QString&) const override {
        // false exits with a non-zero code, which pushes the service on to directPrinter.
        return {QStringLiteral("false"), {}, {}, {}};
    }
    DirectPrinter* directPrinter() override { return &m_direct; }

private:
    QtDirectPrinter m_direct;
};

// Writes an executable shell script and returns its path, or an empty string if the file cannot be
// opened. An existing script of that name is overwritten.
QString writeScript(const QString& dir, const QString& name, const QString& body) {
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(("#!/bin/sh\n" + body).toUtf8());
    // Closed before it is run: the content must be flushed, and Linux can refuse to execute a file
    // that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Slots ending in _data fill the rows for the slot of the same name. initTestCase runs once for
// the class, init before each test and each data row.
class TstAlarmPrintService : public QObject {
    Q_OBJECT
    SystemClock m_clock;

    test::PrivateCups m_cups;
    // Holds the scripts that take the place of lp and lpr. They are run by full path, so exec lp
    // inside a script finds the real program through PATH; with this folder in PATH, the script
    // named lp would call itself.
    QTemporaryDir m_bin;

    // Finds print files left behind in a folder. The pattern leaves other PDF files out, such as
    // driver.pdf, which one test puts in the same folder.
    QStringList printFilesIn(const QString& dir) const {
        return QDir(dir).entryList({QStringLiteral("depesche_*.pdf")}, QDir::Files);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        for (const char* queue : {"Wache1", "Wache2", "Gesperrt"})
            QVERIFY2(m_cups.addPdfQueue(QLatin1String(queue)), qPrintable(m_cups.error()));
        // From here on Gesperrt exists but turns jobs away, which gives the tests a printer that
        // is found and still fails.
        QVERIFY2(m_cups.rejectJobs(QStringLiteral("Gesperrt")), qPrintable(m_cups.error()));
    }

    // Without this, a sheet from an earlier test could pass for the result of the current one. If
    // there is no file yet, remove returns false, which is ignored.
    void init() {
        for (const char* queue : {"Wache1", "Wache2", "Gesperrt"})
            QFile::remove(m_cups.outputFile(QLatin1String(queue)));
    }

    // The first two rows expect an empty log, as sheets are switched off; the last two expect a
    // warning, since sheets are on but no printer is left.
    void switchedOffOrNoPrinterMakesNothing_data() {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::newRow("fax_mode unset") << QJsonObject{{"printer_names", "Wache1"}} << QStringList();
        QTest::newRow("fax_mode false")
            << QJsonObject{{"fax_mode", "false"}, {"printer_names", "Wache1"}} << QStringList();
        QTest::newRow("no printer") << QJsonObject{{"fax_mode", "true"}, {"printer_names", ""}}
                                    << QStringList{
                                           "WARN [ALARM PRINT] Fax-Modus aktiv, aber keine Drucker gewählt."};
        // The text splits at the comma into two names that are blank after trimming, so it counts
        // as no printer.
        QTest::newRow("only blank printer names")
            << QJsonObject{{"fax_mode", "true"}, {"printer_names", " , "}}
            << QStringList{"WARN [ALARM PRINT] Fax-Modus aktiv, aber keine Drucker gewählt."};
    }
    void switchedOffOrNoPrinterMakesNothing() {
        QFETCH(QJsonObject, settings);
        QFETCH(QStringList, expectedLog);
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        auto backend = std::make_shared<RecordingBackend>();
        AlarmPrintService service(log.logger(), m_clock, docs.path(), backend, {}, temp.path(),
                                  test::sourceFontDir());
        // printAlarmFax is a coroutine; waitFor runs an event loop until it has finished, so the
        // checks below see the final state.
        QCoro::waitFor(service.printAlarmFax(kIncident, kUnits, settings));
        QCOMPARE(log.lines(), expectedLog);
        QCOMPARE(backend->calls, 0);
        QVERIFY(!QDir(service.archiveDir()).exists());
        QVERIFY(printFilesIn(temp.path()).isEmpty());
    }

    // Two printers, the silent print failing for the first: the first gets the
    // fallback, the second is still tried silently first, after its own wait.
    void fallbackForTheFirstPrinterSilentForTheSecond() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        // Looks through the arguments for Wache1 and, if it is there, reports an error and exits
        // with code 3. For other printers exec hands the same arguments to the real lp, so one
        // program fails for the first queue and works for the second.
        const QString lp =
            writeScript(m_bin.path(), QStringLiteral("lp"),
                        "for a in \"$@\"; do [ \"$a\" = Wache1 ] && { echo 'lp: Wache1 offline' >&2; "
                        "exit 3; }; done\nexec lp \"$@\"\n");
        auto backend = std::make_shared<CupsPrintBackend>(lp);
        AlarmPrintService service(log.logger(), m_clock, docs.path(), backend, {}, temp.path(),
                                  test::sourceFontDir());

        QElapsedTimer clock;
        clock.start();
        // Upper-case TRUE switches the sheets on too. The names are trimmed and the blank entry is
        // dropped, so this list gives exactly two printers.
        QCoro::waitFor(service.printAlarmFax(
            kIncident, kUnits, {{"fax_mode", "TRUE"}, {"printer_names", " Wache1 , ,Wache2 "}}));
        // Each printer has a wait of 1500 ms, so two take at least 3000 ms. Only a lower bound is
        // checked, since the commands add time of their own.
        QVERIFY2(clock.elapsed() >= 2 * 1500, qPrintable(QString::number(clock.elapsed())));

        // The number 2026/08 becomes 2026_08. In the keyword the colon and both quotation marks
        // turn into underscores and the blanks stay, which gives "B3_ _Scheune_ Vollbrand".
        const QString archive = service.archiveDir() + "/Depesche_2026_08_B3_ _Scheune_ Vollbrand.pdf";
        const QStringList expected = {
            "INFO [ALARM PRINT] Generiere Alarmdepesche für Einsatz 2026/08...",
            "INFO [ALARM PRINT] Alarmdepesche erfolgreich archiviert: " + archive,
            "INFO [ALARM PRINT] Starte lp Silent Print an \"Wache1\"...",
            "WARN [ALARM PRINT] lp abgebrochen (Code 3): lp: Wache1 offline",
            "INFO [ALARM PRINT] Starte automatischen Fallback-CLI-Druck für \"Wache1\"...",
            "INFO [ALARM PRINT] CLI-Fallback Druck erfolgreich ausgeführt auf \"Wache1\"!",
            "INFO [ALARM PRINT] Starte lp Silent Print an \"Wache2\"...",
            "INFO [ALARM PRINT] Druckauftrag via lp erfolgreich an Spooler übergeben!",
        };
        // Compares the whole log in order, so an extra line, such as a second attempt at Wache1,
        // fails the test as well.
        QCOMPARE(log.lines(), expected);

        QVERIFY(QFile::exists(archive));
        QCOMPARE(PdfTools::pageCount(archive), 1);
        QVERIFY(PdfTools::text(archive).contains(QStringLiteral("B3: \"SCHEUNE\" VOLLBRAND")));
        QVERIFY(printFilesIn(temp.path()).isEmpty());

        // lp and lpr return once a job is queued, which can be before the queue has written its
        // file, so reading the output without this wait would be a race.
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        for (const char* queue : {"Wache1", "Wache2"}) {
            const QString out = m_cups.outputFile(QLatin1String(queue));
            QVERIFY2(PdfTools::pageCount(out) == 1, qPrintable(out));
            QVERIFY(PdfTools::text(out).contains(QStringLiteral("ALARMDEPESCHE")));
        }
    }

    // A queue that refuses jobs: silent print and fallback fail, the run goes on.
    void refusingPrinterIsLoggedAndSkipped() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        AlarmPrintService service(log.logger(), m_clock, docs.path(), std::make_shared<CupsPrintBackend>(),
                                  {}, temp.path(), test::sourceFontDir());
        QStringList notices;
        service.setPrintFailureNotice([&notices](const QString& m) { notices << m; });
        QCoro::waitFor(service.printAlarmFax(kIncident, kUnits,
                                             {{"fax_mode", "true"}, {"printer_names", "Gesperrt,Wache2"}}));
        // One notice, although two commands failed, and none for Wache2.
        QCOMPARE(notices,
                 QStringList{"Alarmdepesche nicht gedruckt: Drucker Gesperrt – vom Drucksystem abgelehnt"});

        const QStringList lines = log.lines();
        QCOMPARE(log.matching("lp abgebrochen (Code").size(), 1);
        QVERIFY(log.matching("WARN [ALARM PRINT] lp abgebrochen").first().contains("not accepting jobs"));
        const QStringList fallback = log.matching("ERROR [ALARM PRINT] CLI-Fallback fehlgeschlagen: ");
        QCOMPARE(fallback.size(), 1);
        QVERIFY(fallback.first().contains("not accepting jobs"));
        // The last line belongs to Wache2, which shows that the run went on past the refusing
        // queue.
        QCOMPARE(lines.last(),
                 QStringLiteral("INFO [ALARM PRINT] Druckauftrag via lp erfolgreich an Spooler übergeben!"));
        QVERIFY(printFilesIn(temp.path()).isEmpty());
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        QCOMPARE(PdfTools::pageCount(m_cups.outputFile("Wache2")), 1);
        // init removed older output, so a missing file means that no job got through.
        QVERIFY(!QFile::exists(m_cups.outputFile("Gesperrt")));
    }

    // The test sheet: printed whether or not sheets are switched on, never
    // archived, and counted per printer that took it.
    void testSheetCountsThePrintersThatTookIt() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        AlarmPrintService service(log.logger(), m_clock, docs.path(), std::make_shared<CupsPrintBackend>(),
                                  {}, temp.path(), test::sourceFontDir());
        QCOMPARE(QCoro::waitFor(service.printTestSheet({{"printer_names", " , "}})), 0);
        QCOMPARE(log.lines().last(), QStringLiteral("WARN [ALARM PRINT] Testdruck: keine Drucker gewählt."));

        // fax_mode is absent here, which ends printAlarmFax early but must not hold back the test
        // sheet.
        const QJsonObject settings{{"printer_names", "Gesperrt,Wache1"},
                                   {"depesche_org_name", "JF Velmsdorf"},
                                   {"depesche_callback_phone", "Kanal 7"}};
        QCOMPARE(QCoro::waitFor(service.printTestSheet(settings)), 1);
        QCOMPARE(log.lines().last(),
                 QStringLiteral("INFO [ALARM PRINT] Testseite an 1 von 2 Druckern übergeben."));
        QVERIFY(!QDir(service.archiveDir()).exists());
        QVERIFY(printFilesIn(temp.path()).isEmpty());
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        const QString text = PdfTools::text(m_cups.outputFile("Wache1"));
        for (const char* expected : {"TESTSEITE - KEIN EINSATZ", "JF VELMSDORF", "Kanal 7"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!QFile::exists(m_cups.outputFile("Gesperrt")));
    }

    // Both commands failing, the sheet is drawn onto the printer with the page
    // painter of the PDF; a driver that fails too leaves the printer uncounted.
    void failedCommandsDrawTheSheetThroughTheDriver_data() {
        QTest::addColumn<bool>("driverWorks");
        QTest::newRow("driver takes the sheet") << true;
        QTest::newRow("driver fails") << false;
    }
    void failedCommandsDrawTheSheetThroughTheDriver() {
        QFETCH(bool, driverWorks);
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        // The folder /nonexistent is not there, so no file can be created in it and the driver
        // fails. driver.pdf lies in the print folder but does not match the pattern of
        // printFilesIn.
        const QString output = driverWorks ? temp.filePath(QStringLiteral("driver.pdf"))
                                           : QStringLiteral("/nonexistent/driver.pdf");
        AlarmPrintService service(log.logger(), m_clock, docs.path(),
                                  std::make_shared<DriverOnlyBackend>(output), {}, temp.path(),
                                  test::sourceFontDir());
        const QJsonObject settings{{"printer_names", "Wache1"}, {"depesche_org_name", "JF Velmsdorf"}};
        // silentProgram yields nothing and the fallback command fails, so the direct printer is
        // the only way left to reach a count of 1.
        QCOMPARE(QCoro::waitFor(service.printTestSheet(settings)), driverWorks ? 1 : 0);
        QVERIFY(log.lines().contains(QStringLiteral(
            "INFO [ALARM PRINT] Starte Direktdruck über den Druckertreiber an \"Wache1\"...")));
        if (driverWorks) {
            QVERIFY(log.lines().contains(QStringLiteral(
                "INFO [ALARM PRINT] Direktdruck erfolgreich an Spooler übergeben: \"Wache1\"")));
            QCOMPARE(PdfTools::pageCount(output), 1);
            const QString text = PdfTools::text(output);
            for (const char* expected : {"ALARMDEPESCHE", "TESTSEITE - KEIN EINSATZ", "JF VELMSDORF"})
                QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        } else {
            QVERIFY(std::any_of(log.lines().begin(), log.lines().end(), [](const QString& line) {
                return line.startsWith(QStringLiteral("ERROR [ALARM PRINT] Direktdruck fehlgeschlagen"));
            }));
        }
        QVERIFY(printFilesIn(temp.path()).isEmpty());
    }

    // Print commands that never end: each is stopped at the time limit, the
    // next printer still gets its sheet and the print file goes.
    void hangingPrintCommandsEndAtTheTimeLimit() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        // For Wache1 the script starts a long sleep as a child process and waits for it, so ending
        // the shell alone would leave the sleep running. With other printers the loop finds no
        // match and the script goes on to the real program.
        const QString hang =
            QStringLiteral("for a in \"$@\"; do [ \"$a\" = Wache1 ] && { sleep 1000 & wait; }; done\n");
        const QString lp = writeScript(m_bin.path(), QStringLiteral("lp-haengt"), hang + "exec lp \"$@\"\n");
        const QString lpr =
            writeScript(m_bin.path(), QStringLiteral("lpr-haengt"), hang + "exec lpr \"$@\"\n");
        // The first program serves the silent print, the second the fallback; both hang, so
        // neither way can rescue Wache1.
        auto backend = std::make_shared<CupsPrintBackend>(lp, lpr);
        AlarmPrintService service(log.logger(), m_clock, docs.path(), backend, {}, temp.path(),
                                  test::sourceFontDir());
        service.setCommandTimeLimit(std::chrono::seconds(1));
        QStringList notices;
        service.setPrintFailureNotice([&notices](const QString& m) { notices << m; });

        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(service.printAlarmFax(kIncident, kUnits,
                                             {{"fax_mode", "true"}, {"printer_names", "Wache1,Wache2"}}));
        // Two waits of 1500 ms and two commands stopped after 1 s each come to about 5 s. The
        // bound leaves room for slow machines yet lies far below the 1000 s of one sleep.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(notices, QStringList{"Alarmdepesche nicht gedruckt: Drucker Wache1 – Zeitüberschreitung"});

        // A command stopped at the limit has no exit code of its own and is logged with -1.
        const QStringList silent = log.matching("WARN [ALARM PRINT] lp abgebrochen (Code -1): ");
        QCOMPARE(silent.size(), 1);
        QVERIFY(silent.first().contains("Zeitüberschreitung"));
        const QStringList fallback = log.matching("ERROR [ALARM PRINT] CLI-Fallback fehlgeschlagen: ");
        QCOMPARE(fallback.size(), 1);
        QVERIFY(fallback.first().contains("Zeitüberschreitung"));
        QCOMPARE(log.lines().last(),
                 QStringLiteral("INFO [ALARM PRINT] Druckauftrag via lp erfolgreich an Spooler übergeben!"));
        QVERIFY(printFilesIn(temp.path()).isEmpty());
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        QCOMPARE(PdfTools::pageCount(m_cups.outputFile("Wache2")), 1);
    }

    // Neither program can be found, so both ways fail at the start and not with an exit code. The
    // notice therefore gives another reason than for a refusal or a time-out.
    void missingPrintProgramsAreLogged() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        auto backend = std::make_shared<CupsPrintBackend>(QStringLiteral("talvorn-no-such-lp"),
                                                          QStringLiteral("talvorn-no-such-lpr"));
        AlarmPrintService service(log.logger(), m_clock, docs.path(), backend, {}, temp.path(),
                                  test::sourceFontDir());
        QStringList notices;
        service.setPrintFailureNotice([&notices](const QString& m) { notices << m; });
        QCoro::waitFor(
            service.printAlarmFax(kIncident, kUnits, {{"fax_mode", "true"}, {"printer_names", "Wache1"}}));
        QCOMPARE(notices,
                 QStringList{"Alarmdepesche nicht gedruckt: Drucker Wache1 – Druckprogramm nicht startbar"});
        QVERIFY(!log.matching("ERROR [ALARM PRINT] Druckprogramm \"talvorn-no-such-lp\" nicht gefunden")
                     .isEmpty());
        QVERIFY(!log.matching("INFO [ALARM PRINT] Starte automatischen Fallback-CLI-Druck für \"Wache1\"...")
                     .isEmpty());
        QVERIFY(!log.matching("ERROR [ALARM PRINT] CLI-Fallback Ausnahmefehler | Fehler: ").isEmpty());
        QVERIFY(printFilesIn(temp.path()).isEmpty());
    }

    // An archive that cannot be written leads to a log line and a notice, but the printers must
    // still get the sheet.
    void archiveFailureDoesNotStopPrinting() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        test::LogCapture log(docs.path());
        // The parent folder has to exist, since opening a file does not create it.
        QDir().mkpath(docs.dataRoot());
        // A plain file takes the name of the archive folder, so that folder cannot be created.
        // This works for root too, whom missing write permission would not stop.
        QFile blocker(docs.dataRoot() + "/depeschen");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto backend = std::make_shared<RecordingBackend>();
        AlarmPrintService service(log.logger(), m_clock, docs.path(), backend, {}, temp.path(),
                                  test::sourceFontDir());
        QStringList notices;
        // This callback is for archive failures; failed printers are reported through
        // setPrintFailureNotice.
        service.setFailureNotice([&](const QString& message) { notices << message; });
        QCoro::waitFor(
            service.printAlarmFax(kIncident, kUnits, {{"fax_mode", "true"}, {"printer_names", "A"}}));
        QVERIFY(
            !log.matching("ERROR [ALARM PRINT] Fehler beim Erstellen der Archiv-PDF | Fehler: ").isEmpty());
        QCOMPARE(notices, QStringList{QStringLiteral("Fehler: Die Alarmdepesche für Einsatz %1 konnte nicht "
                                                     "gespeichert werden.")
                                          .arg(kIncident.incidentNumber)});
        // One printer, one call: the run went on to A after the archive had failed.
        QCOMPARE(backend->calls, 1);
        QVERIFY(!log.matching("INFO [ALARM PRINT] CLI-Fallback Druck erfolgreich ausgeführt auf \"A\"!")
                     .isEmpty());
    }

    void missingFontsEndTheRun() {
        test::TempDocuments docs;
        QTemporaryDir temp;
        QTemporaryDir noFonts;
        test::LogCapture log(docs.path());
        auto backend = std::make_shared<RecordingBackend>();
        AlarmPrintService service(log.logger(), m_clock, docs.path(), backend, {}, temp.path(),
                                  noFonts.path());
        QCoro::waitFor(
            service.printAlarmFax(kIncident, kUnits, {{"fax_mode", "true"}, {"printer_names", "A"}}));
        // Just two lines, the error being the last, so no archive or printer step logged anything
        // after it.
        QCOMPARE(log.lines().size(), 2);
        QVERIFY(log.lines().last().startsWith(
            "ERROR [ALARM PRINT] Kritischer Fehler im Print-Service | Fehler: "));
        QVERIFY(log.lines().last().contains("Roboto-Regular.ttf"));
        QCOMPARE(backend->calls, 0);
        QVERIFY(!QDir(service.archiveDir()).exists());
        QVERIFY(printFilesIn(temp.path()).isEmpty());
    }
};

// Painting text needs a GUI application object, which the guiless variant of this macro does not
// create.
QTEST_MAIN(TstAlarmPrintService)
#include "tst_alarm_print_service.moc"
