// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/report/incident_report_service.h"
#include "support/manual_clock.h"
#include "support/pdf_tools.h"
#include "support/record_builders.h"
#include "support/source_assets.h"
#include "support/temp_documents.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace talvorn;
namespace PdfTools = talvorn::test::PdfTools;

namespace {

// Writes incident reports as real PDF files and checks them by reading back text, page count and
// page size. Each test sets up its own documents folder and service, calls write(), which waits
// for the report coroutine, and inspects the file at the returned path. An empty result means that
// no report was saved. The incident and units below are shared constants, so a test that needs
// other data changes a copy.
const Incident kIncident = test::makeIncident(QStringLiteral("2026-031"), QStringLiteral("B2 Garage/Carport"),
                                              {.id = QStringLiteral("9d3f4c2a-1b2c-4d5e-8f90-a1b2c3d4e5f6"),
                                               .address = QStringLiteral("Am Anger 3, Velmsdorf"),
                                               .reporter = QStringLiteral("Frau Kühn"),
                                               .remarks = QStringLiteral("Rauch aus dem Garagentor."),
                                               .channel = QStringLiteral("ch-1")});
const QList<Unit> kUnits{
    test::makeUnit(QStringLiteral("Florian Velmsdorf 1/44"), {.id = "u1", .type = QStringLiteral("HLF 20")}),
    test::makeUnit(QStringLiteral("Florian Velmsdorf 1/19"), {.id = "u2", .type = QStringLiteral("MTW")})};

// Builds log entries 20 seconds apart, starting at 10:00:00 and numbered from 001, so 200 entries
// end at 11:06:20. The three-digit number makes each line findable and keeps one number from
// matching inside another. The text holds an en dash, while the tests look for a plain hyphen in
// the extracted text.
QList<ProtocolEntry> protocol(int count) {
    QList<ProtocolEntry> entries;
    const QDateTime start(QDate(2026, 5, 9), QTime(10, 0, 0));
    for (int n = 0; n < count; ++n)
        entries.append({start.addSecs(n * 20), QStringLiteral("Leitstelle"),
                        QStringLiteral("Lagemeldung Nr. %1 \u2013 Lage unverändert")
                            .arg(n + 1, 3, 10, QLatin1Char('0'))});
    return entries;
}

// Text taken from a PDF breaks at lines and table columns. Reducing every run of whitespace to one
// space lets a test search for a phrase no matter where the layout wrapped it.
QString flat(const QString& text) {
    return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), " ");
}

} // namespace

class TstIncidentReportService : public QObject {
    Q_OBJECT

    test::ManualClock m_clock;

    // Runs the event loop until the report is finished, so tests can stay synchronous. Without
    // further arguments the settings are empty and both units are included.
    std::optional<QString> write(IncidentReportService& service, const Incident& i, int logLines,
                                 const QJsonObject& settings = {}, const QList<Unit>& u = kUnits) {
        return QCoro::waitFor(service.generateAndSaveReport(i, protocol(logLines), settings, u));
    }

private Q_SLOTS:
    // A long log flows over several pages: page head from page 2, the log
    // table's header row again on every page it continues on, foot everywhere.
    void longLogFlowsOverPages() {
        test::TempDocuments docs;
        IncidentReportService service(
            m_clock, docs.path(),
            [] {
                return QList<RadioChannel>{{"ch-1", "Kanal 1", {}}};
            },
            test::sourceFontDir());
        const auto path = write(service, kIncident, 200, {{"depesche_org_name", "JF Velmsdorf"}});
        QVERIFY(path);
        // The slash in the keyword becomes an underscore in the file name, or it would be read as
        // a folder. Inside the report the keyword keeps its slash, as checked further down.
        QCOMPARE(*path, QDir::toNativeSeparators(docs.dataRoot() +
                                                 "/einsaetze/Einsatzbericht_2026-031_B2 Garage_Carport.pdf"));
        // A4 in points: 210 mm / 25.4 × 72 = 595.28, and 297 mm gives 841.89.
        QVERIFY(PdfTools::info(*path).contains(QStringLiteral("595.28 x 841.89 pts")));

        const int pages = PdfTools::pageCount(*path);
        // Only a lower bound, because the exact count depends on the layout; the checks below use
        // the real number of pages.
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        const QString first = flat(PdfTools::text(*path, 1, 1));
        // The first page carries the full title and must not show the running head of the later
        // pages.
        QVERIFY(!first.contains(QStringLiteral("EINSATZBERICHT: Einsatz Nr.")));
        QVERIFY(first.contains(QStringLiteral("OFFIZIELLER EINSATZBERICHT")));
        QVERIFY(first.contains(QStringLiteral("Seite 1 von %1").arg(pages)));
        QVERIFY(first.contains(QStringLiteral("Talvorn v1.3.11 - Varnholt")));
        for (int page = 2; page <= pages; ++page) {
            const QString text = flat(PdfTools::text(*path, page, page));
            QVERIFY2(
                text.contains(QStringLiteral("EINSATZBERICHT: Einsatz Nr. 2026-031 - B2 Garage/Carport")),
                qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text)));
            // Twice on each later page, once in the head and once in the foot. The total must be
            // right on every page, although it is known only when the whole layout is done.
            QCOMPARE(text.count(QStringLiteral("Seite %1 von %2").arg(page).arg(pages)), 2);
            // The closing pages may hold no log rows at all, so the table header is demanded only
            // where a row was found.
            if (text.contains(QStringLiteral("Lagemeldung Nr.")))
                QVERIFY2(
                    text.contains(QStringLiteral("Datum & Uhrzeit Absender / Urheber Meldung / Ereignis")),
                    qPrintable(QStringLiteral("page %1 lacks the repeated header").arg(page)));
        }

        // Every log line once, in order, with its time and the fixed sender.
        const QString all = flat(PdfTools::text(*path));
        qsizetype at = 0;
        for (int n = 1; n <= 200; ++n) {
            const qsizetype next =
                all.indexOf(QStringLiteral("Lagemeldung Nr. %1 - Lage").arg(n, 3, 10, QLatin1Char('0')), at);
            // Each search starts at the previous hit. A missing line gives -1 and a line out of
            // order is not found from there, so both fail this comparison.
            QVERIFY2(next > at, qPrintable(QString::number(n)));
            at = next;
        }
        QVERIFY(all.contains(QStringLiteral("09.05.2026 - 10:00:00 Leitstelle Lagemeldung Nr. 001")));
        QVERIFY(all.contains(QStringLiteral("Einsatzstichwort: B2 Garage/Carport")));
        // The incident stores only the id ch-1; the name comes from the channel lookup passed to
        // the service.
        QVERIFY(all.contains(QStringLiteral("Funkkanal: Kanal 1")));
        QVERIFY(all.contains(QStringLiteral("Florian Velmsdorf 1/19 MTW Einsatz beendet")));
        QVERIFY(all.contains(QStringLiteral("Unterschrift Protokollführer / Disponent")));
        QVERIFY(all.contains(QStringLiteral("Unterschrift Einsatzleiter / Jugendwart")));
        // The organisation name from the settings is printed in capitals.
        QVERIFY(all.contains(QStringLiteral("JF VELMSDORF")));
    }

    // No settings, units, log lines, reporter, remarks or channel: each gap has to be filled by a
    // default text or left out as a block, and the report must still fit on one page, without the
    // running head.
    void shortReportWithDefaults() {
        test::TempDocuments docs;
        IncidentReportService service(m_clock, docs.path(), {}, test::sourceFontDir());
        Incident i = kIncident;
        i.reporter.clear();
        i.remarks.clear();
        i.radioChannelId.reset();
        const auto path = write(service, i, 0, {}, {});
        QVERIFY(path);
        QCOMPARE(PdfTools::pageCount(*path), 1);
        const QString text = flat(PdfTools::text(*path));
        QVERIFY(text.contains(QStringLiteral("Keine gesonderten Protokolleinträge vorhanden.")));
        // Without remarks the whole block disappears, label included.
        QVERIFY(!text.contains(QStringLiteral("Lagemeldung / Sachverhalt")));
        QVERIFY(text.contains(QStringLiteral("Melder / Anrufer: Leitstelle / System")));
        QVERIFY(text.contains(QStringLiteral("Funkkanal: Standard")));
        QVERIFY(text.contains(QStringLiteral("Seite 1 von 1")));
        QVERIFY(!text.contains(QStringLiteral("EINSATZBERICHT: Einsatz Nr.")));
        QVERIFY(text.contains(QStringLiteral("JUGENDFEUERWEHR")));
        QVERIFY(text.contains(QStringLiteral("Berufsfeuerwehrtag")));
        QVERIFY(text.contains(QStringLiteral("4. NACHBEREITUNG / HANDSCHRIFTLICHE ERGÄNZUNGEN")));
        QVERIFY(text.contains(QStringLiteral("Lagemeldung / Sachverhalt")) == false);
    }

    // Saved by coordinates alone: the report names the point where the address goes.
    void coordinatesStandInForAMissingAddress() {
        test::TempDocuments docs;
        IncidentReportService service(m_clock, docs.path(), {}, test::sourceFontDir());
        Incident i = kIncident;
        i.address.clear();
        i.latitude = 50.9772;
        i.longitude = 11.028;
        const auto path = write(service, i, 0, {}, {});
        QVERIFY(path);
        // Both values are padded to five decimals, so 11.028 is printed as 11.02800.
        QVERIFY(flat(PdfTools::text(*path)).contains(QStringLiteral("Koordinaten: 50.97720, 11.02800")));
    }

    void remarksAppearWhenGiven() {
        test::TempDocuments docs;
        IncidentReportService service(m_clock, docs.path(), {}, test::sourceFontDir());
        const auto path = write(service, kIncident, 3);
        QVERIFY(path);
        const QString text = flat(PdfTools::text(*path));
        QVERIFY(text.contains(QStringLiteral("Lagemeldung / Sachverhalt: Rauch aus dem Garagentor.")));
        // An unknown channel id is printed as stored.
        QVERIFY(text.contains(QStringLiteral("Funkkanal: ch-1")));
    }

    // A second incident with the same number and keyword (or the same one
    // closed twice) gets its own file; the first report stays as it was.
    void sameNameKeepsTheEarlierReport() {
        test::TempDocuments docs;
        IncidentReportService service(m_clock, docs.path(), {}, test::sourceFontDir());
        // The first report is made much longer than the second, so its file size reveals whether
        // the second call overwrote it.
        const auto first = write(service, kIncident, 150);
        QVERIFY(first);
        const qint64 longSize = QFileInfo(*first).size();
        const auto second = write(service, kIncident, 1);
        QVERIFY(second);
        // chopped(4) removes ".pdf", so the counter stands between the name and the extension.
        QCOMPARE(*second, first->chopped(4) + QStringLiteral("_2.pdf"));
        QCOMPARE(QFileInfo(*first).size(), longSize);
        QVERIFY(QFileInfo(*second).size() < longSize);
        // Exactly two files: no temporary file may stay behind either.
        QCOMPARE(QDir(docs.dataRoot() + "/einsaetze").entryList(QDir::Files).size(), 2);
    }

    void longKeywordIsWritten() {
        test::TempDocuments docs;
        IncidentReportService service(m_clock, docs.path(), {}, test::sourceFontDir());
        Incident i = kIncident;
        // 300 characters of two UTF-8 bytes each make 600 bytes, while common file systems allow
        // 255 bytes or characters per name. The name has to be shortened, and the cut must spare
        // the incident number at its front.
        i.keyword = QString(300, QChar(0x00DC));
        const auto path = write(service, i, 1);
        QVERIFY(path);
        QVERIFY(QFileInfo(*path).fileName().startsWith(QStringLiteral("Einsatzbericht_") + i.incidentNumber +
                                                       QLatin1Char('_')));
    }

    void failuresGiveNone() {
        test::TempDocuments docs;
        {
            // An empty font folder: the service gives no report rather than one set in some other
            // font.
            QTemporaryDir noFonts;
            IncidentReportService service(m_clock, docs.path(), {}, noFonts.path());
            QVERIFY(!write(service, kIncident, 1));
        }
        {
            // A file where the report folder should be.
            QDir().mkpath(docs.dataRoot());
            // A plain file occupies the folder's name, so the folder cannot be created. This fails
            // for every user, root included, which removing write permission would not.
            QFile blocker(docs.dataRoot() + "/einsaetze");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            IncidentReportService service(m_clock, docs.path(), {}, test::sourceFontDir());
            QStringList notices;
            // The notice is set before the report is requested and has to arrive exactly once for
            // the failed attempt.
            service.setFailureNotice([&](const QString& message) { notices << message; });
            QVERIFY(!write(service, kIncident, 1));
            // The user learns it in German, with the incident's number.
            QCOMPARE(notices,
                     QStringList{QStringLiteral("Fehler: Der Einsatzbericht für Einsatz %1 konnte nicht "
                                                "gespeichert werden.")
                                     .arg(kIncident.incidentNumber)});
        }
    }
};

// Unlike a guiless main, QTEST_MAIN can set up a GUI application object, which Qt's font classes
// need.
QTEST_MAIN(TstIncidentReportService)
#include "tst_incident_report_service.moc"
