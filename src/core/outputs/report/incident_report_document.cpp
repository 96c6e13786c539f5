// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/report/incident_report_document.h"

#include "core/geo/incident_place.h"
#include "core/outputs/documents/document_parts.h"
#include "core/outputs/documents/document_style.h"
#include "core/outputs/documents/document_text.h"
#include "core/outputs/documents/page_flow.h"
#include "core/outputs/documents/pdf_canvas.h"
#include "core/settings/settings_catalogue.h"

#include <algorithm>

namespace talvorn {

namespace {

using namespace DocumentStyle;
using DocumentParts::Column;
using DocumentParts::textSlice;
using DocumentText::cleanText;

// Column widths of the unit table (shares) and of the log table (points; the
// message takes the rest).
constexpr qreal kUnitColumnShare[3] = {0.35, 0.35, 0.3};
constexpr qreal kLogTimeWidth = 125;
constexpr qreal kLogSenderWidth = 110;
// The log is the longest part of a report: its rows sit a little tighter.
constexpr qreal kLogPadding = 4;

// Turns one report's content into a PDF. Each section method lays out its texts at once and
// returns a FlowBlock, whose slices pair a height with a function that paints at a given point.
// build() adds the blocks in printing order, lets PageFlow split them into pages and only then
// paints. The one canvas serves both for measuring and for painting, and finish() ends it, so a
// builder makes a single document.
class ReportBuilder {
public:
    ReportBuilder(const IncidentReportContent& c, const DocumentFonts& f)
        : m_c(c), m_f(f), m_canvas(QStringLiteral("Einsatzbericht ") + c.incidentNumber) {}

    QByteArray build();

private:
    FlowBlock headRow();
    FlowBlock heading(const QString& text, qreal size, qreal spaceBefore) {
        return DocumentParts::heading(m_canvas, m_f.bold(size), text, spaceBefore);
    }
    FlowBlock incidentData();
    FlowSlice tableRow(const QList<Column>& cells, const QFont& font, const QColor& lines, bool header,
                       qreal padding = kCellPadding) {
        return DocumentParts::tableRow(m_canvas, cells, font, lines, header, padding);
    }
    FlowBlock unitTable();
    FlowBlock logTable();
    FlowBlock emptyLog();
    FlowBlock notesBox();
    FlowBlock signatures();

    // Held by reference: content and fonts must outlive the builder. render() ensures this by
    // creating and using the builder within one expression.
    const IncidentReportContent& m_c;
    const DocumentFonts& m_f;
    PdfCanvas m_canvas;
};

FlowBlock ReportBuilder::headRow() {
    return DocumentParts::headRow(
        m_canvas, m_f,
        {m_c.orgName, m_c.headerTitle, QStringLiteral("OFFIZIELLER EINSATZBERICHT"),
         QStringLiteral("Einsatz-Nr: ") + m_c.incidentNumber,
         QStringLiteral("Erstellt am: ") + DocumentText::dateTimeText(m_c.createdAt)});
}

FlowBlock ReportBuilder::incidentData() {
    FlowBlock block;
    block.spaceBefore = 4;
    block.box = FlowBox{kGreyF5, kGreyBD, 1, 8};
    // The texts sit inside the box, so they are wrapped to the width left after its inset on both
    // sides.
    const qreal width = kWidth - 2 * block.box->inset();

    block.slices.append(textSlice(m_canvas.layoutRuns(
        {{QStringLiteral("Einsatzstichwort: "), m_f.bold(11)}, {m_c.keyword, m_f.regular(11)}}, width)));
    block.slices.append(
        textSlice(m_canvas.layoutRuns({{QStringLiteral("Einsatzort / Adresse: "), m_f.bold(11)},
                                       {m_c.address, m_f.regular(11)}},
                                      width),
                  4));

    // Reporter and channel side by side, 20 pt apart; the reporter gets what it
    // needs up to three fifths of the line.
    const QList<TextRun> reporterRuns = {{QStringLiteral("Melder / Anrufer: "), m_f.bold(10)},
                                         {m_c.reporter, m_f.regular(10)}};
    // The layout at a huge width measures the reporter on one line, and the extra point gives
    // slack against wrapping. With a width of 500, a reporter 120 wide gets 121 and leaves the
    // channel 500 - 121 - 20 = 359. One 400 wide is held to 480 * 0.6 = 288 and wraps, leaving
    // 192.
    const qreal reporterWidth =
        std::min(m_canvas.layoutRuns(reporterRuns, 1.0e5).naturalWidth() + 1, (width - 20) * 0.6);
    const TextBlock reporter = m_canvas.layoutRuns(reporterRuns, reporterWidth);
    const TextBlock channel = m_canvas.layoutRuns(
        {{QStringLiteral("Funkkanal: "), m_f.bold(10)}, {m_c.radioChannel, m_f.regular(10)}},
        width - reporterWidth - 20);
    // Both texts share one slice as high as the taller of them plus the 4 pt gap above. The
    // painter captures by value because it runs from build(), long after this method's locals are
    // gone.
    block.slices.append({4 + std::max(reporter.height(), channel.height()), [=](PdfCanvas& c, QPointF at) {
                             c.drawText(reporter, at + QPointF(0, 4));
                             c.drawText(channel, at + QPointF(reporterWidth + 20, 4));
                         }});

    // Label and text are left out together. The label has a slice of its own, ahead of the lines.
    if (!m_c.remarks.isEmpty()) {
        block.slices.append(textSlice(
            m_canvas.layoutText(QStringLiteral("Lagemeldung / Sachverhalt: "), m_f.bold(10), width), 4));
        // Line by line, so that very long remarks continue on the next page.
        const TextBlock remarks = m_canvas.layoutText(m_c.remarks, m_f.regular(10), width);
        // Each slice keeps its own copy of the laid-out block but draws just line i, so its height
        // must be that line's and not the block's.
        for (int i = 0; i < remarks.lineCount(); ++i)
            block.slices.append({remarks.lineHeight(i),
                                 [remarks, i](PdfCanvas& c, QPointF at) { c.drawLines(remarks, i, 1, at); }});
    }
    return block;
}

FlowBlock ReportBuilder::unitTable() {
    // The shares 0.35, 0.35 and 0.3 add up to 1, so the columns fill kWidth exactly. Header and
    // rows both use this helper, which keeps them aligned.
    auto columns = [](const QString& a, const QString& b, const QString& c) {
        return QList<Column>{{kWidth * kUnitColumnShare[0], a},
                             {kWidth * kUnitColumnShare[1], b},
                             {kWidth * kUnitColumnShare[2], c}};
    };
    FlowBlock block;
    block.spaceBefore = 4;
    block.header.append(tableRow(columns(QStringLiteral("Funkrufname"), QStringLiteral("Fahrzeugtyp"),
                                         QStringLiteral("Status bei Einsatzende")),
                                 m_f.bold(9), kGreyBD, true));
    // UnitRow carries no status: the third column is the same fixed text for every unit. Without
    // units the block has a header and no slices.
    for (const auto& unit : m_c.units)
        block.slices.append(
            tableRow(columns(unit.callsign, unit.vehicleType, QStringLiteral("Einsatz beendet")),
                     m_f.regular(9), kGreyBD, false));
    return block;
}

FlowBlock ReportBuilder::logTable() {
    // The message column gets kWidth - 125 - 110, so a change to either fixed width moves its left
    // edge and keeps the table at full width.
    auto columns = [](const QString& a, const QString& b, const QString& c) {
        return QList<Column>{
            {kLogTimeWidth, a}, {kLogSenderWidth, b}, {kWidth - kLogTimeWidth - kLogSenderWidth, c}};
    };
    FlowBlock block;
    block.spaceBefore = 4;
    block.header.append(
        tableRow(columns(QStringLiteral("Datum & Uhrzeit"), QStringLiteral("Absender / Urheber"),
                         QStringLiteral("Meldung / Ereignis")),
                 m_f.bold(9), kGreyE0, true, kLogPadding));
    // LogRow carries no sender, so the middle column shows the same fixed text in every row. Rows
    // keep the order of the content's log; nothing is sorted here.
    for (const auto& row : m_c.log)
        block.slices.append(tableRow(
            columns(DocumentText::dateTimeText(row.timestamp), QStringLiteral("Leitstelle"), row.message),
            m_f.regular(8.5), kGreyE0, false, kLogPadding));
    return block;
}

// Takes the place of the log table when there are no entries, so that section 3 still has a body
// under its heading.
FlowBlock ReportBuilder::emptyLog() {
    FlowBlock block;
    block.spaceBefore = 4;
    const TextBlock text = m_canvas.layoutText(
        QStringLiteral("Keine gesonderten Protokolleinträge vorhanden."), m_f.regular(9), kWidth - 16);
    // The 8 pt margin on each side appears three times: as 16 off the layout width, as 16 added to
    // the height and as the drawing offset. Change them together.
    block.slices.append({text.height() + 16, [text](PdfCanvas& c, QPointF at) {
                             c.drawText(text, at + QPointF(8, 8), kGrey61);
                         }});
    return block;
}

FlowBlock ReportBuilder::notesBox() {
    FlowBlock block;
    block.spaceBefore = 4;
    block.keepTogether = true;
    const TextBlock hint = m_canvas.layoutText(
        QStringLiteral(
            "Handschriftliche Notizen zur Einsatznachbesprechung (z. B. eingesetztes Material, Schäden, "
            "Besonderheiten)..."),
        m_f.regular(8), kWidth - 2 * 7);
    // The slice height and the drawn frame must both be 70, or the frame would overlap the next
    // block or leave a gap. The hint starts 7 pt inside, which matches the 2 * 7 taken off its
    // width.
    block.slices.append({70, [hint](PdfCanvas& c, QPointF at) {
                             c.strokeInside(QRectF(at, QSizeF(kWidth, 70)), kGreyBD, 1, true);
                             c.drawText(hint, at + QPointF(7, 7), kGrey9E);
                         }});
    return block;
}

// Two signature fields of 200 pt, one at each edge of the text width. The captions are centred
// within the same 200 pt as the lines above them, so that number has to change everywhere at once.
FlowBlock ReportBuilder::signatures() {
    const QString leftCaption = QStringLiteral("Unterschrift Protokollführer / Disponent");
    const QString rightCaption = QStringLiteral("Unterschrift Einsatzleiter / Jugendwart");
    const TextBlock left = m_canvas.layoutText(leftCaption, m_f.bold(8), 200, Qt::AlignHCenter);
    const TextBlock right = m_canvas.layoutText(rightCaption, m_f.bold(8), 200, Qt::AlignHCenter);
    FlowBlock block;
    block.spaceBefore = 24;
    block.keepTogether = true;
    // The line runs at 8, in the middle of a 16 pt strip, and the captions start 2 pt below the
    // strip, at 18. Captions 10 pt high therefore make a slice of 28.
    block.slices.append(
        {16 + 2 + std::max(left.height(), right.height()), [left, right](PdfCanvas& c, QPointF at) {
             const QPointF r = at + QPointF(kWidth - 200, 0);
             c.line(at + QPointF(0, 8), at + QPointF(200, 8), 0.5, Qt::black);
             c.line(r + QPointF(0, 8), r + QPointF(200, 8), 0.5, Qt::black);
             c.drawText(left, at + QPointF(0, 18));
             c.drawText(right, r + QPointF(0, 18));
         }});
    return block;
}

QByteArray ReportBuilder::build() {
    const qreal head = DocumentParts::pageHeadHeight(m_canvas, m_f);
    // Page 0 starts at kTop, since the report's own head row is part of the flow. Later pages
    // start lower by the height of the running head, and every page ends above the foot. These
    // limits must match what the loop below paints.
    PageFlow flow(
        kLeft, kWidth, [head](int page) { return kTop + (page > 0 ? head : 0); },
        kBottom - DocumentParts::pageFootHeight(m_canvas, m_f));
    flow.add(headRow());
    flow.add(DocumentParts::rule(10, 1.5));
    flow.add(heading(QStringLiteral("1. EINSATZDATEN & STICHWORT"), 11, 10));
    flow.add(incidentData());
    flow.add(heading(QStringLiteral("2. DISPONIERTE EINSATZKRÄFTE & FAHRZEUGE"), 11, 14));
    flow.add(unitTable());
    flow.add(heading(QStringLiteral("3. EINSATZTAGEBUCH (ETB) & FUNKPROTOKOLL"), 11, 14));
    flow.add(m_c.log.isEmpty() ? emptyLog() : logTable());
    flow.add(heading(QStringLiteral("4. NACHBEREITUNG / HANDSCHRIFTLICHE ERGÄNZUNGEN"), 10, 16));
    flow.add(notesBox());
    flow.add(signatures());

    // All pages are counted before the first is painted, because the page heads and feet are given
    // the total.
    const int pages = flow.paginate();
    for (int page = 0; page < pages; ++page) {
        // The canvas already stands on its first page, so newPage() is called just for the
        // following ones.
        if (page > 0) {
            m_canvas.newPage();
            DocumentParts::paintPageHead(m_canvas, m_f,
                                         QStringLiteral("EINSATZBERICHT: Einsatz Nr. ") + m_c.incidentNumber +
                                             QStringLiteral(" - ") + m_c.keyword,
                                         page, pages);
        }
        flow.paintPage(m_canvas, page);
        DocumentParts::paintPageFoot(m_canvas, m_f, m_c.versionText, page, pages);
    }
    return m_canvas.finish();
}

} // namespace

// Copies what the report prints out of the model, so that rendering needs neither the settings nor
// the model objects. Texts from the incident, units, protocol and settings pass through
// cleanText() here, once; the painting code uses them as they are.
IncidentReportContent IncidentReportContent::from(const Incident& incident,
                                                  const QList<ProtocolEntry>& protocol,
                                                  const QJsonObject& settings, const QList<Unit>& units,
                                                  const QList<RadioChannel>& channels,
                                                  const QDateTime& createdAt) {
    IncidentReportContent c;
    c.orgName = cleanText(SettingsCatalogue::orgNameForDocuments(settings).toUpper());
    c.headerTitle = cleanText(SettingsCatalogue::headerTitleForDocuments(settings));
    c.incidentNumber = cleanText(incident.incidentNumber);
    c.keyword = cleanText(incident.keyword);
    c.address = cleanText(IncidentPlace::printed(incident));
    c.reporter =
        incident.reporter.isEmpty() ? QStringLiteral("Leitstelle / System") : cleanText(incident.reporter);
    // No channel text for the incident is a normal case and prints as "Standard".
    const auto channel = DocumentText::radioChannelText(incident, channels);
    c.radioChannel = channel ? cleanText(*channel) : QStringLiteral("Standard");
    c.remarks = cleanText(incident.remarks);
    for (const Unit& unit : units)
        c.units.append({cleanText(unit.callsign), cleanText(unit.vehicleType)});
    // Only time and message are taken over; the entry's sender is not part of the content.
    for (const ProtocolEntry& entry : protocol)
        c.log.append({entry.timestamp, cleanText(entry.message)});
    c.versionText = DocumentText::versionText();
    // The time is handed in, not read here, so equal input gives equal content.
    c.createdAt = createdAt;
    return c;
}

namespace IncidentReportDocument {
// Each call has its own builder and canvas, so calls share no state through them.
QByteArray render(const IncidentReportContent& content, const DocumentFonts& fonts) {
    return ReportBuilder(content, fonts).build();
}
} // namespace IncidentReportDocument

} // namespace talvorn
