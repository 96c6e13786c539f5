// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/alarm_sheet/alarm_print_service.h"
#include "core/outputs/alarm_sheet/alarm_sheet_document.h"
#include "core/outputs/documents/document_text.h"
#include "support/pdf_tools.h"
#include "support/record_builders.h"
#include "support/source_assets.h"

#include <QRegularExpression>
#include <QtTest>

using namespace talvorn;
using talvorn::test::PdfTools::embeddedFontsOf;
using talvorn::test::PdfTools::infoOf;
using talvorn::test::PdfTools::textOf;

namespace {

// Renders alarm sheets to PDF in memory and reads them back as text, page data and font names, so
// that wording, defaults, cuts and page count are checked on the finished page. The sheet tests
// start from one incident; render builds the content at a fixed alarm time and draws it with fonts
// loaded once for the class, and flat evens out the blanks before texts are compared. Two further
// tests cover the text clean-up and the archive file name without a PDF.
const Incident kIncident =
    test::makeIncident(QStringLiteral("2026-017"), QStringLiteral("th 1 \u2013 baum auf stra\u00dfe"),
                       {.id = QStringLiteral("4b1c8a52-0f0e-4c55-9a0b-1c2d3e4f5a6b"),
                        .priority = IncidentPriority::High,
                        .address = QStringLiteral("Lindenweg 4, Velmsdorf"),
                        .reporter = QStringLiteral("Herr Brandt"),
                        .remarks = QStringLiteral("Baum blockiert beide Fahrspuren.")});

// Call signs are numbered from 01 with two digits, and the type alternates: odd numbers get LF 10,
// even ones MTW. units(3) therefore ends with Florian Velmsdorf 03/46 as an LF 10, and units(0) is
// empty.
QList<Unit> units(int count) {
    QList<Unit> list;
    for (int n = 1; n <= count; ++n)
        list.append(test::makeUnit(
            QStringLiteral("Florian Velmsdorf %1/46").arg(n, 2, 10, QLatin1Char('0')),
            {.id = QString::number(n), .type = n % 2 ? QStringLiteral("LF 10") : QStringLiteral("MTW")}));
    return list;
}

// pdftotext lays text out in columns; single blanks are enough to compare.
QString flat(const QString& text) {
    return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), " ");
}

} // namespace

// m_fonts is the only state the slots share. The incident is copied before it is changed, so no
// test depends on what an earlier one did to it.
class TstAlarmSheetDocument : public QObject {
    Q_OBJECT

    std::optional<DocumentFonts> m_fonts;

    // Dereferences m_fonts, so it can be called only after initTestCase has loaded the fonts.
    // Without channels, a stored channel reference finds no name.
    QByteArray render(const Incident& i, const QList<Unit>& u, const QJsonObject& settings,
                      const QList<RadioChannel>& channels = {}) {
        return AlarmSheetDocument::render(
            AlarmSheetContent::from(i, u, settings, channels, QDateTime(QDate(2026, 5, 9), QTime(14, 3, 7))),
            *m_fonts);
    }

private Q_SLOTS:
    void initTestCase() { m_fonts = DocumentFonts::load(test::sourceFontDir()); }

    // The first three rows cover the marks that are replaced: both dashes, the low and the high
    // German quotation mark and the right single one. The other two make sure that similar
    // characters and symbols are left alone.
    void cleanTextReplacesOnlyTheListedMarks_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en and em dash") << "A\u2013B\u2014C"
                                        << "A-B-C";
        QTest::newRow("german quotes") << "\u201EFeuer\u201C"
                                       << "\"Feuer\"";
        QTest::newRow("apostrophe") << "Peter\u2019s"
                                    << "Peter's";
        // These two look much like the replaced marks but are other characters, so a clean-up that
        // treated all curly quotes alike would fail here.
        QTest::newRow("right double and left single stay") << "\u201Dx\u2018"
                                                           << "\u201Dx\u2018";
        QTest::newRow("umlauts and symbols stay") << "Straße §35 & Öl"
                                                  << "Straße §35 & Öl";
    }
    void cleanTextReplacesOnlyTheListedMarks() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(DocumentText::cleanText(input), expected);
    }

    void archiveFileName_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        // The German quotes end up as underscores just like a plain one would, and the blank after
        // the colon stays, which gives "B2_ _Keller_ Brand".
        QTest::newRow("slash, colon, german quotes, blanks stay")
            << "2026/17"
            << "B2: \u201EKeller\u201C Brand"
            << "Depesche_2026_17_B2_ _Keller_ Brand.pdf";
        // Nine characters, four in the number and five in the keyword: both parts have to be
        // cleaned, not just the keyword.
        QTest::newRow("every refused character") << "a\\b/c:d*e"
                                                 << "f?g\"h<i>j|k"
                                                 << "Depesche_a_b_c_d_e_f_g_h_i_j_k.pdf";
        QTest::newRow("keyword not upper-cased, dash cleaned") << "1"
                                                               << "th \u2013 klein"
                                                               << "Depesche_1_th - klein.pdf";
        // A line feed is replaced like the refused characters and not dropped, so a and b stay
        // apart.
        QTest::newRow("line break cannot reach the file system") << "1"
                                                                 << "a\nb"
                                                                 << "Depesche_1_a_b.pdf";
    }
    void archiveFileName() {
        QFETCH(QString, number);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        QCOMPARE(AlarmPrintService::archiveFileName(number, keyword), expected);
    }

    // Each priority has its own pair of texts. They tell the crew on paper whether blue lights and
    // special rights apply, so a swapped pair would give a wrong instruction.
    void signalTextsFollowThePriority_data() {
        QTest::addColumn<IncidentPriority>("priority");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("high") << IncidentPriority::High
                              << "SONDERSIGNAL: JA (Sonder- und Wegerecht §35/38 StVO)"
                              << "Eilbedürftiger Einsatz - Anfahrt mit Blaulicht & Martinshorn";
        QTest::newRow("medium") << IncidentPriority::Medium
                                << "SONDERSIGNAL: EINGESCHRÄNKT (Sonderrecht §35 StVO)"
                                << "Einsatzanfahrt - Blaulicht nur zur Absicherung";
        QTest::newRow("low") << IncidentPriority::Low << "SONDERSIGNAL: NEIN (Dienstfahrt nach StVO)"
                             << "Keine Sonderrechte - Normale Anfahrt im Straßenverkehr";
    }
    void signalTextsFollowThePriority() {
        QFETCH(IncidentPriority, priority);
        QFETCH(QString, line);
        QFETCH(QString, explanation);
        const QString text = flat(textOf(render(kIncident.copyWith({.priority = priority}), units(2), {})));
        QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(text.contains(explanation));
    }

    // The whole sheet read back: fixed labels, cleaned and upper-cased texts,
    // the looked-up channel name, the page size and the embedded faces.
    void sheetReadsBack() {
        // The name holds an en dash and is expected on the page with a hyphen, so channel names
        // have to pass through the clean-up as well.
        const QList<RadioChannel> channels = {
            {QStringLiteral("ch-2"), QStringLiteral("Kanal 2 \u2013 Einsatz"), {}}};
        Incident i = kIncident;
        i.radioChannelId = QStringLiteral("ch-2");
        const QJsonObject settings{{"depesche_org_name", "Jugendfeuerwehr Velmsdorf"},
                                   {"depesche_header_title", "BF-Tag 2026"},
                                   {"depesche_callback_phone", "0170 1234567"}};
        const QByteArray pdf = render(i, units(3), settings, channels);
        QVERIFY(pdf.startsWith("%PDF-"));
        const QString text = flat(textOf(pdf));
        // Each entry is searched for by itself, so the order on the page is not checked. The
        // keyword shows two steps at once: its dash becomes a hyphen, and upper-casing turns ß
        // into SS, giving STRASSE. The unit row is one string because flat leaves single blanks
        // between its three columns.
        for (const QString& expected : {QStringLiteral("JUGENDFEUERWEHR VELMSDORF"),
                                        QStringLiteral("BF-Tag 2026"),
                                        QStringLiteral("ALARMDEPESCHE"),
                                        QStringLiteral("Einsatz-Nr: 2026-017"),
                                        QStringLiteral("Alarmzeit: 09.05.2026 - 14:03:07 Uhr"),
                                        QStringLiteral("TH 1 - BAUM AUF STRASSE"),
                                        QStringLiteral("EINSATZORT / ADRESSE:"),
                                        QStringLiteral("Lindenweg 4, Velmsdorf"),
                                        QStringLiteral("Melder / Anrufer:"),
                                        QStringLiteral("Herr Brandt"),
                                        QStringLiteral("Funkkanal:"),
                                        QStringLiteral("Kanal 2 - Einsatz"),
                                        QStringLiteral("Lagemeldung / Sachverhalt:"),
                                        QStringLiteral("Baum blockiert beide Fahrspuren."),
                                        QStringLiteral("DISPONIERTE EINSATZKRÄFTE:"),
                                        QStringLiteral("Funkrufname"),
                                        QStringLiteral("Fahrzeugtyp"),
                                        QStringLiteral("Status"),
                                        QStringLiteral("Florian Velmsdorf 03/46 LF 10 Alarmiert"),
                                        QStringLiteral("ERSTE AUFGABEN VOR ORT:"),
                                        QStringLiteral("Einsatzstelle absichern"),
                                        QStringLiteral("Lage auf Sicht erkunden"),
                                        QStringLiteral("Wasserversorgung aufbauen"),
                                        QStringLiteral("HANDSCHRIFTLICHE NOTIZEN:"),
                                        QStringLiteral("Rückruf Leitstelle: 0170 1234567"),
                                        QStringLiteral("Generiert mit Talvorn v1.3.11 - Varnholt")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
        // The reference only serves to look up the name and must not reach the page once a name is
        // found.
        QVERIFY(!text.contains(QStringLiteral("ch-2")));

        const QString info = infoOf(pdf);
        QVERIFY2(info.contains(QStringLiteral("Page size:       595.28 x 841.89 pts (A4)")),
                 qPrintable(info));
        // The line break after the 1 keeps a page count such as 10 from matching.
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QStringList fonts = embeddedFontsOf(pdf);
        QVERIFY2(fonts.contains("Roboto-Regular") && fonts.contains("Roboto-Bold") &&
                     fonts.contains("Roboto-Italic"),
                 qPrintable(fonts.join(',')));
    }

    // The settings object is empty, so the organisation, the header title and the call-back text
    // fall back to their defaults along with the incident's empty fields.
    void defaultsForEmptyFields() {
        Incident i = kIncident;
        i.reporter.clear();
        i.remarks.clear();
        i.radioChannelId = QString();
        const QString text = flat(textOf(render(i, {}, {})));
        QVERIFY(text.contains(QStringLiteral("Unbekannt / Leitstelle")));
        QVERIFY(text.contains(QStringLiteral("Keine weiteren Bemerkungen hinterlegt.")));
        QVERIFY(text.contains(QStringLiteral("Zuweisung durch Leitstelle")));
        QVERIFY(text.contains(QStringLiteral("JUGENDFEUERWEHR")));
        QVERIFY(text.contains(QStringLiteral("Berufsfeuerwehrtag")));
        QVERIFY(text.contains(QStringLiteral("Rückruf Leitstelle: Leitstelle / Kanal 2")));
        // No units: only the header row.
        QVERIFY(!text.contains(QStringLiteral("Alarmiert")));
    }

    // Saved by coordinates alone: the sheet names the point; with an address it
    // prints the address as before.
    void coordinatesStandInForAMissingAddress() {
        Incident i = kIncident;
        i.address.clear();
        i.latitude = 50.9772;
        i.longitude = 11.028;
        // Both values are printed with five decimals, so 11.028 becomes 11.02800.
        QVERIFY(flat(textOf(render(i, {}, {}))).contains(QStringLiteral("Koordinaten: 50.97720, 11.02800")));
        // The coordinates are still set: the address takes precedence, and the point is not
        // printed beside it.
        i.address = QStringLiteral("Lindenweg 4, Velmsdorf");
        const QString text = flat(textOf(render(i, {}, {})));
        QVERIFY(text.contains(i.address));
        QVERIFY(!text.contains(QStringLiteral("Koordinaten")));
    }

    // When the channel list has no entry with the stored id, the id itself is printed, so the
    // sheet does not lose what was entered.
    void unknownChannelPrintsTheStoredReference() {
        Incident i = kIncident;
        i.radioChannelId = QStringLiteral("kanal-7");
        const QString text = flat(textOf(render(i, units(1), {}, {{"other", "Kanal 1", {}}})));
        QVERIFY(text.contains(QStringLiteral("Funkkanal: kanal-7")) ||
                text.contains(QStringLiteral("kanal-7")));
    }

    void storedEmptySheetTextsPrintEmpty() {
        // Keys that are present with an empty string ask for an empty field and must not be
        // replaced by the defaults, unlike missing keys.
        const QJsonObject settings{
            {"depesche_org_name", ""}, {"depesche_header_title", ""}, {"depesche_callback_phone", ""}};
        const QString text = textOf(render(kIncident, units(1), settings));
        QVERIFY(!text.contains(QStringLiteral("JUGENDFEUERWEHR")));
        QVERIFY(!text.contains(QStringLiteral("Berufsfeuerwehrtag")));
        QVERIFY(!text.contains(QStringLiteral("Leitstelle / Kanal 2")));
        // With an empty call-back text nothing but white space stands between the label and the
        // footer, which begins with Generiert. The check relies on the two following each other in
        // the extracted text.
        QVERIFY(QRegularExpression(QStringLiteral("Rückruf Leitstelle:\\s+Generiert"))
                    .match(flat(text))
                    .hasMatch());
    }

    // Many units: the table font shrinks first; when even the smallest size
    // does not fit, the last row counts the units left out. Always one page.
    void manyUnitsStayOnOnePage_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits at 10 pt") << 5 << false;
        QTest::newRow("fits after shrinking") << 14 << false;
        QTest::newRow("cut with a count") << 60 << true;
    }
    void manyUnitsStayOnOnePage() {
        QFETCH(int, count);
        QFETCH(bool, cut);
        const QByteArray pdf = render(kIncident, units(count), {});
        const QString text = flat(textOf(pdf));
        QVERIFY(infoOf(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        // A growing table must not push the tasks or the footer off the page.
        QVERIFY(text.contains(QStringLiteral("Wasserversorgung aufbauen")));
        QVERIFY(text.contains(QStringLiteral("Generiert mit Talvorn")));
        // Captures how many units were left out; when all of them fit, the pattern must not match
        // at all.
        const auto summary = QRegularExpression(QStringLiteral("\u2026 und (\\d+) weitere")).match(text);
        QCOMPARE(summary.hasMatch(), cut);
        // Alarmiert stands once in each unit row and not elsewhere on the sheet; the heading is in
        // capitals and the search is case-sensitive. The count is therefore the number of units
        // shown.
        const int shown = static_cast<int>(text.count(QStringLiteral("Alarmiert")));
        if (cut) {
            // Catches a table that gives up early and moves nearly all units into the summary.
            QVERIFY(shown > 10);
            // Shown and left-out units must add up: with 25 rows, the summary would have to say 35
            // for 60 units.
            QCOMPARE(shown + summary.captured(1).toInt(), count);
            // The cut is made conspicuous in the bold italic face.
            QVERIFY(embeddedFontsOf(pdf).contains(QStringLiteral("Roboto-BoldItalic")));
        } else {
            QCOMPARE(shown, count);
        }
    }

    // Whatever a text holds, it is cut to its box: every field of the alarm
    // still prints on the one page.
    void overlongTextsLeaveTheAlarmDataOnThePage_data() {
        // The row name doubles as the field to fill and must match a comparison in the test. The
        // last else takes whatever is left, here the reporter, so a new row without its own branch
        // would just test the reporter again.
        QTest::addColumn<QString>("field");
        for (const char* field :
             {"organisation", "header title", "call-back", "keyword", "address", "reporter"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void overlongTextsLeaveTheAlarmDataOnThePage() {
        QFETCH(QString, field);
        // The text has blanks, so it can wrap and would run over many lines if no box limited it.
        const QString overlong = QStringLiteral("Überlang ").repeated(1120); // 10,080 characters
        Incident i = kIncident;
        QJsonObject settings;
        if (field == "organisation")
            settings.insert("depesche_org_name", overlong);
        else if (field == "header title")
            settings.insert("depesche_header_title", overlong);
        else if (field == "call-back")
            settings.insert("depesche_callback_phone", overlong);
        else if (field == "keyword")
            i.keyword = overlong;
        else if (field == "address")
            i.address = overlong;
        else
            i.reporter = overlong;
        const QByteArray pdf = render(i, units(4), settings);
        QVERIFY(infoOf(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString text = flat(textOf(pdf));
        // These texts are expected in each row. The ellipsis marks the cut, and the call-back
        // field is checked by its label alone, since its value may be the overlong one.
        QStringList expected = {"ALARMDEPESCHE",
                                "Einsatz-Nr: 2026-017",
                                "SONDERSIGNAL: JA",
                                "Baum blockiert beide Fahrspuren.",
                                "Florian Velmsdorf 04/46",
                                "Wasserversorgung aufbauen",
                                "Rückruf Leitstelle",
                                "Generiert mit Talvorn",
                                "\u2026"};
        // The overlong text has replaced the usual value of its field, so that value is expected
        // only in the other rows.
        if (field != "keyword")
            expected << "TH 1";
        if (field != "address")
            expected << "Lindenweg 4, Velmsdorf";
        if (field != "reporter")
            expected << "Herr Brandt";
        for (const QString& e : expected)
            QVERIFY2(text.contains(e), qPrintable(e));
        // All four units keep their rows: an overlong text may not take space from the table.
        QCOMPARE(text.count(QStringLiteral("Alarmiert")), 4);
    }

    // A follow-up alarm's sheet says so in its heading; the first alarm's keeps "ALARMDEPESCHE".
    void followUpSheetIsHeadedAsSuch() {
        // Built without the render helper, which offers no way to set followUp between building
        // the content and drawing it.
        AlarmSheetContent content = AlarmSheetContent::from(kIncident, units(2), {}, {},
                                                            QDateTime(QDate(2026, 5, 9), QTime(14, 3, 7)));
        content.followUp = true;
        const QString text = flat(textOf(AlarmSheetDocument::render(content, *m_fonts)));
        QVERIFY(text.contains(QStringLiteral("NACHALARMIERUNG")));
        QVERIFY(!text.contains(QStringLiteral("ALARMDEPESCHE")));
        QVERIFY(text.contains(QStringLiteral("Florian Velmsdorf 02/46")));
    }

    void overlongRemarksAreCutNotSpilled() {
        Incident i = kIncident;
        // 48 characters times 200 make 9,600, followed by ENDE. If ENDE is missing from the page,
        // the text was cut before its end.
        i.remarks = QStringLiteral("Sehr lange Lagemeldung mit vielen Einzelheiten. ").repeated(200) +
                    QStringLiteral("ENDE");
        const QByteArray pdf = render(i, units(4), {});
        const QString text = flat(textOf(pdf));
        QVERIFY(infoOf(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        QVERIFY(!text.contains(QStringLiteral("ENDE")));
        QVERIFY(text.contains(QStringLiteral("\u2026")));
        // The units and the call-back line must keep their place, however long the remarks are.
        QVERIFY(text.contains(QStringLiteral("Florian Velmsdorf 01/46")));
        QVERIFY(text.contains(QStringLiteral("Rückruf Leitstelle")));
    }
};

// The PDF is drawn with fonts, so a GUI application object is set up first.
QTEST_MAIN(TstAlarmSheetDocument)
#include "tst_alarm_sheet_document.moc"
