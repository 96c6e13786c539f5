// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/day_report/day_report_document.h"

#include "core/outputs/documents/document_parts.h"
#include "core/outputs/documents/document_style.h"
#include "core/outputs/documents/document_text.h"
#include "core/outputs/documents/page_flow.h"
#include "core/outputs/documents/pdf_canvas.h"

#include <algorithm>

namespace talvorn {

namespace {

using namespace DocumentStyle;
using DocumentParts::Column;
using DocumentParts::textSlice;

// Turns finished report content into a PDF and a semicolon-separated text, without computing any
// figure beyond an incident's length. For the PDF, a builder measures every heading, table and
// note on its canvas and hands them as blocks to a page flow. The flow is then split into pages,
// and only after that are the pages painted in order and the canvas finished. The text output
// skips the layout and writes the event list line by line.
constexpr qreal kLogPadding = 4;
// A word too wide for its cell shrinks to this size before it is broken.
constexpr qreal kSmallestCellFont = 6;

// A missing time prints as a dash, so the table cell is never blank.
QString timeText(const std::optional<QDateTime>& time) {
    return time ? time->toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("–");
}

// Keeps references to the content and the fonts, so both must outlive it. It serves a single
// build(), since that finishes the canvas.
class DayReportBuilder {
public:
    // The canvas title calls dateText(), which reads m_c. Members are initialised in the order of
    // their declaration, so m_c has to stay declared above m_canvas.
    DayReportBuilder(const DayReportContent& c, const DocumentFonts& f)
        : m_c(c), m_f(f), m_canvas(QStringLiteral("Tagesbericht ") + dateText()) {}

    QByteArray build();

private:
    QString dateText() const { return m_c.day.toString(QStringLiteral("dd.MM.yyyy")); }
    FlowBlock heading(const QString& text, qreal size, qreal spaceBefore) {
        return DocumentParts::heading(m_canvas, m_f.bold(size), text, spaceBefore);
    }
    // Shared by all tables so that they look alike. Body cells may shrink their font down to
    // kSmallestCellFont for a long word; header cells pass 0 instead.
    FlowSlice row(const QList<Column>& cells, bool header, qreal padding = kCellPadding) {
        return DocumentParts::tableRow(m_canvas, cells, header ? m_f.bold(9) : m_f.regular(8.5), kGreyBD,
                                       header, padding, header ? 0 : kSmallestCellFont);
    }
    FlowBlock counts();
    FlowBlock incidentTable();
    FlowBlock timesTable();
    FlowBlock overdueTable();
    FlowBlock logTable(const DayReportContent::IncidentRow& incident);
    FlowBlock note(const QString& text);

    const DayReportContent& m_c;
    const DocumentFonts& m_f;
    PdfCanvas m_canvas;
};

// The summary box with the four totals, one slice per line, kept together as a block.
FlowBlock DayReportBuilder::counts() {
    FlowBlock block;
    block.spaceBefore = 4;
    block.keepTogether = true;
    block.box = FlowBox{kGreyF5, kGreyBD, 1, 8};
    // The box takes its inset on both sides, so the text is laid out in what remains. The box must
    // therefore be set before this line.
    const qreal width = kWidth - 2 * block.box->inset();
    const QList<std::pair<QString, int>> lines = {
        {QStringLiteral("Einsätze: "), static_cast<int>(m_c.incidents.size())},
        {QStringLiteral("Alarmierungen: "), m_c.alarmCount},
        {QStringLiteral("Beteiligte Fahrzeuge: "), m_c.unitCount},
        {QStringLiteral("Protokolleinträge: "), m_c.logLineCount},
    };
    // The gap of 4 goes above each line but the first, which sits directly at the box's inner
    // edge.
    for (qsizetype i = 0; i < lines.size(); ++i)
        block.slices.append(textSlice(
            m_canvas.layoutRuns(
                {{lines[i].first, m_f.bold(11)}, {QString::number(lines[i].second), m_f.regular(11)}}, width),
            i == 0 ? 0 : 4));
    return block;
}

FlowBlock DayReportBuilder::incidentTable() {
    // Nr, Stichwort, Adresse, Alarm, Ende, Dauer, Alarme, Fahrzeuge
    const qreal w[] = {58, 72, 76, 50, 50, 54, 42};
    // The seven fixed widths add up to 402; the unit list gets whatever is left of kWidth, as it
    // can grow longest. Widening another column narrows this one.
    const qreal rest = kWidth - (w[0] + w[1] + w[2] + w[3] + w[4] + w[5] + w[6]);
    // Reads entries 0 to 7 without a check, so each caller must pass eight texts in column order.
    const auto columns = [&](const QStringList& t) {
        return QList<Column>{{w[0], t[0]}, {w[1], t[1]}, {w[2], t[2]}, {w[3], t[3]},
                             {w[4], t[4]}, {w[5], t[5]}, {w[6], t[6]}, {rest, t[7]}};
    };
    FlowBlock block;
    block.spaceBefore = 4;
    block.header.append(
        row(columns({QStringLiteral("Nr."), QStringLiteral("Stichwort"), QStringLiteral("Adresse"),
                     QStringLiteral("Alarm"), QStringLiteral("Ende"), QStringLiteral("Dauer"),
                     QStringLiteral("Alarme"), QStringLiteral("Fahrzeuge")}),
            true));
    for (const auto& i : m_c.incidents) {
        // The length needs both ends: alarm at 10:15:00 and end at 11:00:00 give 2700 seconds. If
        // either is missing it stays empty and prints as a dash.
        std::optional<qint64> length;
        if (i.alarmAt && i.closedAt)
            length = i.alarmAt->secsTo(*i.closedAt);
        block.slices.append(row(columns({i.number, i.keyword, i.address, timeText(i.alarmAt),
                                         timeText(i.closedAt), DayReportText::optionalDuration(length),
                                         QString::number(i.alarms), i.units.join(QStringLiteral(", "))}),
                                false));
    }
    return block;
}

FlowBlock DayReportBuilder::timesTable() {
    const qreal w[] = {70, 150};
    // The two duration columns share equally what the 220 of the first two leave over.
    const qreal rest = (kWidth - w[0] - w[1]) / 2;
    const auto columns = [&](const QStringList& t) {
        return QList<Column>{{w[0], t[0]}, {w[1], t[1]}, {rest, t[2]}, {rest, t[3]}};
    };
    FlowBlock block;
    block.spaceBefore = 4;
    block.header.append(row(columns({QStringLiteral("Nr."), QStringLiteral("Stichwort"),
                                     QStringLiteral("Alarm bis erstes Fahrzeug Status 3"),
                                     QStringLiteral("Alarm bis erstes Fahrzeug Status 4")}),
                            true));
    // Every incident gets a row, also one without an alarm, whose two durations then print as
    // dashes.
    for (const auto& i : m_c.incidents)
        block.slices.append(
            row(columns({i.number, i.keyword, DayReportText::optionalDuration(i.secondsToStatus3),
                         DayReportText::optionalDuration(i.secondsToStatus4)}),
                false));
    return block;
}

// Per incident, every moment a unit was past an expected time.
FlowBlock DayReportBuilder::overdueTable() {
    const qreal w[] = {70, 70, 150};
    const auto columns = [&](const QStringList& t) {
        return QList<Column>{{w[0], t[0]}, {w[1], t[1]}, {w[2], t[2]}, {kWidth - w[0] - w[1] - w[2], t[3]}};
    };
    FlowBlock block;
    block.spaceBefore = 4;
    block.header.append(row(columns({QStringLiteral("Nr."), QStringLiteral("Uhrzeit"),
                                     QStringLiteral("Fahrzeug"), QStringLiteral("Überfällig")}),
                            true));
    // One row per mark, so an incident with three marks repeats its number three times and one
    // without marks adds nothing. With no marks at all only the header would remain, which is why
    // build() shows a note instead.
    for (const auto& i : m_c.incidents)
        for (const auto& o : i.overdue)
            block.slices.append(
                row(columns({i.number, o.at.toString(QStringLiteral("HH:mm:ss")), o.unit, o.text}), false));
    return block;
}

// Called once per incident with log lines; build() puts the incident's heading in front of it.
FlowBlock DayReportBuilder::logTable(const DayReportContent::IncidentRow& incident) {
    constexpr qreal kTimeWidth = 70;
    const auto columns = [&](const QString& a, const QString& b) {
        return QList<Column>{{kTimeWidth, a}, {kWidth - kTimeWidth, b}};
    };
    FlowBlock block;
    block.spaceBefore = 4;
    block.header.append(
        row(columns(QStringLiteral("Uhrzeit"), QStringLiteral("Meldung / Ereignis")), true, kLogPadding));
    for (const auto& line : incident.log)
        block.slices.append(row(columns(line.timestamp.toString(QStringLiteral("HH:mm:ss")), line.message),
                                false, kLogPadding));
    return block;
}

// A plain sentence standing where a table would otherwise be empty.
FlowBlock DayReportBuilder::note(const QString& text) {
    FlowBlock block;
    block.spaceBefore = 4;
    // 16 less than the full width leaves 8 on each side, matching the offset used when drawing.
    const TextBlock t = m_canvas.layoutText(text, m_f.regular(9), kWidth - 16);
    // The lambda runs when the page is painted, long after this method has returned, so it holds
    // the laid-out text by value. The height adds 8 above and 8 below.
    block.slices.append(
        {t.height() + 16, [t](PdfCanvas& c, QPointF at) { c.drawText(t, at + QPointF(8, 8), kGrey61); }});
    return block;
}

// Blocks are added in reading order, and all of them must be in the flow before it is paginated.
QByteArray DayReportBuilder::build() {
    const qreal head = DocumentParts::pageHeadHeight(m_canvas, m_f);
    // Pages count from 0. The first one starts at the top because its large head is part of the
    // flow; later pages leave room for the running head painted below. The foot's height is taken
    // off every page.
    PageFlow flow(
        kLeft, kWidth, [head](int page) { return kTop + (page > 0 ? head : 0); },
        kBottom - DocumentParts::pageFootHeight(m_canvas, m_f));
    flow.add(DocumentParts::headRow(
        m_canvas, m_f,
        {m_c.orgName, m_c.headerTitle, QStringLiteral("TAGESBERICHT"), QStringLiteral("Datum: ") + dateText(),
         QStringLiteral("Erstellt am: ") + DocumentText::dateTimeText(m_c.createdAt)}));
    flow.add(DocumentParts::rule(10, 1.5));
    flow.add(heading(QStringLiteral("1. ÜBERSICHT DES TAGES"), 11, 10));
    flow.add(counts());

    flow.add(heading(QStringLiteral("2. EINSÄTZE DES TAGES"), 11, 14));
    // On a day without incidents the note ends the report, and sections 3 and 4 are left out with
    // their headings.
    if (m_c.incidents.isEmpty()) {
        flow.add(note(QStringLiteral("An diesem Tag wurden keine Einsätze geführt.")));
    } else {
        flow.add(incidentTable());
        flow.add(heading(QStringLiteral("3. ZEITEN VOM ALARM BIS STATUS 3 UND 4"), 11, 14));
        flow.add(timesTable());
        const bool anyOverdue = std::any_of(m_c.incidents.begin(), m_c.incidents.end(),
                                            [](const auto& i) { return !i.overdue.isEmpty(); });
        flow.add(heading(QStringLiteral("Überfällige Fahrzeuge"), 10, 10));
        flow.add(anyOverdue ? overdueTable()
                            : note(QStringLiteral("Kein Fahrzeug war über eine erwartete Zeit hinaus.")));
        flow.add(heading(QStringLiteral("4. EINSATZTAGEBÜCHER"), 11, 14));
        for (const auto& incident : m_c.incidents) {
            flow.add(
                heading(QStringLiteral("Einsatz %1 - %2").arg(incident.number, incident.keyword), 10, 10));
            flow.add(incident.log.isEmpty() ? note(QStringLiteral("Keine Protokolleinträge an diesem Tag."))
                                            : logTable(incident));
        }
    }

    // Splitting comes before any painting, since head and foot of each page need the total number
    // of pages.
    const int pages = flow.paginate();
    for (int page = 0; page < pages; ++page) {
        // The canvas already begins with a page, so a new one is started only from the second on.
        // It has to come before the head, or the head would land on the previous page.
        if (page > 0) {
            m_canvas.newPage();
            DocumentParts::paintPageHead(m_canvas, m_f, QStringLiteral("TAGESBERICHT: ") + dateText(), page,
                                         pages);
        }
        flow.paintPage(m_canvas, page);
        DocumentParts::paintPageFoot(m_canvas, m_f, m_c.versionText, page, pages);
    }
    // Closes the document and yields its bytes, so nothing can be painted afterwards.
    return m_canvas.finish();
}

// A field is quoted when it holds the separator, a quote or a line break.
// A leading = + - @ would make a spreadsheet read the text as a formula: an
// apostrophe in front keeps it text.
QString csvField(const QString& value) {
    // The apostrophe goes in first so that it ends up inside the quotes: =A1;B becomes "'=A1;B".
    // The same applies to harmless texts such as +49, and to a leading tab or carriage return.
    QString text = value;
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer ones are added, otherwise those would be
        // doubled too: a"b becomes "a""b".
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

namespace DayReportDocument {

QByteArray renderPdf(const DayReportContent& content, const DocumentFonts& fonts) {
    return DayReportBuilder(content, fonts).build();
}

QByteArray renderCsv(const DayReportContent& content) {
    QString text;
    // Every line, the column titles included, passes through csvField, so no caller has to quote
    // anything itself.
    const auto line = [&](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << csvField(f);
        text += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    line({QStringLiteral("Zeit"), QStringLiteral("Einsatz-Nr"), QStringLiteral("Einheit"),
          QStringLiteral("Art"), QStringLiteral("Text")});
    // The events are already in time order. The five fields must keep the order of the titles
    // above.
    for (const auto& e : content.events)
        line({e.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), e.incidentNumber, e.unit, e.kind,
              e.text});
    // Spreadsheet programs use the mark to recognise UTF-8; without it umlauts may show up
    // garbled.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The ISO date makes names sort by day, and the same day always gives the same name, so a new
// report lands on the old one.
QString fileName(QDate day, const QString& extension) {
    return QStringLiteral("Tagesbericht_") + day.toString(Qt::ISODate) + QLatin1Char('.') + extension;
}

} // namespace DayReportDocument

} // namespace talvorn
