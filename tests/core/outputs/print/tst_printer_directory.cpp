// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/cups_printer_directory.h"
#include "core/outputs/print/powershell_printer_directory.h"
#include "support/log_capture.h"
#include "support/private_cups.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvorn;

// Tests how the installed printers are listed, once through a PowerShell query and once through
// CUPS. The PowerShell side is covered in layers: the JSON parser alone, the argument list, then
// the whole query run against small shell scripts that play PowerShell. The CUPS side runs against
// a private scheduler and against a socket path where none listens. Results are flattened to one
// string by describe(), and the captured log shows which failures are reported and which stay
// silent.
Q_DECLARE_METATYPE(QList<PrinterInfo>)

namespace {

// Writes an executable shell script and returns its path, or an empty string if the file cannot be
// opened. The file is closed before anyone runs it, because Linux refuses to execute a file that
// is still open for writing.
QString writeScript(const QString& dir, const QString& name, const QByteArray& body) {
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Joins the names in list order and marks a default printer with a star, as in "HP Büro,Wache*".
// An empty list gives an empty string, so one comparison covers names, order and default flag.
QString describe(const QList<PrinterInfo>& printers) {
    QStringList parts;
    for (const PrinterInfo& p : printers)
        parts << p.name + (p.isDefault ? "*" : "");
    return parts.join(',');
}

} // namespace

// The temporary folder is shared by all tests and holds the scripts and the logs, so script names
// have to differ between tests.
class TstPrinterDirectory : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void parseAnswer_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("array")
            << QByteArray(R"([{"Name":"HP Büro","Default":false},{"Name":"Wache","Default":true}])")
            << "HP Büro,Wache*";
        // ConvertTo-Json writes a bare object instead of an array when there is just one printer,
        // so the parser has to take both forms.
        QTest::newRow("single object") << QByteArray(R"({"Name":"Wache","Default":true})") << "Wache*";
        // The string "true", the number 1 and a missing field all leave the printer as not
        // default, though each printer stays in the list.
        QTest::newRow("default only for JSON true")
            << QByteArray(R"([{"Name":"A","Default":"true"},{"Name":"B","Default":1},{"Name":"C"}])")
            << "A,B,C";
        // An entry without a usable name is dropped together with its default flag; D does not
        // inherit it.
        QTest::newRow("missing, empty and null names skipped")
            << QByteArray(R"([{"Default":true},{"Name":"","Default":true},{"Name":null},{"Name":"D"}])")
            << "D";
        QTest::newRow("elements that are no objects") << QByteArray(R"([1,"x",null,{"Name":"E"}])") << "E";
        QTest::newRow("number as name") << QByteArray(R"({"Name":42})") << "42";
        QTest::newRow("empty array") << QByteArray("[]") << "";
        // The three leading bytes are the UTF-8 byte order mark, which a JSON parser does not
        // accept as part of the document.
        QTest::newRow("byte order mark and line ends")
            << QByteArray("\xEF\xBB\xBF\r\n{\r\n  \"Name\": \"F\",\r\n  \"Default\": false\r\n}\r\n") << "F";
    }
    void parseAnswer() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(describe(PowerShellPrinterDirectory::parseAnswer(json)), expected);
    }

    // Text that is no JSON throws instead of giving an empty list, so a failed query can be told
    // from a machine without printers. The "invalid JSON" row of query() shows the same case
    // ending as a logged error.
    void parseAnswerRefusesNonJson() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 PowerShellPrinterDirectory::parseAnswer("Get-CimInstance: denied"));
    }

    // The output encoding is set ahead of the query so that names with umlauts arrive as UTF-8,
    // which the parser expects. -NoProfile keeps a user's profile script from adding output of its
    // own.
    void queryArguments() {
        QCOMPARE(PowerShellPrinterDirectory::queryArguments(),
                 QStringList({"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
                              "[Console]::OutputEncoding = [System.Text.Encoding]::UTF8; Get-CimInstance "
                              "Win32_Printer | Select-Object Name, Default | ConvertTo-Json"}));
    }

    // The query run against stand-in programs for PowerShell.
    void query_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("errorLogged");
        QTest::newRow("single printer object")
            << QByteArray("echo '{\"Name\":\"Wache\",\"Default\":true}'\n") << "Wache*" << false;
        // The script prints its answer only if the third and fourth arguments match
        // queryArguments(). A shifted or re-split list would give no output, and the row would
        // fail.
        QTest::newRow("arguments arrive unchanged")
            << QByteArray("[ \"$4\" = '-Command' ] && [ \"$3\" = 'Bypass' ] && echo '[{\"Name\":\"ok\"}]'\n")
            << "ok" << false;
        // The output is valid JSON, yet the exit code decides: the answer is thrown away and no
        // error is logged.
        QTest::newRow("exit code 1") << QByteArray("echo '[{\"Name\":\"A\"}]'; exit 1\n") << "" << false;
        QTest::newRow("blank output") << QByteArray("echo '   '\n") << "" << false;
        QTest::newRow("invalid JSON") << QByteArray("echo 'Zugriff verweigert'\n") << "" << true;
    }
    // The row's tag doubles as the script's file name, which gives each row a script of its own.
    void query() {
        QFETCH(QByteArray, script);
        QFETCH(QString, expected);
        QFETCH(bool, errorLogged);
        test::LogCapture log(m_dir.path());
        PowerShellPrinterDirectory directory(log.logger(),
                                             writeScript(m_dir.path(), QTest::currentDataTag(), script));
        QCOMPARE(describe(QCoro::waitFor(directory.getPrinters())), expected);
        QCOMPARE(!log.matching("ERROR [Master IPC] Fehler beim Abrufen der OS-Drucker").isEmpty(),
                 errorLogged);
    }

    // The script would run for 30 seconds while the limit is 300 ms. The 5 second bound leaves
    // room for a slow machine and still proves that the query did not wait for the script. Running
    // into the limit gives an empty list and no log line.
    void queryGivesUpAtTheLimit() {
        test::LogCapture log(m_dir.path());
        PowerShellPrinterDirectory directory(log.logger(), writeScript(m_dir.path(), "slow", "sleep 30\n"),
                                             std::chrono::milliseconds(300));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(QCoro::waitFor(directory.getPrinters()).isEmpty());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(log.lines().isEmpty());
    }

    // A program that cannot start has to be noticed at once, not by waiting for the time limit,
    // and unlike the limit it is logged, exactly once.
    void queryProgramMissing() {
        test::LogCapture log(m_dir.path());
        PowerShellPrinterDirectory directory(log.logger(), m_dir.filePath("no-powershell"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(QCoro::waitFor(directory.getPrinters()).isEmpty());
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(log.matching("ERROR [Master IPC] Fehler beim Abrufen der OS-Drucker | Fehler: ").size(), 1);
    }

    // A private scheduler makes the result independent of the printers on the machine. Two queues
    // with the second as default show that the flag follows the setting and not the position.
    void cupsDestinations() {
        test::PrivateCups cups;
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addPdfQueue("Buero"), qPrintable(cups.error()));
        QVERIFY2(cups.addPdfQueue("Wache"), qPrintable(cups.error()));
        QVERIFY2(cups.setDefault("Wache"), qPrintable(cups.error()));
        test::LogCapture log(m_dir.path());
        CupsPrinterDirectory directory(log.logger());
        QCOMPARE(describe(QCoro::waitFor(directory.getPrinters())), QStringLiteral("Buero,Wache*"));
        QVERIFY(log.lines().isEmpty());
    }

    // Without a scheduler the user learns that no printing system answers, and
    // the log holds a warning, not libcups' "Bad file descriptor" as an error.
    void cupsWithoutScheduler() {
        const QByteArray before = qgetenv("CUPS_SERVER");
        // libcups reads this variable to find its server; a socket path in the temporary folder
        // that nobody created guarantees that no one answers.
        qputenv("CUPS_SERVER", m_dir.filePath("kein-cupsd.sock").toLocal8Bit());
        test::LogCapture log(m_dir.path());
        CupsPrinterDirectory directory(log.logger());
        QString message;
        bool done = false;
        // The lambda is a coroutine and its captures live in the closure object, not in the
        // coroutine frame. It therefore needs a name and must outlive the coroutine; calling a
        // temporary lambda would leave dangling references after the first suspension.
        const auto body = [&]() -> QCoro::Task<> {
            try {
                co_await directory.getPrinters();
            } catch (const PrintingSystemUnavailable& e) {
                message = QString::fromUtf8(e.what());
            }
            // Set on both paths, with and without the exception, so that the wait below ends as
            // soon as the call is over.
            done = true;
        };
        const auto task = body();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 15000));
        qputenv("CUPS_SERVER", before);
        QVERIFY2(message.startsWith(QStringLiteral("Kein Drucksystem antwortet")), qPrintable(message));
        QVERIFY(log.matching(QStringLiteral("ERROR")).isEmpty());
        QVERIFY(log.matching(QStringLiteral("Bad file descriptor")).isEmpty());
        QCOMPARE(log.matching(QStringLiteral("Kein Drucksystem antwortet")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstPrinterDirectory)
#include "tst_printer_directory.moc"
