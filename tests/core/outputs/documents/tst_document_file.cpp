// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the stored sheets and reports: they fit every file system, keep the
// incident number, and a second document of the same name never replaces the first.
#include "core/outputs/documents/document_file.h"
#include "core/outputs/report/incident_report_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

// Checks how a stored document gets its name and its place on disk.
// IncidentReportService::reportFileName turns an incident number and a keyword into a file name,
// and DocumentFile::writeNew stores bytes under that name and returns the path it used. The tests
// run both against real temporary folders, so a name must satisfy the file system as well as the
// checks on the string.
class DocumentFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesFitAndAreWritten_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected"); // empty: only the checks below
        QTest::newRow("plain") << "2026-001"
                               << "B3 Wohnungsbrand"
                               << "Einsatzbericht_2026-001_B3 Wohnungsbrand.pdf";
        // Slash and colon each become one underscore, while the space after the colon stays.
        QTest::newRow("slash and colon") << "2026/002"
                                         << "TH: Person/Wasser"
                                         << "Einsatzbericht_2026_002_TH_ Person_Wasser.pdf";
        QTest::newRow("dots") << ".."
                              << ".."
                              << "Einsatzbericht_.._...pdf";
        // Windows reserves these as whole names; behind the prefix they are ordinary text and stay
        // as they are.
        QTest::newRow("reserved device name") << "CON"
                                              << "NUL"
                                              << "Einsatzbericht_CON_NUL.pdf";
        QTest::newRow("300 characters") << "2026-003" << QString(300, QLatin1Char('B')) << "";
        // 120 characters but 240 bytes in UTF-8: a limit counted in characters would judge this
        // name too short. The flames below take four bytes each and also add up to 240.
        QTest::newRow("120 umlauts") << "2026-004" << QString(120, QChar(0x00DC)) << "";
        QTest::newRow("emoji cut whole") << "2026-005" << QString::fromUtf8("🔥").repeated(60) << "";
        QTest::newRow("long number") << QString(200, QLatin1Char('7')) << "B1"
                                     << "";
    }

    void namesFitAndAreWritten() {
        QFETCH(QString, number);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        const QString name = IncidentReportService::reportFileName(number, keyword);
        if (!expected.isEmpty())
            QCOMPARE(name, expected);
        QVERIFY2(name.toUtf8().size() <= DocumentFile::kMaxNameBytes, qPrintable(name));
        QVERIFY(name.endsWith(QLatin1String(".pdf")));
        QVERIFY(!name.contains(QLatin1Char('/')));
        // A name cut in the middle of a multi-byte character would decode to this mark.
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        // The number leads, whole where it fits at all.
        if (number.size() < 100)
            QVERIFY(name.startsWith(QStringLiteral("Einsatzbericht_") +
                                    number.replace(QLatin1Char('/'), QLatin1Char('_'))));

        QTemporaryDir dir;
        // The subfolder does not exist yet, so writeNew has to create it. As it is empty, the name
        // must come back without a number added.
        const QString path = DocumentFile::writeNew(dir.path() + QStringLiteral("/sub"), name, "pdf");
        QCOMPARE(QFileInfo(path).fileName(), name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("pdf"));
    }

    void sameNameNeverReplaces() {
        QTemporaryDir dir;
        // With 300 letters the name would be 328 bytes long uncut, so the numbering is tried on a
        // long name too.
        const QString name =
            IncidentReportService::reportFileName(QStringLiteral("2026-001"), QString(300, QLatin1Char('K')));
        QStringList paths;
        for (const QByteArray& content : {QByteArray("first"), QByteArray("second"), QByteArray("third")})
            paths << DocumentFile::writeNew(dir.path(), name, content);
        // Without ".pdf". The number goes between this part and the ending, and the numbered names
        // are two bytes longer than the first one.
        const QString base = name.chopped(4);
        QCOMPARE(paths, (QStringList{dir.filePath(name), dir.filePath(base + QStringLiteral("_2.pdf")),
                                     dir.filePath(base + QStringLiteral("_3.pdf"))}));
        // The later writes must leave the content of the first file alone, not just its name.
        QFile first(paths.first());
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first"));
    }

    void unwritableFolderThrowsWithThePath() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A file where the folder should be.
        try {
            DocumentFile::writeNew(dir.filePath(QStringLiteral("blocked")), QStringLiteral("x.pdf"), "x");
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            // The message has to name the folder, so that the user can tell which place could not
            // be written.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("blocked")), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(DocumentFileTest)
#include "tst_document_file.moc"
