// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/unit_board.h"

#include "core/platform/clock.h"
#include "ui/alarm_monitor/alarm_monitor_format.h"
#include "ui/theme/palette.h"
#include "ui/widgets/material_icon.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace talvorn {

namespace {
// Paints units as a grid of cards whose fixed content is cached in one pixmap per card, while the
// parts that change by themselves are drawn live on top: the second line, the overdue frame and
// the blinking phone icon. setUnits() compares new contents with old ones by index and drops the
// pixmaps that no longer match; tick() and setBlinkOpacity() request repaints of smaller areas.
// m_cards, m_pixmaps, m_levels and m_lines run parallel by index, so setUnits() replaces them
// together. cardRect() is the shared source of positions for painting and for repaint requests.
constexpr qreal kStripe = 8;
constexpr qreal kRadius = 10;
} // namespace

// Fonts and distances for one card height, measured in one place so that fitting, painting and
// repaint areas agree. They scale with the height in relation to 160: 200 gives 1.25 and a call
// sign of 38 pixels, while 80 would give 0.5 and is held at 0.6, which means 18.
struct UnitBoard::Metrics {
    QFont callsign;
    QFont second;
    QFont box;
    QFont status;
    qreal inset; // left edge of the text column
    qreal top;
    qreal right;
    qreal bottom;
    qreal callsignHeight;
    qreal secondHeight;
    qreal boxHeight;

    explicit Metrics(const QFont& base, qreal cardHeight) {
        const qreal s = std::clamp(cardHeight / 160.0, 0.6, 1.3);
        callsign = base;
        callsign.setPixelSize(qRound(30 * s));
        callsign.setBold(true);
        second = base;
        second.setPixelSize(qRound(17 * s));
        box = base;
        box.setPixelSize(qRound(15 * s));
        box.setBold(true);
        status = base;
        status.setPixelSize(qRound(16 * s));
        status.setBold(true);
        inset = kStripe + qRound(14 * s);
        top = qRound(10 * s);
        right = qRound(14 * s);
        bottom = qRound(10 * s);
        callsignHeight = QFontMetricsF(callsign).height();
        secondHeight = QFontMetricsF(second).height();
        boxHeight = QFontMetricsF(box).height() + qRound(8 * s);
    }
};

UnitBoard::UnitBoard(Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock) {
    // Promises Qt that every exposed pixel gets painted; paintEvent() keeps this by filling the
    // dirty area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Fahrzeugübersicht"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// Cards are compared by position, not by unit: with unchanged A, B, C on the board, a D at the end
// keeps three pixmaps, but an X at the front shifts the rest and has them all drawn anew. Missing
// pixmaps are not rendered here but by the next paint that needs them.
void UnitBoard::setUnits(const QList<Unit>& sortedUnits, const QHash<QString, Incident>& incidentsById) {
    QList<UnitCardContent> cards;
    cards.reserve(sortedUnits.size());
    for (const Unit& u : sortedUnits)
        cards.append(UnitCardContent::of(u, incidentsById, m_rule));

    // Keep the pixmap of every card whose content stayed the same at the same place.
    QList<QPixmap> pixmaps(cards.size());
    const bool sameCount = cards.size() == m_cards.size();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (i < m_cards.size() && cards[i] == m_cards[i]) {
            pixmaps[i] = m_pixmaps[i];
            continue;
        }
        if (isVisible())
            update(cardRect(static_cast<int>(i)).toAlignedRect());
    }
    const bool anyChanged = !sameCount || cards != m_cards;
    m_cards = std::move(cards);
    m_pixmaps = std::move(pixmaps);
    const QDateTime now = m_clock.now();
    QList<OverdueRule::Level> levels;
    levels.reserve(m_cards.size());
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        levels.append(m_cards[i].level(now));
        // m_levels still holds the former levels here. A level can change through time alone, with
        // equal content, so it needs its own comparison.
        if (isVisible() && (i >= m_levels.size() || m_levels[i] != levels[i]))
            update(cardRect(static_cast<int>(i)).toAlignedRect());
    }
    m_levels = std::move(levels);
    m_lines.clear();
    for (const UnitCardContent& c : std::as_const(m_cards))
        m_lines.append(c.secondLine(now));
    m_speechRequests = static_cast<int>(std::count_if(
        m_cards.cbegin(), m_cards.cend(), [](const UnitCardContent& c) { return c.requestsSpeech; }));
    // A different count can change the number of rows, and places given up by removed cards have
    // to be cleared to the page colour, hence the full repaint.
    if (!sameCount) {
        updateGeometry();
        update();
    }
    if (anyChanged)
        updateAccessibleText();
}

void UnitBoard::updateAccessibleText() {
    QStringList lines;
    lines.reserve(m_cards.size());
    const QDateTime now = m_clock.now();
    for (const UnitCardContent& c : std::as_const(m_cards)) {
        const auto late = OverdueRule::worstOf(c.watches, now);
        lines.append(c.callsign + QStringLiteral(": ") + c.statusLine +
                     (c.incidentBox ? QStringLiteral(" (") + *c.incidentBox + QLatin1Char(')') : QString()) +
                     (late ? QStringLiteral(", ") + OverdueRule::markText(late->kind) : QString()));
    }
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

// Rounding the column count up makes the cards shrink to fill the row. If kMaxCardWidth + kSpacing
// were 300, a usable width of 1000 would give ceil(3.33) = 4 columns. The lower bounds of 1 keep
// the divisions valid for a widget narrower than its padding.
UnitBoard::Grid UnitBoard::gridFor(int width) const {
    Grid g;
    const qreal usable = std::max<qreal>(1, width - 2 * kPadding);
    g.columns = std::max(1, static_cast<int>(std::ceil(usable / (kMaxCardWidth + kSpacing))));
    g.cardWidth = (usable - kSpacing * (g.columns - 1)) / g.columns;
    g.cardHeight = g.cardWidth / kAspect;
    return g;
}

// Works from the width and the index, not from m_cards, so setUnits() may call it before the cards
// are replaced. In four columns, index 6 lands in row 1, column 2.
QRectF UnitBoard::cardRect(int index) const {
    const Grid g = gridFor(width());
    const int row = index / g.columns;
    const int col = index % g.columns;
    // Whole pixels, so the cached pixmaps land crisp.
    const qreal x = std::round(kPadding + col * (g.cardWidth + kSpacing));
    const qreal y = std::round(kPadding + row * (g.cardHeight + kSpacing));
    return QRectF(x, y, std::floor(g.cardWidth), std::floor(g.cardHeight));
}

int UnitBoard::heightForWidth(int width) const {
    if (m_cards.isEmpty())
        return 0;
    const Grid g = gridFor(width);
    const int rows = static_cast<int>((m_cards.size() + g.columns - 1) / g.columns);
    return static_cast<int>(std::ceil(2 * kPadding + rows * g.cardHeight + (rows - 1) * kSpacing));
}

QSize UnitBoard::sizeHint() const {
    const int w = width() > 0 ? width() : 1280;
    return {w, heightForWidth(w)};
}

TextFit::Result UnitBoard::callsignFit(int index) const {
    if (index < 0 || index >= m_cards.size())
        return {};
    return callsignFit(m_cards[index], cardRect(index));
}

// The result depends on the card's size, not its place, so it is the same for a card on the widget
// and for one drawn at the origin of its pixmap. A phone icon takes its width plus 6 pixels from
// the line. The height limit of 1.5 lines means that two lines fit only at a reduced size.
TextFit::Result UnitBoard::callsignFit(const UnitCardContent& c, const QRectF& card) const {
    const Metrics m(font(), card.height());
    const qreal textWidth = card.width() - m.inset - m.right;
    const qreal width = c.requestsSpeech ? textWidth - phoneRect(card).width() - 6 : textWidth;
    const int px = m.callsign.pixelSize();
    // Smaller first, then on two lines in the room the card has to spare.
    return TextFit::fit(c.callsign, m.callsign, px, qRound(px * 0.6), 2, width, m.callsignHeight * 1.5);
}

// Below the call sign, which may take two lines.
static qreal callsignBlock(const TextFit::Result& fit, qreal oneLine) {
    // A call sign that was merely made smaller keeps the full line height, so the second line sits
    // equally high on all one-line cards.
    if (fit.lines.size() < 2)
        return oneLine;
    return std::max(oneLine, fit.lines.size() * QFontMetricsF(fit.font()).lineSpacing());
}

// Fits the call sign again to find where its block ends; renderCard() steps over the same block,
// so the live line falls into the gap left for it.
QRectF UnitBoard::secondLineRect(const QRectF& card, const UnitCardContent& content) const {
    const Metrics m(font(), card.height());
    const qreal block = callsignBlock(callsignFit(content, card), m.callsignHeight);
    return QRectF(card.left() + m.inset, card.top() + m.top + block, card.width() - m.inset - m.right,
                  m.secondHeight);
}

QRectF UnitBoard::phoneRect(const QRectF& card) const {
    const qreal size = std::round(card.height() * 0.2);
    return QRectF(card.right() - size - 10, card.top() + 10, size, size);
}

// Compares each card's level and second line with the ones last recorded. A new level also changes
// the frame at the card's edge, so it repaints the whole card; a new text repaints its own line.
void UnitBoard::tick() {
    const QDateTime now = m_clock.now();
    bool marksChanged = false;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const QRectF card = cardRect(static_cast<int>(i));
        const OverdueRule::Level level = m_cards[i].level(now);
        const QString line = m_cards[i].secondLine(now);
        if (i < m_levels.size() && m_levels[i] != level) {
            m_levels[i] = level;
            marksChanged = true;
            updateUncovered(card.toAlignedRect());
        } else if (i >= m_lines.size() || m_lines[i] != line) {
            // Ages change by the minute: most cards need no repaint on a tick.
            updateUncovered(secondLineRect(card, m_cards[i]).toAlignedRect());
        }
        if (i < m_lines.size())
            m_lines[i] = line;
    }
    if (marksChanged)
        updateAccessibleText();
}

// Drops a request only if a single covered rectangle contains all of it. A partly covered area, or
// one hidden by two rectangles together, is still repainted.
void UnitBoard::updateUncovered(const QRect& rect) {
    for (const QRect& c : std::as_const(m_covered))
        if (c.contains(rect))
            return;
    update(rect);
}

void UnitBoard::setBlinkOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_blink))
        return;
    m_blink = opacity;
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].requestsSpeech)
            updateUncovered(phoneRect(cardRect(static_cast<int>(i))).toAlignedRect());
}

void UnitBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Card sizes follow the width; the pixmaps are redrawn at the new size when painted.
}

// Renders on demand: after setUnits() dropped the pixmap, after a resize, or on a screen with
// another pixel ratio. The reference points into m_pixmaps and is good until that list is
// replaced.
const QPixmap& UnitBoard::cardPixmap(int index, const QSize& size) {
    QPixmap& pm = m_pixmaps[index];
    const qreal dpr = devicePixelRatioF();
    if (pm.isNull() || pm.deviceIndependentSize().toSize() != size ||
        !qFuzzyCompare(pm.devicePixelRatio(), dpr)) {
        pm = QPixmap((QSizeF(size) * dpr).toSize());
        pm.setDevicePixelRatio(dpr);
        pm.fill(Palette::monitorPage);
        QPainter p(&pm);
        renderCard(p, m_cards[index], QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pm;
}

// Nothing here may depend on the time, the overdue level or the blink, because the picture is kept
// until content, size or pixel ratio changes.
void UnitBoard::renderCard(QPainter& p, const UnitCardContent& c, const QRectF& r) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(shape, Palette::monitorCard);
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(r.left(), r.top(), kStripe, r.height()), c.accent);
    p.restore();
    p.setPen(QPen(Palette::monitorCardBorder, 1));
    p.drawPath(shape);

    const Metrics m(font(), r.height());
    const qreal textWidth = r.width() - m.inset - m.right;
    qreal y = r.top() + m.top;

    const TextFit::Result fit = callsignFit(c, r);
    const QFont callsignFont = fit.font();
    p.setFont(callsignFont);
    p.setPen(Qt::white);
    const qreal block = callsignBlock(fit, m.callsignHeight);
    const qreal lineHeight = block / static_cast<qreal>(std::max<qsizetype>(1, fit.lines.size()));
    for (qsizetype i = 0; i < fit.lines.size(); ++i)
        p.drawText(QRectF(r.left() + m.inset, y + i * lineHeight, std::max(textWidth, fit.width), lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, fit.lines[i]);
    y += block;

    // The second line runs with the time: drawn live over the pixmap.
    y += m.secondHeight + 4;

    if (c.incidentBox) {
        const QFontMetricsF fm(m.box);
        const qreal iconSize = fm.height();
        const qreal pad = 6;
        // Three pads: before the icon, between icon and text, and after the text. With a text
        // width of 260 and an icon of 18, 224 remain for the text, and a text of 100 makes the box
        // 136 wide.
        const qreal maxText = textWidth - iconSize - 3 * pad;
        const QString text = fm.elidedText(*c.incidentBox, Qt::ElideRight, maxText);
        const QRectF box(r.left() + m.inset, y,
                         std::min(textWidth, fm.horizontalAdvance(text) + iconSize + 3 * pad), m.boxHeight);
        QPainterPath boxPath;
        boxPath.addRoundedRect(box, 5, 5);
        p.fillPath(boxPath, QColor::fromRgba(0x33F1C40F));
        p.setPen(QPen(QColor::fromRgba(0x99F1C40F), 1));
        p.drawPath(boxPath);
        p.setFont(MaterialIcon::font(qRound(iconSize)));
        p.setPen(Palette::monitorIncident);
        p.drawText(QRectF(box.left() + pad, box.top(), iconSize, box.height()), Qt::AlignCenter,
                   QStringLiteral("location_on"));
        p.setFont(m.box);
        p.drawText(QRectF(box.left() + 2 * pad + iconSize, box.top(), maxText, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    p.setFont(m.status);
    p.setPen(c.statusColor);
    const QFontMetricsF sm(m.status);
    // Anchored to the bottom edge instead of y, so it keeps its place with or without an incident
    // box. It is elided on the left, which keeps the end readable.
    p.drawText(QRectF(r.left() + m.inset, r.bottom() - m.bottom - sm.height(), textWidth, sm.height()),
               Qt::AlignRight | Qt::AlignVCenter, sm.elidedText(c.statusLine, Qt::ElideLeft, textWidth));
}

void UnitBoard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion& dirty = event->region();
    const QRect bounds = event->rect();
    for (const QRect& r : dirty)
        p.fillRect(r, Palette::monitorPage);
    if (m_cards.isEmpty())
        return;

    const Grid g = gridFor(width());
    const qreal rowHeight = g.cardHeight + kSpacing;
    // Limits the loop to rows the dirty bounds touch: with rows 200 high, bounds from 450 to 620
    // below the padding give rows 2 to 3.
    const int firstRow = std::max(0, static_cast<int>((bounds.top() - kPadding) / rowHeight));
    const int lastRow = static_cast<int>((bounds.bottom() - kPadding) / rowHeight);
    const QDateTime now = m_clock.now();
    std::optional<Metrics> metrics;
    auto visible = [&](const QRectF& area) {
        const QRect aligned = area.toAlignedRect();
        if (!dirty.intersects(aligned))
            return false;
        for (const QRect& c : std::as_const(m_covered))
            if (c.contains(aligned))
                return false;
        return true;
    };

    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < g.columns; ++col) {
            const int i = row * g.columns + col;
            // Indices only grow from here, so the first one past the end finishes the paint.
            if (i >= m_cards.size())
                return;
            const QRectF r = cardRect(i);
            if (!visible(r))
                continue;
            p.drawPixmap(r.topLeft(), cardPixmap(i, r.size().toSize()));
            const UnitCardContent& c = m_cards[i];
            const OverdueRule::Level level = c.level(now);
            const QColor mark =
                level == OverdueRule::Level::VeryLate ? Palette::overdueRed : Palette::overdueAmber;
            if (level != OverdueRule::Level::None) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(mark, 3));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), kRadius, kRadius);
                p.restore();
            }
            if (!metrics)
                metrics.emplace(font(), r.height());
            const QRectF line = secondLineRect(r, c);
            if (visible(line)) {
                p.fillRect(line, Palette::monitorCard);
                p.setFont(metrics->second);
                p.setPen(level == OverdueRule::Level::None ? Palette::monitorMuted : mark);
                p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                           QFontMetricsF(metrics->second)
                               .elidedText(c.secondLine(now), Qt::ElideRight, line.width()));
            }
            if (c.requestsSpeech) {
                const QRectF icon = phoneRect(r);
                if (visible(icon)) {
                    p.setOpacity(m_blink);
                    p.setFont(MaterialIcon::font(qRound(icon.height())));
                    p.setPen(color(FmsStatus::Status5RequestSpeak));
                    p.drawText(icon, Qt::AlignCenter, QStringLiteral("contact_phone"));
                    // The painter goes on to the next card, which must not inherit the blink.
                    p.setOpacity(1.0);
                }
            }
        }
    }
}

} // namespace talvorn
