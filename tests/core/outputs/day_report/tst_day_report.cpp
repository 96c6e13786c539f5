// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/duration_text.h"
#include "core/outputs/day_report/day_report_content.h"
#include "core/outputs/day_report/day_report_document.h"
#include "core/outputs/day_report/day_report_service.h"
#include "support/pdf_tools.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/source_assets.h"
#include "support/temp_documents.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace talvorn;
namespace PdfTools = talvorn::test::PdfTools;

namespace {

// Builds one made-up day of incidents, units and recorded status changes and checks the report
// made from it at three levels: the computed content, the PDF and the CSV. Day holds the input and
// its content() hands it to DayReportContent::from; the tests then compare the result directly or
// pass it to DayReportService::generate and read the written files back through flat() or
// readCsv(). The expected figures are worked out by hand from the times in Day, so a changed time,
// log line or history row there needs the numbers in several tests changed with it.
const QDate kDay(2026, 6, 13);
const QString kAddress = QStringLiteral("Mühlenweg 4, Orbenwald");

// Local time without a zone. The seconds and the day may be left out, so at(9, 30) is 09:30:00 on
// kDay, and the incident of the day before passes its own date.
QDateTime at(int h, int m, int s = 0, QDate day = kDay) {
    return QDateTime(day, QTime(h, m, s));
}

// One log line per time and text, numbered after its incident.
QList<TimelineEntry> timeline(const QString& incidentId, const QList<std::pair<QDateTime, QString>>& lines) {
    // The id is made before the entry is appended, so the count starts at 1: three lines of
    // incident "a" get the ids a1, a2 and a3.
    QList<TimelineEntry> entries;
    for (const auto& [time, message] : lines)
        entries.append({incidentId + QString::number(entries.size() + 1), incidentId, time, message});
    return entries;
}

// A day of two incidents, one of another day, and units that moved between them.
struct Day {
    // Three ways to relate to an incident: u1 and u4 are tied to "a" by the alarm rows alone, u2
    // was alarmed for "a" but is bound to "b" now, and u3 belongs to none. The tests expect the
    // names in this order.
    QList<Unit> units{
        test::makeUnit(QStringLiteral("Florian Orbenwald 1/46-1"), {.id = "u1"}),
        test::makeUnit(QStringLiteral("Florian Orbenwald 2/44"), {.id = "u2", .incidentId = "b"}),
        test::makeUnit(QStringLiteral("Ungenutzt 9"), {.id = "u3"}),
        // Called by the follow-up and released again without a status of its own.
        test::makeUnit(QStringLiteral("RTW Orbenwald"), {.id = "u4"})};
    // The log texts carry the awkward cases for the output: umlauts, a dash, a semicolon with
    // quotes, and a text that begins like a formula. The third incident has its log line on the
    // previous day and must drop out of the report.
    QList<Incident> incidents{
        test::makeIncident(
            "2026-001", QStringLiteral("B3 – Muelltonnenbrand"),
            {.id = "a",
             .address = kAddress,
             .timeline = timeline(
                 "a", {{at(9, 30), QStringLiteral("Einsatz übernommen / gestartet.")},
                       {at(9, 31, 10), QStringLiteral("Lage: Rauch aus Fenster; \"Person vermisst\"")},
                       {at(9, 50), QStringLiteral("Kräfte nachgefordert: Florian Orbenwald 2/44")}})}),
        test::makeIncident(
            "2026-002", QStringLiteral("TH1 Ölspur"),
            {.id = "b",
             .address = kAddress,
             .timeline = timeline("b", {{at(13, 0), QStringLiteral("Einsatz übernommen / gestartet.")},
                                        {at(13, 5), QStringLiteral("=Summe(A1)")}})}),
        test::makeIncident(
            "2026-000", QStringLiteral("Gestern"),
            {.id = "old",
             .address = kAddress,
             .timeline = timeline("old", {{at(20, 0, 0, kDay.addDays(-1)),
                                           QStringLiteral("Einsatz übernommen / gestartet.")}})}),
    };
    // Eleven rows: two activations, two alarms and the seven rows of statuses(). The two alarms
    // are not events, which leaves the nine that the content test adds to the five log lines.
    QList<StatusChange> history = alarmsAndStatuses();
    static QList<StatusChange> alarmsAndStatuses() {
        QList<StatusChange> rows{StatusChange::ofIncident(at(9, 30), "a", IncidentStatus::Active)};
        rows << StatusChange::ofAlarm(at(9, 30), "a", StatusChange::AlarmKind::First, {"u1"});
        rows << statuses();
        // Appended after rows that reach 11:00, although it happened at 09:50, so the history is
        // not sorted by time. It names u4, for which no status row exists; this row alone puts
        // that unit into incident "a".
        rows << StatusChange::ofAlarm(at(9, 50), "a", StatusChange::AlarmKind::FollowUp, {"u2", "u4"});
        // Activated before alarms were recorded with their units.
        rows << StatusChange::ofIncident(at(13, 0), "b", IncidentStatus::Active);
        return rows;
    }
    // For "a", alarmed at 09:30:00, the first status 3 comes 85 seconds later and the first status
    // 4 after 520 seconds. The later status 3 of u2 at 09:51 must not change the first of these
    // figures. The row of u3 has no incident at all.
    static QList<StatusChange> statuses() {
        return {
            StatusChange::ofUnit(at(9, 31, 25), "u1", FmsStatus::Status3Assigned, QStringLiteral("a")),
            StatusChange::ofUnit(at(9, 38, 40), "u1", FmsStatus::Status4OnScene, QStringLiteral("a")),
            StatusChange::ofUnit(at(9, 51), "u2", FmsStatus::Status3Assigned, QStringLiteral("a")),
            // Ten minutes in status 3 without status 4.
            {at(10, 1), QStringLiteral("a"), QStringLiteral("u2"), QStringLiteral("overdueStatus4")},
            StatusChange::ofUnit(at(10, 20), "u1", FmsStatus::Status2ReadyStation, QStringLiteral("a")),
            StatusChange::ofIncident(at(10, 20), "a", IncidentStatus::Closed),
            StatusChange::ofUnit(at(11, 0), "u3", FmsStatus::Status6OutOfService, {}),
        };
    }
    QJsonObject settings{{"depesche_org_name", QStringLiteral("Jugendfeuerwehr Orbenwald")},
                         {"depesche_header_title", QStringLiteral("BF-Tag 2026")}};

    // Every input is fixed, the time of 18:00 included, so two calls on unchanged data can be
    // compared with each other.
    DayReportContent content() const {
        return DayReportContent::from(kDay, incidents, units, history, settings, at(18, 0));
    }
};

// Text taken from a PDF has line breaks and runs of spaces that depend on the layout. With each
// run reduced to one space, neighbouring table cells can be searched as one phrase. The copy is
// needed because replace() changes the string it is called on.
QString flat(const QString& text) {
    return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), " ");
}

// A reader as spreadsheet programs read the file: quoted fields may hold the
// separator, doubled quotes and line breaks.
QList<QStringList> readCsv(const QString& text) {
    // One pass with a single flag: inside quotes, separators and line breaks are plain text,
    // outside they end a field or a row. The raw field "a;""b""" is read as a;"b".
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // This must be tested before the single quote below, or the first half of a doubled
            // quote would end the field. The extra step of i skips the second half.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u';') {
            // The exchange hands the field over and leaves an empty one behind, so two separators
            // in a row give an empty field, as in rows without a unit.
            row << std::exchange(field, {});
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << std::exchange(field, {});
            rows << std::exchange(row, {});
            ++i;
        } else {
            field += ch;
        }
    }
    // A row is added when its CR LF is met, so a last line without one would be lost. The row
    // count checked in csvReadsBackWithUmlautsAndQuotes therefore also depends on the file ending
    // in a line break.
    return rows;
}

} // namespace

class TstDayReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contentComesFromLogsAndHistory() {
        const DayReportContent c = Day().content();
        QCOMPARE(c.orgName, QStringLiteral("JUGENDFEUERWEHR ORBENWALD"));
        QCOMPARE(c.incidents.size(), 2); // not the one of the day before
        const auto& a = c.incidents[0];
        QCOMPARE(a.number, QStringLiteral("2026-001"));
        QCOMPARE(a.alarmAt, std::optional(at(9, 30)));
        QCOMPARE(a.closedAt, std::optional(at(10, 20)));
        QCOMPARE(a.alarms, 2); // first alarm and follow-up
        // The units come from the alarm rows, not from where they are bound now: u2 is listed
        // although it has moved to "b", and u4 although it has no status.
        QCOMPARE(a.units,
                 QStringList({"Florian Orbenwald 1/46-1", "Florian Orbenwald 2/44", "RTW Orbenwald"}));
        // Counted from the alarm at 09:30:00 to 09:31:25.
        QCOMPARE(a.secondsToStatus3, std::optional<qint64>(85));
        QCOMPARE(a.secondsToStatus4, std::optional<qint64>(8 * 60 + 40));
        QCOMPARE(a.log.size(), 3);
        QCOMPARE(a.overdue.size(), 1);
        QCOMPARE(a.overdue[0].at, at(10, 1));
        QCOMPARE(a.overdue[0].unit, QStringLiteral("Florian Orbenwald 2/44"));
        QCOMPARE(a.overdue[0].text, QStringLiteral("Status 4 überfällig"));
        // Alarmed before alarms were recorded: the activation gives the time.
        const auto& b = c.incidents[1];
        QCOMPARE(b.alarmAt, std::optional(at(13, 0)));
        // The history has no closing row for "b", and no unit status that names it, so these
        // values stay empty instead of becoming zero.
        QVERIFY(!b.closedAt);
        // With no alarm row to count, the activation stands for one alarm.
        QCOMPARE(b.alarms, 1);
        QVERIFY(!b.secondsToStatus3);
        QCOMPARE(b.units, QStringList({"Florian Orbenwald 2/44"})); // bound now

        QCOMPARE(c.alarmCount, 3); // two first alarms, one follow-up
        // u1, u2 and u4. u2 took part in both incidents but counts once; u3 changed its status
        // without belonging to an incident and does not count.
        QCOMPARE(c.unitCount, 3);
        QCOMPARE(c.logLineCount, 5);
        // Five log lines plus nine history rows.
        QCOMPARE(c.events.size(), 5 + 9); // the alarm rows are no events of their own
    }

    // The figures come from the recorded alarms: other log texts give the same report.
    void rewordedLogLinesChangeNoFigure() {
        // A copy of its own: the texts are overwritten here, while the report to compare with
        // comes from a fresh Day.
        Day day;
        for (Incident& incident : day.incidents)
            for (TimelineEntry& e : incident.timeline)
                e.message = QStringLiteral("Meldung");
        const DayReportContent before = Day().content();
        const DayReportContent after = day.content();
        QCOMPARE(after.alarmCount, before.alarmCount);
        QCOMPARE(after.unitCount, before.unitCount);
        for (qsizetype i = 0; i < before.incidents.size(); ++i) {
            QCOMPARE(after.incidents[i].alarmAt, before.incidents[i].alarmAt);
            QCOMPARE(after.incidents[i].alarms, before.incidents[i].alarms);
            QCOMPARE(after.incidents[i].units, before.incidents[i].units);
        }
    }

    void durations_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00 min";
        QTest::newRow("minutes") << qint64(754) << "12:34 min";
        QTest::newRow("hours") << qint64(3725) << "1:02:05 h";
        // A clock set back between two records can make a difference negative; the text then shows
        // zero, not a minus sign.
        QTest::newRow("negative clock step") << qint64(-5) << "0:00 min";
    }
    void durations() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(durationText(seconds), text);
    }

    void pdfHoldsCountsTablesAndLogs() {
        test::TempDocuments docs;
        DayReportService service(docs.path(), test::sourceFontDir());
        const auto files = test::runTask(service.generate(Day().content()));
        QCOMPARE(files.pdf,
                 QDir::toNativeSeparators(docs.dataRoot() + "/berichte/Tagesbericht_2026-06-13.pdf"));
        QCOMPARE(files.csv,
                 QDir::toNativeSeparators(docs.dataRoot() + "/berichte/Tagesbericht_2026-06-13.csv"));

        // Page 1 alone, so the figures below must stand on the first page and not just somewhere
        // in the report.
        const QString cover = flat(PdfTools::text(files.pdf, 1, 1));
        for (const char* expected :
             {"JUGENDFEUERWEHR ORBENWALD", "BF-Tag 2026", "TAGESBERICHT", "Datum: 13.06.2026", "Einsätze: 2",
              "Alarmierungen: 3", "Beteiligte Fahrzeuge: 3", "Protokolleinträge: 5"})
            QVERIFY2(cover.contains(QString::fromUtf8(expected)), expected);
        // A word broken over two lines in a cell has a space in it after flat() and is no longer
        // found whole; the count of the keyword below relies on this.
        const QString all = flat(PdfTools::text(files.pdf));
        // The en dash of the keyword is expected as a plain hyphen. The durations are those of
        // incident "a": 09:30 to 10:20 is 50:00 min, 85 seconds are 1:25 min and 520 seconds 8:40
        // min. The formula-like text appears unchanged here, unlike in the CSV.
        for (const char* expected :
             {"2026-001", "B3 - Muelltonnenbrand", "09:30:00", "10:20:00", "50:00 min", "1:25 min",
              "8:40 min", "Florian Orbenwald 1/46-1,", "Einsatz 2026-002 - TH1 Ölspur", "=Summe(A1)",
              // The alarms of each incident, in their column before its units.
              "Dauer Alarme Fahrzeuge", "50:00 min 2 Florian Orbenwald 1/46-1,", "Überfällige Fahrzeuge",
              "10:01:00 Florian Orbenwald 2/44 Status 4 überfällig",
              "Lage: Rauch aus Fenster; \"Person vermisst\""})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!all.contains(QStringLiteral("Gestern")));
        // The incidents follow the overview on the first page.
        QVERIFY(cover.contains(QStringLiteral("2. EINSÄTZE DES TAGES")));
        QVERIFY(cover.contains(QStringLiteral("2026-002")));
        // The keyword shrinks rather than break in its cells of both tables (and
        // stands whole in the log's heading).
        QCOMPARE(all.count(QStringLiteral("Muelltonnenbrand")), 3);
        QVERIFY(PdfTools::embeddedFonts(files.pdf).join(' ').contains(QStringLiteral("Roboto")));
    }

    // A long day flows over pages; the page head and the log table's header
    // row repeat on every page after the first.
    void longDayFlowsOverPages() {
        Day day;
        QList<std::pair<QDateTime, QString>> lines;
        // One line every 30 seconds from 08:00:00; the last, number 299, falls at 10:29:30 and so
        // still on the same day.
        for (int n = 0; n < 300; ++n)
            lines.append({at(8, 0).addSecs(n * 30), QStringLiteral("Lagemeldung %1").arg(n)});
        day.incidents = {test::makeIncident(
            "2026-009", "B2", {.id = "long", .address = kAddress, .timeline = timeline("long", lines)})};
        const QByteArray pdf =
            DayReportDocument::renderPdf(day.content(), DocumentFonts::load(test::sourceFontDir()));
        QTemporaryDir dir;
        const QString path = dir.filePath("day.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        // Closed before the PDF tools open the file by its path, since QFile may still hold
        // written bytes in its buffer.
        f.close();
        const int pages = PdfTools::pageCount(path);
        // Also makes sure that the loop below has at least pages 3, 4 and 5 to look at.
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        for (int page = 3; page <= pages; ++page) {
            const QString text = flat(PdfTools::text(path, page, page));
            QVERIFY(text.contains(QStringLiteral("TAGESBERICHT: 13.06.2026")));
            QVERIFY(text.contains(QStringLiteral("Uhrzeit Meldung / Ereignis")));
            QVERIFY(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(pages)));
        }
        // The numbering starts at 0, so this is the last of the 300 lines: nothing was cut off at
        // the end.
        QVERIFY(flat(PdfTools::text(path)).contains(QStringLiteral("Lagemeldung 299")));
    }

    void csvReadsBackWithUmlautsAndQuotes() {
        test::TempDocuments docs;
        DayReportService service(docs.path(), test::sourceFontDir());
        const auto files = test::runTask(service.generate(Day().content()));
        QFile f(files.csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding. Its
        // three bytes are cut off before reading, or they would stick to the first header name.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = readCsv(QString::fromUtf8(bytes.mid(3)));
        // The header and the 14 events of the content test.
        QCOMPARE(rows.size(), 1 + 14);
        QCOMPARE(rows[0], QStringList({"Zeit", "Einsatz-Nr", "Einheit", "Art", "Text"}));
        // The log line and the activation share the time 09:30:00; the log line is expected first.
        QCOMPARE(rows[1], QStringList({"13.06.2026 09:30:00", "2026-001", "", "Protokoll",
                                       QStringLiteral("Einsatz übernommen / gestartet.")}));
        QVERIFY(rows.contains(QStringList({"13.06.2026 09:30:00", "2026-001", "", "Einsatz", "Aktiv"})));
        QVERIFY(rows.contains(QStringList({"13.06.2026 09:31:10", "2026-001", "", "Protokoll",
                                           QStringLiteral("Lage: Rauch aus Fenster; \"Person vermisst\"")})));
        QVERIFY(rows.contains(QStringList({"13.06.2026 09:31:25", "2026-001", "Florian Orbenwald 1/46-1",
                                           "Status", QStringLiteral("Status 3 – Einsatz übernommen")})));
        QVERIFY(rows.contains(
            QStringList({"13.06.2026 10:01:00", "2026-001", "Florian Orbenwald 2/44",
                         QStringLiteral("Überfällig"), QStringLiteral("Status 4 überfällig")})));
        // A status change without an incident is still written, with an empty incident number.
        QVERIFY(rows.contains(QStringList({"13.06.2026 11:00:00", "", "Ungenutzt 9", "Status",
                                           QStringLiteral("Status 6 – Außer Dienst")})));
        // A text a spreadsheet would run as a formula stays text.
        QVERIFY(
            rows.contains(QStringList({"13.06.2026 13:05:00", "2026-002", "", "Protokoll", "'=Summe(A1)"})));
        // Starts at 2 because row 0 is the header. Equal times are allowed, as at 09:30:00. Log
        // lines and history are separate lists, so this holds only if they were merged by time.
        for (qsizetype i = 2; i < rows.size(); ++i)
            QVERIFY(QDateTime::fromString(rows[i][0], "dd.MM.yyyy HH:mm:ss") >=
                    QDateTime::fromString(rows[i - 1][0], "dd.MM.yyyy HH:mm:ss"));

        // The same day again replaces both files.
        const auto again = test::runTask(service.generate(Day().content()));
        QCOMPARE(again.csv, files.csv);
        // Still one PDF and one CSV: the second run added no numbered copies.
        QCOMPARE(QDir(docs.dataRoot() + "/berichte").entryList(QDir::Files).size(), 2);
    }

    void unwritableFolderRaises() {
        test::TempDocuments docs;
        QVERIFY(QDir().mkpath(docs.dataRoot()));
        // A plain file takes the name of the report folder, so the folder cannot be created,
        // whatever rights the user running the test has. The data folder above it must exist
        // first, or this file could not be made.
        QFile blocker(docs.dataRoot() + "/berichte");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DayReportService service(docs.path(), test::sourceFontDir());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::runTask(service.generate(Day().content())));
    }
};

QTEST_MAIN(TstDayReport)
#include "tst_day_report.moc"
