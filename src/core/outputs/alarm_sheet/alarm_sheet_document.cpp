// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/alarm_sheet/alarm_sheet_document.h"

#include "core/geo/incident_place.h"
#include "core/outputs/documents/document_style.h"
#include "core/outputs/documents/document_text.h"
#include "core/outputs/documents/pdf_canvas.h"
#include "core/settings/settings_catalogue.h"

#include <algorithm>

namespace talvorn {

namespace {

using DocumentText::cleanText;

using namespace DocumentStyle;
// Column shares of the unit table: callsign, vehicle type, status.
constexpr qreal kColumnShare[3] = {0.4, 0.4, 0.2};

// Lines a text may take before it is cut with an ellipsis: whatever was typed,
// the alarm data below keep their place on the page.
constexpr int kOrgLines = 2;
constexpr int kTitleLines = 2;
constexpr int kKeywordLines = 3;
constexpr int kAddressLines = 3;
constexpr int kHalfRowLines = 2; // reporter, radio channel

// The boxes a crew ticks off on paper. bottomRowHeight reserves room for exactly three lines with
// two gaps, so adding or removing a task means changing the numbers there as well.
const QString kTasks[3] = {QStringLiteral("Einsatzstelle absichern"),
                           QStringLiteral("Lage auf Sicht erkunden"),
                           QStringLiteral("Wasserversorgung aufbauen")};

// The answer of fitTable, which measures without drawing. paintTable draws by it and paint uses
// the height to place the row of tasks and notes below the table.
struct TableFit {
    qreal fontSize = 10;
    int shownRows = 0;    // units printed as rows
    bool summary = false; // a last row names the units left out
    // Header, shown rows and, if there is one, the summary row together.
    qreal height = 0;
};

// Draws one page from top to bottom, passing the current y from section to section. The const
// helpers only measure and the paint helpers draw; where the two come in pairs they must use the
// same fonts, widths and gaps, or sections overlap. One painter is good for one call of paint,
// which ends by finishing the canvas.
class SheetPainter {
public:
    SheetPainter(const AlarmSheetContent& c, const DocumentFonts& f)
        : m_c(c), m_f(f), m_canvas(QStringLiteral("Alarmdepesche ") + c.incidentNumber) {}
    SheetPainter(const AlarmSheetContent& c, const DocumentFonts& f, QPagedPaintDevice& device)
        : m_c(c), m_f(f), m_canvas(device) {}

    QByteArray paint();

private:
    qreal paintHead(qreal y);
    // A null fill or border leaves that part out. The content must already be laid out to kWidth
    // minus twice the inset, because the box adapts only its height to the text.
    qreal block(qreal y, const TextBlock& content, qreal inset, const QColor* fill, const QColor* border,
                qreal borderWidth, const QColor& textColor);
    // The three shares add up to 1, so the columns together span exactly the full width that the
    // header fill and the summary row use.
    qreal columnWidth(int column) const { return kWidth * kColumnShare[column]; }
    qreal rowHeight(const QStringList& cells, const QFont& font) const;
    // The cell padding shrinks with the table font: 5 pt at 10 pt, 2 pt at 7 pt.
    static qreal padding(const QFont& font) { return std::max<qreal>(2, 5 - (10 - font.pointSizeF())); }
    TableFit fitTable(qreal available) const;
    void paintTable(qreal y, const TableFit& fit);
    // Must add up the same parts that paintBottomRow draws, since paint fixes the top of this row
    // from the page's bottom edge before anything in it is drawn.
    qreal bottomRowHeight() const;
    void paintBottomRow(qreal y);
    qreal footHeight() const;
    void paintFoot(qreal y);
    TextBlock remarksBlock(qreal maxHeight) const;
    // The text in whole lines no higher than maxHeight, its rest squeezed
    // into the last line with an ellipsis.
    TextBlock cutToHeight(const QString& text, const QFont& font, qreal width, qreal maxHeight,
                          Qt::Alignment align = Qt::AlignLeft) const;
    // The extra half point absorbs rounding in the measured height, so a text of exactly the
    // allowed number of lines is not cut. It is far too little to let one more line in.
    TextBlock cutToLines(const QString& text, const QFont& font, qreal width, int lines) const {
        return cutToHeight(text, font, width, lines * m_canvas.lineHeight(font) + 0.5);
    }

    // Held by reference, so content and fonts must outlive the painter. render and paintOn keep to
    // this by using a temporary painter within a single expression.
    const AlarmSheetContent& m_c;
    const DocumentFonts& m_f;
    PdfCanvas m_canvas;
};

// Two columns that grow independently: organisation, title and heading on the left, number and
// alarm time on the right. Returns the lower end of the taller one, so the rule that follows
// clears both.
qreal SheetPainter::paintHead(qreal y) {
    const QString number = QStringLiteral("Einsatz-Nr: ") + m_c.incidentNumber;
    const QString time =
        QStringLiteral("Alarmzeit: ") + DocumentText::dateTimeText(m_c.alarmTime) + QStringLiteral(" Uhr");
    const qreal natural =
        std::max(m_canvas.textWidth(number, m_f.bold(14)), m_canvas.textWidth(time, m_f.regular(10)));
    // The right column gets its natural width plus one point, so that rounding does not wrap the
    // text, but never more than half the page. A natural width of 150 gives 151, and the left
    // column loses that plus a gap of 12.
    const qreal rightWidth = std::min(natural + 1, kWidth / 2);
    const qreal leftWidth = kWidth - rightWidth - 12;

    const TextBlock org = cutToLines(m_c.orgName, m_f.bold(14), leftWidth, kOrgLines);
    const TextBlock title = cutToLines(m_c.headerTitle, m_f.regular(10), leftWidth, kTitleLines);
    const QString headingText =
        m_c.followUp ? QStringLiteral("NACHALARMIERUNG") : QStringLiteral("ALARMDEPESCHE");
    // Not cut like the two texts above it, because the heading is one of two fixed words and not
    // something typed.
    const TextBlock heading = m_canvas.layoutText(headingText, m_f.bold(22), leftWidth);
    qreal ly = y;
    m_canvas.drawText(org, {kLeft, ly}, kGrey42);
    ly += org.height();
    m_canvas.drawText(title, {kLeft, ly}, kGrey61);
    ly += title.height() + 4;
    m_canvas.drawText(heading, {kLeft, ly});
    ly += heading.height();

    const qreal rx = kLeft + kWidth - rightWidth;
    const TextBlock numberBlock = m_canvas.layoutText(number, m_f.bold(14), rightWidth, Qt::AlignRight);
    const TextBlock timeBlock = m_canvas.layoutText(time, m_f.regular(10), rightWidth, Qt::AlignRight);
    qreal ry = y;
    m_canvas.drawText(numberBlock, {rx, ry});
    ry += numberBlock.height() + 2;
    m_canvas.drawText(timeBlock, {rx, ry});
    ry += timeBlock.height();
    return std::max(ly, ry);
}

// A full-width box; inset is border plus padding. Returns the y below it.
qreal SheetPainter::block(qreal y, const TextBlock& content, qreal inset, const QColor* fill,
                          const QColor* border, qreal borderWidth, const QColor& textColor) {
    // The box follows the text: content 60 high with an inset of 10 gives a box of 80.
    const QRectF box(kLeft, y, kWidth, content.height() + 2 * inset);
    // Fill, then border, then text: each step draws over the one before, so a later fill would
    // hide the words.
    if (fill)
        m_canvas.fillRect(box, *fill);
    if (border)
        m_canvas.strokeInside(box, *border, borderWidth);
    m_canvas.drawText(content, {kLeft + inset, y + inset}, textColor);
    return box.bottom();
}

// The cell that wraps to the most lines sets the height of the whole row. Cells are measured in
// their own column's width less the padding on both sides, just as paintTable lays them out.
qreal SheetPainter::rowHeight(const QStringList& cells, const QFont& font) const {
    qreal h = 0;
    for (int i = 0; i < cells.size(); ++i)
        h = std::max(h, m_canvas.layoutText(cells[i], font, columnWidth(i) - 2 * padding(font)).height());
    return h + 2 * padding(font);
}

const QStringList kHeaderCells = {QStringLiteral("Funkrufname"), QStringLiteral("Fahrzeugtyp"),
                                  QStringLiteral("Status")};

QString summaryText(int leftOut) {
    return QStringLiteral("\u2026 und %1 weitere").arg(leftOut);
}

// Shrinks the table font in half points down to the smallest size; when even
// that does not fit, rows are left out and a last row counts them.
TableFit SheetPainter::fitTable(qreal available) const {
    const int count = static_cast<int>(m_c.units.size());
    // Tries 10, 9.5 and so on down to 7. Halves are exact in floating point, so the smallest size
    // itself is tried too. Every size is measured anew, because a smaller font changes the
    // wrapping and the padding as well.
    for (qreal size = 10; size >= AlarmSheetDocument::kMinUnitFont; size -= 0.5) {
        qreal h = rowHeight(kHeaderCells, m_f.bold(size));
        for (const auto& row : m_c.units) {
            h += rowHeight({row.callsign, row.vehicleType, QStringLiteral("Alarmiert")}, m_f.regular(size));
            // Once over the limit the remaining rows cannot help. The height stays above the
            // limit, so the check after the loop turns this size down.
            if (h > available)
                break;
        }
        if (h <= available)
            return {size, count, false, h};
    }
    // Reached only when not even the smallest font holds every unit, so with units in the list at
    // least one is left out and the summary row is never pointless.
    const qreal size = AlarmSheetDocument::kMinUnitFont;
    TableFit fit{size, 0, true, rowHeight(kHeaderCells, m_f.bold(size))};
    // Measured on the generous side: with the full count, which has at least as many digits as the
    // number finally printed, and in the first column's width, although the row is drawn across
    // the whole table.
    const qreal summary = rowHeight({summaryText(count)}, m_f.boldItalic(size));
    for (const auto& row : m_c.units) {
        const qreal h =
            rowHeight({row.callsign, row.vehicleType, QStringLiteral("Alarmiert")}, m_f.regular(size));
        // The summary's room is set aside before each row is accepted. With 60 available, a header
        // of 14, a summary of 12 and six rows of 11, the third row still fits (14 + 33 + 12 = 59)
        // and the fourth does not: three rows are shown and "… und 3 weitere" follows. Stopping at
        // the first row that does not fit keeps the units in their given order.
        if (fit.height + h + summary > available)
            break;
        fit.height += h;
        ++fit.shownRows;
    }
    fit.height += summary;
    return fit;
}

void SheetPainter::paintTable(qreal y, const TableFit& fit) {
    const QFont headFont = m_f.bold(fit.fontSize);
    const QFont cellFont = m_f.regular(fit.fontSize);
    // Each call moves the captured y down by the row's height, so the calls must come in the order
    // of the rows on paper. The height comes from rowHeight, as in fitTable, which keeps the drawn
    // table in line with the measured one.
    auto paintRow = [&](const QStringList& cells, const QFont& font, bool header) {
        const qreal h = rowHeight(cells, font);
        // The grey goes down before the texts and frames of the same row, which it would otherwise
        // cover.
        if (header)
            m_canvas.fillRect(QRectF(kLeft, y, kWidth, h), kGreyEE);
        qreal x = kLeft;
        for (int i = 0; i < 3; ++i) {
            const qreal w = columnWidth(i);
            if (i < cells.size()) {
                const qreal pad = padding(font);
                const TextBlock text = m_canvas.layoutText(cells[i], font, w - 2 * pad,
                                                           header ? Qt::AlignHCenter : Qt::AlignLeft);
                m_canvas.drawText(text, {x + pad, y + pad});
            }
            m_canvas.frame(QRectF(x, y, w, h), kGreyBD, 0.5);
            x += w;
        }
        y += h;
    };
    paintRow(kHeaderCells, headFont, true);
    for (int i = 0; i < fit.shownRows; ++i)
        paintRow({m_c.units[i].callsign, m_c.units[i].vehicleType, QStringLiteral("Alarmiert")}, cellFont,
                 false);
    if (fit.summary) {
        // One cell across the whole row.
        const QString text = summaryText(static_cast<int>(m_c.units.size()) - fit.shownRows);
        // Bold italic: nobody should miss that the list is incomplete.
        const QFont font = m_f.boldItalic(fit.fontSize);
        const TextBlock block = m_canvas.layoutText(text, font, kWidth - 2 * padding(font));
        const qreal h = block.height() + 2 * padding(font);
        m_canvas.drawText(block, {kLeft + padding(font), y + padding(font)});
        m_canvas.frame(QRectF(kLeft, y, kWidth, h), kGreyBD, 0.5);
    }
}

qreal SheetPainter::bottomRowHeight() const {
    const qreal half = (kWidth - 16) / 2;
    // Never lower than 10, the side of the tick box, so boxes cannot touch when the font's line is
    // smaller.
    const qreal taskLine = std::max<qreal>(10, m_canvas.lineHeight(m_f.regular(9)));
    const qreal left =
        m_canvas.layoutText(QStringLiteral("ERSTE AUFGABEN VOR ORT:"), m_f.bold(9), half).height() + 4 +
        3 * taskLine + 2 * 3;
    const qreal right =
        m_canvas.layoutText(QStringLiteral("HANDSCHRIFTLICHE NOTIZEN:"), m_f.bold(9), half).height() + 4 + 45;
    // With both titles on one line, the notes frame of 45 decides as long as a task line is at
    // most 13 high: a line of 12 makes 3 * 12 + 6 = 42 on the left. Above 13 the tasks need more.
    return std::max(left, right);
}

void SheetPainter::paintBottomRow(qreal y) {
    const qreal half = (kWidth - 16) / 2;
    const TextBlock tasksTitle =
        m_canvas.layoutText(QStringLiteral("ERSTE AUFGABEN VOR ORT:"), m_f.bold(9), half);
    m_canvas.drawText(tasksTitle, {kLeft, y});
    qreal ly = y + tasksTitle.height() + 4;
    const qreal taskLine = std::max<qreal>(10, m_canvas.lineHeight(m_f.regular(9)));
    for (const QString& task : kTasks) {
        const QRectF square(kLeft, ly + (taskLine - 10) / 2, 10, 10);
        m_canvas.strokeInside(square, Qt::black, 1);
        const TextBlock text = m_canvas.layoutText(task, m_f.regular(9), half - 16);
        m_canvas.drawText(text, {kLeft + 16, ly + (taskLine - text.height()) / 2});
        ly += taskLine + 3;
    }

    const qreal rx = kLeft + half + 16;
    const TextBlock notesTitle =
        m_canvas.layoutText(QStringLiteral("HANDSCHRIFTLICHE NOTIZEN:"), m_f.bold(9), half);
    m_canvas.drawText(notesTitle, {rx, y});
    // The 4 and the 45 are the ones counted in bottomRowHeight; change them in both places.
    m_canvas.strokeInside(QRectF(rx, y + notesTitle.height() + 4, half, 45), kGreyBD, 1, true);
}

// Counts on one line per side; paintFoot shortens the callback for that reason.
qreal SheetPainter::footHeight() const {
    return std::max(m_canvas.lineHeight(m_f.bold(9)), m_canvas.lineHeight(m_f.regular(8)));
}

void SheetPainter::paintFoot(qreal y) {
    const QString right =
        QStringLiteral("Generiert mit Talvorn") + m_c.versionText + QStringLiteral(" - Varnholt");
    const qreal rightWidth = std::min(m_canvas.textWidth(right, m_f.regular(8)) + 1, kWidth / 2);
    const qreal leftWidth = kWidth - rightWidth - 12;
    // The callback comes from the settings and may be of any length. It is shortened to one line,
    // as a wrapped one would outgrow the height reserved for the foot.
    const QString left =
        m_canvas.elide(QStringLiteral("Rückruf Leitstelle: ") + m_c.callback, m_f.bold(9), leftWidth);
    const TextBlock leftBlock = m_canvas.layoutText(left, m_f.bold(9), leftWidth);
    const TextBlock rightBlock = m_canvas.layoutText(right, m_f.regular(8), rightWidth, Qt::AlignRight);
    const qreal h = std::max(leftBlock.height(), rightBlock.height());
    m_canvas.drawText(leftBlock, {kLeft, y + (h - leftBlock.height()) / 2});
    m_canvas.drawText(rightBlock, {kLeft + kWidth - rightWidth, y + (h - rightBlock.height()) / 2}, kGrey75);
}

// The remarks, cut to whole lines with an ellipsis when they would push the
// unit table off the page.
TextBlock SheetPainter::remarksBlock(qreal maxHeight) const {
    // 18 is twice the inset of 9 with which paint draws the remarks box.
    return cutToHeight(m_c.remarks, m_f.regular(11), kWidth - 18, maxHeight);
}

// Gives back at least one line, even when maxHeight is lower than that, so a caller must not take
// maxHeight as a guarantee. A text that fits is returned unchanged.
TextBlock SheetPainter::cutToHeight(const QString& text, const QFont& font, qreal width, qreal maxHeight,
                                    Qt::Alignment align) const {
    TextBlock full = m_canvas.layoutText(text, font, width, align);
    if (full.height() <= maxHeight)
        return full;
    int lines = 1;
    // Finds how many whole lines fit. With six lines of 14 and a limit of 50 it stops at 3, since
    // 42 fits and 56 does not; lines one and two are then kept and everything after them is
    // shortened into the third.
    while (lines < full.lineCount() && full.linesHeight(0, lines + 1) <= maxHeight)
        ++lines;
    // Keep lines - 1 whole lines and squeeze the rest into the last one.
    const int keepEnd = lines >= 2 ? full.lineEnd(lines - 2) : 0;
    QString tail = text.mid(keepEnd);
    // Line breaks in the rest would open new lines below the last one allowed, so they become
    // spaces before the text is shortened.
    tail.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return m_canvas.layoutText(text.left(keepEnd) + m_canvas.elide(tail.trimmed(), font, width), font, width,
                               align);
}

// The order matters: the upper sections take the height they need, the bottom row and the foot are
// measured from the page's end, the remarks get what the smallest useful table leaves, and the
// table gets what the remarks really left. Returns the finished canvas's bytes, which paintOn
// ignores.
QByteArray SheetPainter::paint() {
    qreal y = paintHead(kTop);

    y += 12;
    // The rule runs through the middle of a band of 16, with 8 above and 8 below it.
    m_canvas.line({kLeft, y + 8}, {kLeft + kWidth, y + 8}, 2, Qt::black);
    y += 16 + 12;

    const QColor black(Qt::black);
    // 20 is twice the inset of 10 handed to block on the next line.
    const TextBlock keyword = cutToLines(m_c.keyword, m_f.bold(26), kWidth - 20, kKeywordLines);
    y = block(y, keyword, 10, &black, nullptr, 0, Qt::white);

    y += 8;
    {
        // Border plus padding, so the frame does not eat into the space around the text. The box
        // is 23 higher than its label, gap and address together.
        const qreal inset = 1.5 + 10;
        const TextBlock label =
            m_canvas.layoutText(QStringLiteral("EINSATZORT / ADRESSE:"), m_f.bold(9), kWidth - 2 * inset);
        const TextBlock address = cutToLines(m_c.address, m_f.bold(18), kWidth - 2 * inset, kAddressLines);
        const QRectF box(kLeft, y, kWidth, 2 * inset + label.height() + 2 + address.height());
        m_canvas.strokeInside(box, black, 1.5);
        m_canvas.drawText(label, {kLeft + inset, y + inset}, kGrey61);
        m_canvas.drawText(address, {kLeft + inset, y + inset + label.height() + 2});
        y = box.bottom();
    }

    y += 12;
    {
        const qreal inset = 1 + 8;
        // Neither signal text is cut: the functions that build the content fill them only with
        // fixed sentences, so their height is not in the user's hands.
        const TextBlock signal = m_canvas.layoutText(m_c.signalLine, m_f.bold(11), kWidth - 2 * inset);
        const TextBlock explanation =
            m_canvas.layoutText(m_c.signalExplanation, m_f.italic(10), kWidth - 2 * inset);
        const QRectF box(kLeft, y, kWidth, 2 * inset + signal.height() + explanation.height());
        m_canvas.fillRect(box, kGreyEE);
        m_canvas.strokeInside(box, kGreyBD, 1);
        m_canvas.drawText(signal, {kLeft + inset, y + inset});
        m_canvas.drawText(explanation, {kLeft + inset, y + inset + signal.height()});
        y = box.bottom();
    }

    y += 12;
    {
        const qreal half = kWidth / 2;
        // The left column stops 8 short of the middle, so a long reporter does not run up against
        // the radio channel.
        const TextBlock reporterLabel =
            m_canvas.layoutText(QStringLiteral("Melder / Anrufer:"), m_f.bold(10), half - 8);
        const TextBlock reporter = cutToLines(m_c.reporter, m_f.regular(11), half - 8, kHalfRowLines);
        const TextBlock channelLabel = m_canvas.layoutText(QStringLiteral("Funkkanal:"), m_f.bold(10), half);
        const TextBlock channel = cutToLines(m_c.radioChannel, m_f.regular(11), half, kHalfRowLines);
        m_canvas.drawText(reporterLabel, {kLeft, y});
        m_canvas.drawText(reporter, {kLeft, y + reporterLabel.height()});
        m_canvas.drawText(channelLabel, {kLeft + half, y});
        m_canvas.drawText(channel, {kLeft + half, y + channelLabel.height()});
        y += std::max(reporterLabel.height() + reporter.height(), channelLabel.height() + channel.height());
    }

    // From here the page is filled from both ends: the foot and the row of
    // tasks and notes stand at the bottom, the remarks and the unit table take
    // what is left between.
    const qreal footTop = kBottom - footHeight();
    // A band of 16 above the foot; its rule is drawn at half height near the end of paint.
    const qreal footRuleTop = footTop - 16;
    const qreal bottomRowTop = footRuleTop - bottomRowHeight();

    y += 12;
    const TextBlock remarksLabel =
        m_canvas.layoutText(QStringLiteral("Lagemeldung / Sachverhalt:"), m_f.bold(10), kWidth);
    const TextBlock unitsLabel =
        m_canvas.layoutText(QStringLiteral("DISPONIERTE EINSATZKRÄFTE:"), m_f.bold(11), kWidth);
    // Everything between remarks and bottom row that does not vary: the box's insets, 16 to the
    // units label, the label, 4 to the table and 16 below it. These must match the steps taken
    // further down, or the table's reserved room is wrong.
    const qreal fixedBelowRemarks = 2 * 9 + 16 + unitsLabel.height() + 4 + 16;
    // Long remarks give way before the table does: keep room for its header,
    // the first three units and the row counting the rest.
    const qreal smallest = AlarmSheetDocument::kMinUnitFont;
    // Measured at the smallest font, as the table may shrink that far. Two units reserve the
    // header and two rows; eight reserve the header, three rows and the summary row.
    qreal minTable = rowHeight(kHeaderCells, m_f.bold(smallest));
    for (qsizetype i = 0; i < std::min<qsizetype>(3, m_c.units.size()); ++i)
        minTable += rowHeight({m_c.units[i].callsign, m_c.units[i].vehicleType, QStringLiteral("Alarmiert")},
                              m_f.regular(smallest));
    if (m_c.units.size() > 3)
        minTable += rowHeight({summaryText(static_cast<int>(m_c.units.size()))}, m_f.boldItalic(smallest));
    const qreal remarksRoom = bottomRowTop - (y + remarksLabel.height() + 2) - fixedBelowRemarks - minTable;
    // The room can come out tiny or negative when the sections above are long; one line of remarks
    // is kept even then.
    const TextBlock remarks =
        remarksBlock(std::max<qreal>(remarksRoom, m_canvas.lineHeight(m_f.regular(11))));

    m_canvas.drawText(remarksLabel, {kLeft, y});
    y += remarksLabel.height() + 2;
    y = block(y, remarks, 9, nullptr, &kGreyBD, 1, Qt::black);

    y += 16;
    m_canvas.drawText(unitsLabel, {kLeft, y});
    y += unitsLabel.height() + 4;
    // Short remarks leave more than the reserved minimum, which lets the table keep a larger font
    // or show more rows. The 16 is the gap above the bottom row.
    const TableFit fit = fitTable(bottomRowTop - 16 - y);
    paintTable(y, fit);

    // Normally the row stands at its fixed place. If even header and summary are higher than the
    // room given, fitTable returns more than it was offered, and the row moves down instead of
    // being drawn over the table.
    paintBottomRow(std::max(bottomRowTop, y + fit.height + 16));
    m_canvas.line({kLeft, footRuleTop + 8}, {kLeft + kWidth, footRuleTop + 8}, 0.5, kGrey9E);
    paintFoot(footTop);
    return m_canvas.finish();
}

} // namespace

AlarmSheetContent AlarmSheetContent::from(const Incident& incident, const QList<Unit>& units,
                                          const QJsonObject& settings, const QList<RadioChannel>& channels,
                                          const QDateTime& alarmTime) {
    // followUp stays false here; a caller that wants the follow-up heading sets it on the result
    // before painting.
    AlarmSheetContent c;
    c.orgName = cleanText(SettingsCatalogue::orgNameForDocuments(settings).toUpper());
    c.headerTitle = cleanText(SettingsCatalogue::headerTitleForDocuments(settings));
    c.incidentNumber = cleanText(incident.incidentNumber);
    c.keyword = cleanText(incident.keyword.toUpper());
    c.address = cleanText(IncidentPlace::printed(incident));
    c.signalLine = cleanText(AlarmSheetDocument::signalLine(incident.priority));
    c.signalExplanation = cleanText(AlarmSheetDocument::signalExplanation(incident.priority));
    // Missing reporter, radio channel and remarks are replaced by fixed sentences, so a reader
    // sees that nothing was given instead of an empty field.
    c.reporter =
        incident.reporter.isEmpty() ? QStringLiteral("Unbekannt / Leitstelle") : cleanText(incident.reporter);
    const auto channel = DocumentText::radioChannelText(incident, channels);
    c.radioChannel = channel ? cleanText(*channel) : QStringLiteral("Zuweisung durch Leitstelle");
    c.remarks = incident.remarks.isEmpty() ? QStringLiteral("Keine weiteren Bemerkungen hinterlegt.")
                                           : cleanText(incident.remarks);
    // The order is kept, and it matters: when the table runs out of room, the units at the end are
    // the ones left out.
    for (const Unit& unit : units)
        c.units.append({cleanText(unit.callsign), cleanText(unit.vehicleType)});
    c.callback = cleanText(SettingsCatalogue::callbackForSheet(settings));
    c.versionText = DocumentText::versionText();
    c.alarmTime = alarmTime;
    return c;
}

// Only organisation, header line and callback come from the settings; the rest is fixed. No units
// are added, so the table consists of its header alone.
AlarmSheetContent AlarmSheetContent::testPage(const QJsonObject& settings, const QDateTime& printTime) {
    AlarmSheetContent c;
    c.orgName = cleanText(SettingsCatalogue::orgNameForDocuments(settings).toUpper());
    c.headerTitle = cleanText(SettingsCatalogue::headerTitleForDocuments(settings));
    c.incidentNumber = QStringLiteral("TEST");
    c.keyword = QStringLiteral("TESTSEITE - KEIN EINSATZ");
    c.address = QStringLiteral("Keine Einsatzadresse (Testdruck)");
    c.signalLine = QStringLiteral("TESTDRUCK: KEIN ALARM");
    c.signalExplanation =
        QStringLiteral("Nicht ausrücken. Diese Seite prüft nur Drucker und Depeschentexte.");
    c.reporter = QStringLiteral("Leitstelle (Testdruck)");
    c.radioChannel = QStringLiteral("-");
    c.remarks = QStringLiteral("Testseite aus den Einstellungen. Organisation, Kopfzeile und Rückruf-Kontakt "
                               "stehen so auf jeder Alarmdepesche.");
    c.callback = cleanText(SettingsCatalogue::callbackForSheet(settings));
    c.versionText = DocumentText::versionText();
    c.alarmTime = printTime;
    return c;
}

AlarmSheetContent AlarmSheetContent::probePage(const QJsonObject& settings, const QDateTime& printTime) {
    // Starts from the test page and replaces the texts that speak of a test print. What is not set
    // again below, such as the radio channel and the three settings texts, is taken over, so a new
    // field in testPage shows up here too.
    AlarmSheetContent c = testPage(settings, printTime);
    c.incidentNumber = QStringLiteral("PROBEALARM");
    c.keyword = QStringLiteral("PROBEALARM - KEIN EINSATZ");
    c.address = QStringLiteral("Keine Einsatzadresse (Probealarm)");
    c.signalLine = QStringLiteral("PROBEALARM: NICHT AUSRÜCKEN");
    c.signalExplanation =
        QStringLiteral("Die Leitstelle prüft Drucker, Durchsage und Anzeigen der Alarmkette.");
    c.reporter = QStringLiteral("Leitstelle (Alarmkette prüfen)");
    c.remarks =
        QStringLiteral("Probealarm aus \"Alarmkette prüfen\". Kein Einsatz, kein Fahrzeug alarmiert.");
    return c;
}

namespace AlarmSheetDocument {

QString signalLine(IncidentPriority priority) {
    // Without a default branch, compilers can warn when a new priority is not handled. Low, and
    // any value outside the list, ends at the text without special rights.
    switch (priority) {
    case IncidentPriority::High:
        return QStringLiteral("SONDERSIGNAL: JA (Sonder- und Wegerecht §35/38 StVO)");
    case IncidentPriority::Medium:
        return QStringLiteral("SONDERSIGNAL: EINGESCHRÄNKT (Sonderrecht §35 StVO)");
    case IncidentPriority::Low:
        break;
    }
    return QStringLiteral("SONDERSIGNAL: NEIN (Dienstfahrt nach StVO)");
}

QString signalExplanation(IncidentPriority priority) {
    // Printed directly below signalLine's text, so both switches must treat each priority alike.
    switch (priority) {
    case IncidentPriority::High:
        return QStringLiteral("Eilbedürftiger Einsatz - Anfahrt mit Blaulicht & Martinshorn");
    case IncidentPriority::Medium:
        return QStringLiteral("Einsatzanfahrt - Blaulicht nur zur Absicherung");
    case IncidentPriority::Low:
        break;
    }
    return QStringLiteral("Keine Sonderrechte - Normale Anfahrt im Straßenverkehr");
}

QByteArray render(const AlarmSheetContent& content, const DocumentFonts& fonts) {
    return SheetPainter(content, fonts).paint();
}

void paintOn(const AlarmSheetContent& content, const DocumentFonts& fonts, QPagedPaintDevice& device) {
    // The page goes straight to the device, which must stay valid for the whole call; the bytes
    // paint returns are not needed here.
    SheetPainter(content, fonts, device).paint();
}

} // namespace AlarmSheetDocument
} // namespace talvorn
