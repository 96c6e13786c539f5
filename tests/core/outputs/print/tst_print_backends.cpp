// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/print/cups_print_backend.h"
#include "core/outputs/print/windows_print_backend.h"
#include "support/log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvorn;

// Checks the commands that the Windows and CUPS print backends build, without sending anything to
// a printer. Most tests construct a backend from fixed paths, ask it for a PrintCommand and
// compare its program, arguments, native arguments and refusal; a non-empty refusal marks a
// command that was turned down. Two tests work on real files instead and follow the SumatraPDF
// binary from an asset into a temporary folder, with a log capture showing what was reported. The
// tests share no state, so their order does not matter.
class TstPrintBackends : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The quotes in the printer name are part of the name. Nothing may escape or strip them,
    // because each argument is a separate list element and no shell splits the line.
    void sumatraGetsItsSixArguments() {
        const WindowsPrintBackend backend(QStringLiteral("C:/Temp"), QStringLiteral("unused"));
        const PrintCommand command = backend.silentPrintCommand(QStringLiteral("C:\\Temp\\SumatraPDF.exe"),
                                                                QStringLiteral("Brother \"Büro\" & Co"),
                                                                QStringLiteral("C:\\Temp\\depesche_1.pdf"));
        QCOMPARE(command.program, QStringLiteral("C:\\Temp\\SumatraPDF.exe"));
        // Passed one by one: even quotes and ampersands reach the program untouched.
        QCOMPARE(command.arguments,
                 QStringList({"-silent", "-print-to", "Brother \"Büro\" & Co", "-print-settings",
                              "fit,paper=A4", "C:\\Temp\\depesche_1.pdf"}));
        QVERIFY(command.nativeArguments.isEmpty());
        QVERIFY(command.refusal.isEmpty());
    }

    // cmd does not follow the usual argument quoting rules, so the command carries a ready-made
    // line in nativeArguments besides the plain list. Both the printer and the file are quoted
    // there, which keeps the spaces and parentheses of the share name in one piece.
    void cmdFallbackCommandLine() {
        const WindowsPrintBackend backend(QStringLiteral("C:/Temp"), QStringLiteral("unused"));
        const PrintCommand command = backend.fallbackCommand(
            QStringLiteral("\\\\server\\HP LaserJet (2. OG)"), QStringLiteral("C:\\Temp\\d.pdf"));
        QCOMPARE(command.program, QStringLiteral("cmd"));
        QCOMPARE(command.arguments,
                 QStringList({"/c", "print", "/D:\"\\\\server\\HP LaserJet (2. OG)\"", "C:\\Temp\\d.pdf"}));
        QCOMPARE(command.nativeArguments,
                 QStringLiteral("/c print /D:\"\\\\server\\HP LaserJet (2. OG)\" \"C:\\Temp\\d.pdf\""));
        QVERIFY(command.refusal.isEmpty());
    }

    // cmd would read these as the end of the quotes, a second command, a
    // redirection or a variable: such names never reach it.
    void cmdRefusesNamesItWouldInterpret_data() {
        // Every row but the last pairs a bad printer name with a harmless file, so the refusal can
        // only come from the name.
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("file");
        QTest::newRow("double quote") << "HP\" & del x"
                                      << "C:\\t.pdf";
        QTest::newRow("ampersand") << "A&B"
                                   << "C:\\t.pdf";
        QTest::newRow("pipe") << "A|B"
                              << "C:\\t.pdf";
        QTest::newRow("less") << "A<B"
                              << "C:\\t.pdf";
        QTest::newRow("greater") << "A>B"
                                 << "C:\\t.pdf";
        QTest::newRow("caret") << "A^B"
                               << "C:\\t.pdf";
        // cmd expands %NAME% inside double quotes as well, so quoting the name would not be
        // enough.
        QTest::newRow("percent") << "%COMSPEC%"
                                 << "C:\\t.pdf";
        QTest::newRow("line break") << "A\r\nB"
                                    << "C:\\t.pdf";
        QTest::newRow("tab") << "A\tB"
                             << "C:\\t.pdf";
        // The reverse case: the printer name is harmless and the path has to trigger the refusal,
        // so both inputs must be checked.
        QTest::newRow("file path with percent") << "HP"
                                                << "C:\\Users\\%USERNAME%\\t.pdf";
    }
    void cmdRefusesNamesItWouldInterpret() {
        QFETCH(QString, printer);
        QFETCH(QString, file);
        const WindowsPrintBackend backend(QStringLiteral("C:/Temp"), QStringLiteral("unused"));
        const PrintCommand command = backend.fallbackCommand(printer, file);
        // A refused command carries its reason in German and no native line, so a caller that
        // overlooked the refusal would still find no command line there.
        QVERIFY(!command.refusal.isEmpty());
        QVERIFY(command.refusal.contains(QStringLiteral("abgelehnt")));
        QVERIFY(command.nativeArguments.isEmpty());
    }

    // Copied once from the asset; an existing copy is kept as it is.
    void sumatraIsExtractedOnce() {
        QTemporaryDir temp;
        // Source and target are separate folders, so the copy can be told apart from the asset.
        QTemporaryDir assets;
        const QString asset = assets.filePath("SumatraPDF.exe");
        QFile file(asset);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MZ-first");
        file.close();
        test::LogCapture log(temp.path());
        WindowsPrintBackend backend(temp.path(), asset);

        const auto path = backend.getOrExtractSumatraBinary(log.logger());
        QCOMPARE(path, QDir::toNativeSeparators(temp.filePath("SumatraPDF.exe")));
        QCOMPARE(log.lines(),
                 QStringList{"INFO [ALARM PRINT] Entpacke SumatraPDF.exe für Windows-Drucker..."});

        // WriteOnly truncates the asset, which now differs from the extracted copy. The second
        // call must return the same path, add no log line and leave the old bytes in place.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MZ-second");
        file.close();
        QCOMPARE(backend.getOrExtractSumatraBinary(log.logger()), path);
        QCOMPARE(log.lines().size(), 1);
        QFile copy(*path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("MZ-first"));
    }

    void missingSumatraAssetGivesNone() {
        QTemporaryDir temp;
        test::LogCapture log(temp.path());
        WindowsPrintBackend backend(temp.path(), temp.filePath("nowhere/SumatraPDF.exe"));
        // silentProgram() goes through the extraction, so a missing asset shows up as an empty
        // result plus a logged error, not as an exception.
        QVERIFY(!backend.silentProgram(log.logger()));
        QCOMPARE(log.lines().size(), 2);
        QVERIFY(log.lines().last().startsWith(
            "ERROR [ALARM PRINT] Fehler beim Entpacken von SumatraPDF | Fehler: "));
        // A failed extraction must leave no file behind: an existing copy is kept as it is, so a
        // partial one would be taken for the real program next time.
        QVERIFY(!QFile::exists(temp.filePath("SumatraPDF.exe")));
    }

    // The name starts with a dash on purpose. As the element after -d it is read as that option's
    // value, and the -- before the file ends option parsing for lp. The fallback accepts A&B,
    // which the cmd fallback refuses, since here it travels as one list element.
    void cupsCommands() {
        const CupsPrintBackend backend(QStringLiteral("/usr/bin/lp"), QStringLiteral("/usr/bin/lpr"));
        const PrintCommand silent = backend.silentPrintCommand(
            QStringLiteral("/usr/bin/lp"), QStringLiteral("-Wache 1"), QStringLiteral("/tmp/d.pdf"));
        QCOMPARE(silent.arguments,
                 QStringList({"-d", "-Wache 1", "-o", "media=A4", "-o", "fit-to-page", "--", "/tmp/d.pdf"}));
        const PrintCommand fallback =
            backend.fallbackCommand(QStringLiteral("A&B"), QStringLiteral("/tmp/d.pdf"));
        QCOMPARE(fallback.program, QStringLiteral("/usr/bin/lpr"));
        QCOMPARE(fallback.arguments, QStringList({"-P", "A&B", "/tmp/d.pdf"}));
        QVERIFY(fallback.refusal.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPrintBackends)
#include "tst_print_backends.moc"
