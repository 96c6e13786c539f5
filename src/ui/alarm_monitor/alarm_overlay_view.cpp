// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/alarm_overlay_view.h"
#include "core/geo/incident_place.h"

#include "ui/alarm_monitor/alarm_monitor_format.h"
#include "ui/alarm_monitor/alarm_overlay_manager.h"
#include "ui/theme/palette.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace talvorn {

namespace {
// Draws the alarm layer in two parts: card bodies rendered into pixmaps and kept, and a glow
// painted afresh around them. refresh() copies the manager's cards into m_cards and goes through
// relayout(), which gives each a rectangle, to renderCard(), which works out tiles and scroll
// range and redraws the pixmap when its content key has changed. setPulse() invalidates the rings
// from ringRegion(), so an animation frame in paintEvent() reuses the bodies. wheelEvent() moves
// one card's scroll offset and renders that card again. The geometry in glowReach(), ringRegion()
// and paintGlow() has to agree, or stale glow edges stay on screen.
const QString kAlarmTitle = QStringLiteral("EINSATZALARM");
const QString kKeywordLabel = QStringLiteral("STICHWORT: ");
const QString kAddressLabel = QStringLiteral("ADRESSE: ");
const QString kUnitsLabel = QStringLiteral("ALARMIERTE EINHEITEN:");
const QString kNewBadge = QStringLiteral("NEU");

constexpr qreal kCardRadius = 16;
constexpr qreal kBorder = 3;
constexpr int kTilesPerRow = 3;

// Turns a blur radius into the standard deviation of the glow's Gaussian: the pulse limits 4 and
// 24 give about 2.8 and 14.4 pixels. The added 0.5 keeps the result above zero, so falloff() has a
// valid divisor even for a blur of 0.
qreal sigmaFor(qreal blur) {
    return blur * 0.57735 + 0.5;
}

// Share of the glow colour at distance d outside the glow's edge (Gaussian falloff).
qreal falloff(qreal d, qreal sigma) {
    // At the edge itself (d = 0) this is 0.5, two sigma outside it is about 0.023, and for a
    // negative d, inside the edge, it climbs towards 1.
    return 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
}

QFont sized(const QFont& base, qreal px, bool bold) {
    QFont f = base;
    f.setPixelSize(std::max(8, qRound(px)));
    f.setBold(bold);
    return f;
}

// Lays text into at most maxLines lines of the given width; the last one elided.
QStringList wrapLines(const QString& text, const QFont& font, qreal width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes the whole rest of the text, not just what the layout would
        // put there, so the ellipsis shows that something was cut; a rest that fits comes back
        // unchanged. maxLines has to be at least 1: with 0 this test never matches and the number
        // of lines is unlimited.
        if (lines.size() == maxLines - 1) {
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
} // namespace

// The manager is held by reference and has to outlive the view. The view starts hidden, and
// refresh() shows it once there is a card.
AlarmOverlayView::AlarmOverlayView(AlarmOverlayManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager) {
    setAccessibleName(kAlarmTitle);
    hide();
}

// Splits the area by card count; an empty area or a count of zero or less gives no rectangles.
// With 1000 x 800 and three cards, w is 492 and h is 392, so the third card (i = 2) starts at the
// left edge, 408 below the top, and the fourth place stays free. Counts above kMaxCards are cut to
// it.
QList<QRectF> AlarmOverlayView::layoutCards(int count, const QRectF& area) {
    QList<QRectF> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    if (count == 1) {
        const qreal w = std::min<qreal>(900, area.width());
        rects.append(QRectF(area.center().x() - w / 2, area.top(), w, area.height()));
    } else if (count == 2) {
        const qreal w = (area.width() - 20) / 2;
        rects.append(QRectF(area.left(), area.top(), w, area.height()));
        rects.append(QRectF(area.left() + w + 20, area.top(), w, area.height()));
    } else {
        const qreal w = (area.width() - 16) / 2;
        const qreal h = (area.height() - 16) / 2;
        for (int i = 0; i < std::min(count, AlarmOverlayManager::kMaxCards); ++i)
            rects.append(QRectF(area.left() + (i % 2) * (w + 16), area.top() + (i / 2) * (h + 16), w, h));
    }
    // Whole pixels keep the cached card bodies crisp.
    for (QRectF& r : rects)
        r = QRectF(std::round(r.left()), std::round(r.top()), std::floor(r.width()), std::floor(r.height()));
    return rects;
}

// Beyond two sigma less than 3 % of the glow colour is left: not worth painting.
qreal AlarmOverlayView::glowReach(qreal blurRadius) {
    return blurRadius / 3 + 2 * sigmaFor(blurRadius);
}

// Rebuilds the list instead of patching it, so order and membership come straight from the
// manager. What is worth keeping is matched by incident id; rectangle, tile area and call sign
// fits are worked out again by relayout().
void AlarmOverlayView::refresh() {
    const QList<Incident> incidents = m_manager.cardIncidents();
    QList<Card> cards;
    cards.reserve(incidents.size());
    for (const Incident& incident : incidents) {
        Card c;
        c.incident = incident;
        c.units = m_manager.unitsOf(incident.id);
        c.newUnitIds = m_manager.newUnitIds(incident.id);
        // A card that stays keeps its body and scroll position.
        for (const Card& old : std::as_const(m_cards))
            if (old.incident.id == incident.id) {
                // The old key travels with the old pixmap: renderCard() compares it with the new
                // content and redraws on a difference, so a changed unit list can't leave an
                // outdated picture.
                c.pixmap = old.pixmap;
                c.contentKey = old.contentKey;
                c.scroll = old.scroll;
            }
        cards.append(std::move(c));
    }
    m_cards = std::move(cards);
    relayout();
    setVisible(!m_cards.isEmpty());
    if (!m_cards.isEmpty())
        raise();
    update();
    updateAccessibleText();
}

// The cards are painted, not built from child widgets, so this description is what assistive
// technology can read: one line per card with title, keyword, address and call signs, in the form
// "EINSATZALARM: keyword, address, unit 1 (NEU), unit 2".
void AlarmOverlayView::updateAccessibleText() {
    QStringList lines;
    for (const Card& c : std::as_const(m_cards)) {
        QStringList callsigns;
        for (const Unit& u : c.units)
            callsigns.append(c.newUnitIds.contains(u.id)
                                 ? u.callsign + QStringLiteral(" (") + kNewBadge + QLatin1Char(')')
                                 : u.callsign);
        lines.append(kAlarmTitle + QStringLiteral(": ") + c.incident.keyword + QStringLiteral(", ") +
                     IncidentPlace::printed(c.incident) + QStringLiteral(", ") +
                     callsigns.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

// Each card goes through renderCard() even if its rectangle is unchanged, since that call also
// refreshes the tile area, fits and scroll range. value(i) yields an empty rectangle when
// layoutCards() returned none for lack of room, and renderCard() then drops the pixmap.
void AlarmOverlayView::relayout() {
    const QList<QRectF> rects = layoutCards(static_cast<int>(m_cards.size()),
                                            QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin));
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        m_cards[i].rect = rects.value(i);
        renderCard(m_cards[i]);
    }
}

void AlarmOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

QList<QRectF> AlarmOverlayView::cardRects() const {
    QList<QRectF> rects;
    for (const Card& c : m_cards)
        rects.append(c.rect);
    return rects;
}

QStringList AlarmOverlayView::cardIncidentIds() const {
    QStringList ids;
    for (const Card& c : m_cards)
        ids.append(c.incident.id);
    return ids;
}

QList<TextFit::Result> AlarmOverlayView::tileCallsignFits(int card) const {
    return card >= 0 && card < m_cards.size() ? m_cards[card].callsignFits : QList<TextFit::Result>();
}

QStringList AlarmOverlayView::tileCallsigns(int card) const {
    QStringList callsigns;
    if (card >= 0 && card < m_cards.size())
        for (const Unit& u : m_cards[card].units)
            callsigns.append(m_cards[card].newUnitIds.contains(u.id)
                                 ? kNewBadge + QLatin1Char(' ') + u.callsign
                                 : u.callsign);
    return callsigns;
}

// Works in two passes. The first measures from top to bottom and runs for any card with a size,
// because scrolling and the call sign fits depend on it; the second paints and is skipped while
// the key matches the existing pixmap.
void AlarmOverlayView::renderCard(Card& card) {
    const QSize size = card.rect.size().toSize();
    if (size.isEmpty()) {
        card.pixmap = QPixmap();
        return;
    }
    QString key = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                  QLatin1Char('|') + card.incident.keyword + QLatin1Char('|') +
                  IncidentPlace::printed(card.incident);
    for (const Unit& u : std::as_const(card.units))
        key += QLatin1Char('|') + u.callsign + QLatin1Char('/') + u.vehicleType +
               (card.newUnitIds.contains(u.id) ? QStringLiteral("/new") : QString());
    // The tighter of height and width decides: a 492 x 392 card gets min(0.7, 0.703) = 0.7 and a
    // padding of 17 pixels, while 900 x 1000 would give 1.29 and is held at 1.25.
    const qreal scale = std::clamp(std::min(size.height() / 560.0, size.width() / 700.0), 0.6, 1.25);
    const qreal pad = std::round(24 * scale);

    // The tile area and its scroll range follow from the layout below.
    const QFont titleFont = sized(font(), 44 * scale, true);
    const QFont keywordFont = sized(font(), 26 * scale, true);
    const QFont addressFont = sized(font(), 22 * scale, false);
    const QFont unitsFont = sized(font(), 18 * scale, true);
    const QFont tileTitle = sized(font(), 20 * scale, true);
    const QFont tileSub = sized(font(), 15 * scale, false);
    const qreal innerWidth = size.width() - 2 * pad;

    // y runs down the card, and the top of each block is kept for the painting pass, which uses
    // the same font metrics so that text lands where it was measured.
    qreal y = pad;
    const qreal titleTop = y;
    y += QFontMetricsF(titleFont).height() + 8 * scale;
    const qreal dividerY = y;
    y += 2 + 14 * scale;
    const qreal keywordTop = y;
    y += QFontMetricsF(keywordFont).height() + 8 * scale;
    const QStringList addressLines =
        wrapLines(kAddressLabel + IncidentPlace::printed(card.incident), addressFont, innerWidth, 2);
    const qreal addressTop = y;
    y += addressLines.size() * QFontMetricsF(addressFont).lineSpacing() + 14 * scale;
    const qreal unitsTop = y;
    y += QFontMetricsF(unitsFont).height() + 10 * scale;
    card.tileArea = QRectF(pad, y, innerWidth, std::max<qreal>(0, size.height() - pad - y));

    const qreal gap = std::round(12 * scale);
    const qreal tileW = (innerWidth - gap * (kTilesPerRow - 1)) / kTilesPerRow;
    // Call signs are read whole: smaller, then on two lines; the tiles of a card grow alike.
    const qreal textWidth = tileW - 16;
    const QFontMetricsF titleMetrics(tileTitle);
    card.callsignFits.clear();
    qsizetype titleLines = 1;
    for (const Unit& u : std::as_const(card.units)) {
        card.callsignFits.append(TextFit::fit(u.callsign, tileTitle, tileTitle.pixelSize(),
                                              qRound(tileTitle.pixelSize() * 0.6), 2, textWidth,
                                              2 * titleMetrics.lineSpacing()));
        titleLines = std::max(titleLines, card.callsignFits.last().lines.size());
    }
    const qreal titleHeight =
        titleLines > 1 ? titleLines * titleMetrics.lineSpacing() : titleMetrics.height();
    const qreal tileH = std::round(titleHeight + QFontMetricsF(tileSub).height() + 20 * scale);
    // Rounds up, so seven units need (7 + 2) / 3 = 3 rows, with two gaps between them.
    const int rows = static_cast<int>((card.units.size() + kTilesPerRow - 1) / kTilesPerRow);
    const qreal contentHeight = rows > 0 ? rows * tileH + (rows - 1) * gap : 0;
    card.maxScroll = std::max<qreal>(0, contentHeight - card.tileArea.height());
    // A scroll position carried over from before may lie past the new end after units left or the
    // card grew.
    card.scroll = std::clamp(card.scroll, 0.0, card.maxScroll);
    // Added after the clamp, so the key names the offset that is really drawn.
    key += QLatin1Char('@') + QString::number(card.scroll);
    if (!card.pixmap.isNull() && key == card.contentKey)
        return;
    card.contentKey = key;

    const qreal dpr = devicePixelRatioF();
    card.pixmap = QPixmap((QSizeF(size) * dpr).toSize());
    card.pixmap.setDevicePixelRatio(dpr);
    card.pixmap.fill(Qt::transparent);
    QPainter p(&card.pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF r(QPointF(0, 0), QSizeF(size));
    QPainterPath shape;
    shape.addRoundedRect(r.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2), kCardRadius,
                         kCardRadius);
    p.fillPath(shape, Palette::alarmCard);
    p.setPen(QPen(Palette::brandRed, kBorder));
    p.drawPath(shape);

    p.setFont(titleFont);
    p.setPen(Palette::brandRed);
    p.drawText(QRectF(pad, titleTop, innerWidth, QFontMetricsF(titleFont).height()), Qt::AlignCenter,
               kAlarmTitle);
    p.fillRect(QRectF(pad, dividerY, innerWidth, 2), Palette::brandRed);

    p.setFont(keywordFont);
    const QFontMetricsF kfm(keywordFont);
    p.setPen(Qt::white);
    const QRectF keywordRect(pad, keywordTop, innerWidth, kfm.height());
    p.drawText(keywordRect, Qt::AlignLeft | Qt::AlignVCenter, kKeywordLabel);
    const qreal labelWidth = kfm.horizontalAdvance(kKeywordLabel);
    p.setPen(Palette::brandRed);
    const QString bracketed = QLatin1Char('[') + card.incident.keyword + QLatin1Char(']');
    const QFont keywordFitted =
        AlarmMonitorFormat::fittedFont(keywordFont, bracketed, innerWidth - labelWidth);
    p.setFont(keywordFitted);
    p.drawText(keywordRect.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(keywordFitted).elidedText(bracketed, Qt::ElideRight, innerWidth - labelWidth));

    p.setFont(addressFont);
    p.setPen(Qt::white);
    const qreal lineSpacing = QFontMetricsF(addressFont).lineSpacing();
    for (qsizetype i = 0; i < addressLines.size(); ++i)
        p.drawText(QRectF(pad, addressTop + i * lineSpacing, innerWidth, lineSpacing),
                   Qt::AlignLeft | Qt::AlignVCenter, addressLines[i]);

    p.setFont(unitsFont);
    p.setPen(Palette::alarmMuted);
    p.drawText(QRectF(pad, unitsTop, innerWidth, QFontMetricsF(unitsFont).height()),
               Qt::AlignLeft | Qt::AlignVCenter, kUnitsLabel);

    p.save();
    // Without the clip, tiles scrolled halfway out would paint over the header and the bottom
    // padding.
    p.setClipRect(card.tileArea);
    const QFontMetricsF sfm(tileSub);
    for (qsizetype i = 0; i < card.units.size(); ++i) {
        const int row = static_cast<int>(i / kTilesPerRow);
        const int col = static_cast<int>(i % kTilesPerRow);
        const QRectF tile(card.tileArea.left() + col * (tileW + gap),
                          card.tileArea.top() + row * (tileH + gap) - card.scroll, tileW, tileH);
        if (!tile.intersects(card.tileArea))
            continue;
        QPainterPath tp;
        tp.addRoundedRect(tile, 8, 8);
        p.fillPath(tp, Palette::alarmTile);
        const bool fresh = card.newUnitIds.contains(card.units[i].id);
        // Units of a follow-up alarm stand out: a bright frame and a badge.
        p.setPen(fresh ? QPen(Palette::alarmNew, 3) : QPen(QColor::fromRgba(0x66E74C3C), 1));
        p.drawPath(tp);
        if (fresh) {
            const QFont badgeFont = sized(font(), 12 * scale, true);
            const QFontMetricsF bfm(badgeFont);
            const QRectF badge(tile.right() - bfm.horizontalAdvance(kNewBadge) - 14, tile.top() + 4,
                               bfm.horizontalAdvance(kNewBadge) + 10, bfm.height() + 2);
            QPainterPath bp;
            bp.addRoundedRect(badge, 4, 4);
            p.fillPath(bp, Palette::alarmNew);
            p.setFont(badgeFont);
            p.setPen(Palette::inkOnLight);
            p.drawText(badge, Qt::AlignCenter, kNewBadge);
        }
        const TextFit::Result& fit = card.callsignFits[i];
        const QFont callsignFont = fit.font();
        const qreal lineHeight = fit.lines.size() > 1 ? QFontMetricsF(callsignFont).lineSpacing()
                                                      : QFontMetricsF(callsignFont).height();
        const qreal block = lineHeight * static_cast<qreal>(fit.lines.size());
        qreal top = tile.top() + (tile.height() - block - sfm.height()) / 2;
        p.setFont(callsignFont);
        p.setPen(Qt::white);
        for (const QString& line : fit.lines) {
            p.drawText(QRectF(tile.left() + 8, top, textWidth, lineHeight), Qt::AlignCenter, line);
            top += lineHeight;
        }
        p.setFont(tileSub);
        p.setPen(Palette::alarmMuted);
        p.drawText(QRectF(tile.left() + 8, top, textWidth, sfm.height()), Qt::AlignCenter,
                   sfm.elidedText(card.units[i].vehicleType, Qt::ElideRight, textWidth));
    }
    p.restore();
    if (card.maxScroll > 0) {
        const qreal track = card.tileArea.height();
        // The thumb takes the visible share of the content: a track of 300 with 100 to scroll
        // gives 90000 / 400 = 225, which moves over the remaining 75. The minimum of 24 keeps it
        // visible with very long lists.
        const qreal thumb = std::max<qreal>(24, track * track / (track + card.maxScroll));
        const qreal pos = card.tileArea.top() + (track - thumb) * card.scroll / card.maxScroll;
        p.fillRect(QRectF(r.right() - pad / 2 - 2, pos, 4, thumb), QColor(255, 255, 255, 90));
    }
}

// Values outside kMinPulse to kMaxPulse are clamped. While the view is hidden the value is still
// stored, so the next paint starts from it.
void AlarmOverlayView::setPulse(qreal blurRadius) {
    blurRadius = std::clamp(blurRadius, kMinPulse, kMaxPulse);
    if (qFuzzyCompare(blurRadius, m_pulse))
        return;
    const qreal before = m_pulse;
    m_pulse = blurRadius;
    // The larger of both radii covers the old and the new glow; with the smaller one a shrinking
    // glow would leave its former rim behind.
    if (hasCards() && isVisible())
        update(ringRegion(std::max(before, blurRadius)));
}

// The region is a little larger than the glow: at a blur of 24 the reach is 36.7, which becomes 37
// + 1 = 38 pixels. The middle of a card is cut out of its own ring, so the pulse doesn't have to
// repaint it.
QRegion AlarmOverlayView::ringRegion(qreal blurRadius) const {
    const int reach = static_cast<int>(std::ceil(glowReach(blurRadius))) + 1;
    const int corner = static_cast<int>(kCardRadius);
    QRegion region;
    for (const Card& c : m_cards) {
        // The glow shows outside the card and in its rounded corners only.
        const QRect card = c.rect.toAlignedRect();
        region += QRegion(card.adjusted(-reach, -reach, reach, reach)) - QRegion(card);
        region += QRect(card.topLeft(), QSize(corner, corner));
        region += QRect(card.topRight() - QPoint(corner - 1, 0), QSize(corner, corner));
        region += QRect(card.bottomLeft() - QPoint(0, corner - 1), QSize(corner, corner));
        region += QRect(card.bottomRight() - QPoint(corner - 1, corner - 1), QSize(corner, corner));
    }
    return region;
}

// Builds the glow of a rounded rectangle from eight pieces: four strips with linear gradients and
// four corner squares with radial ones. They meet without overlapping, since translucent colour
// laid twice would show as a seam. The middle is left empty because the body covers it.
void AlarmOverlayView::paintGlow(QPainter& p, const QRectF& card, qreal blur) const {
    const qreal spread = blur / 3;
    const qreal sigma = sigmaFor(blur);
    const qreal reach = 2 * sigma;
    const qreal c = kCardRadius + spread; // corner radius of the glow's edge
    const QRectF edge = card.adjusted(-spread, -spread, spread, spread);
    // With c = kCardRadius + spread, this is the card inset by kCardRadius at any blur; only the
    // gradients grow with the pulse.
    const QRectF inner = edge.adjusted(c, c, -c, -c); // corner centres
    const qreal outer = c + reach;
    constexpr int kStops = 10;

    auto colourAt = [&](qreal d) {
        QColor col = Palette::alarmGlow;
        col.setAlphaF(Palette::alarmGlow.alphaF() * falloff(d, sigma));
        return col;
    };
    auto fillStops = [&](QGradient& g) {
        for (int i = 0; i <= kStops; ++i) {
            const qreal t = static_cast<qreal>(i) / kStops;
            // Position t maps to a distance from the glow's edge: at blur 24, c is 24 and outer
            // about 52.7, so t = 0 lies 24 inside, t = 0.455 is the edge with half the alpha, and
            // t = 1 is two sigma outside.
            g.setColorAt(t, colourAt(t * outer - c));
        }
    };

    p.setPen(Qt::NoPen);
    // Straight edges: a linear falloff away from the card.
    QLinearGradient top(0, inner.top(), 0, inner.top() - outer);
    QLinearGradient bottom(0, inner.bottom(), 0, inner.bottom() + outer);
    QLinearGradient left(inner.left(), 0, inner.left() - outer, 0);
    QLinearGradient right(inner.right(), 0, inner.right() + outer, 0);
    for (QGradient* g : {static_cast<QGradient*>(&top), static_cast<QGradient*>(&bottom),
                         static_cast<QGradient*>(&left), static_cast<QGradient*>(&right)})
        fillStops(*g);
    p.fillRect(QRectF(inner.left(), inner.top() - outer, inner.width(), outer), top);
    p.fillRect(QRectF(inner.left(), inner.bottom(), inner.width(), outer), bottom);
    p.fillRect(QRectF(inner.left() - outer, inner.top(), outer, inner.height()), left);
    p.fillRect(QRectF(inner.right(), inner.top(), outer, inner.height()), right);
    // Corners: the same falloff around each corner centre.
    const QPointF corners[] = {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()};
    for (const QPointF& centre : corners) {
        QRadialGradient g(centre, outer);
        fillStops(g);
        const qreal x = centre.x() < inner.center().x() ? centre.x() - outer : centre.x();
        const qreal y = centre.y() < inner.center().y() ? centre.y() - outer : centre.y();
        p.fillRect(QRectF(x, y, outer, outer), g);
    }
}

// Paints from back to front within the dirty region: backdrop, glows, then bodies. The translucent
// backdrop may be laid only once per pixel, which holds because the rectangles of a QRegion do not
// overlap.
void AlarmOverlayView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion& dirty = event->region();
    // Card bodies are opaque inside their rounded corners: layer and glow only around them.
    const int corner = static_cast<int>(kCardRadius);
    QRegion interiors;
    for (const Card& c : std::as_const(m_cards))
        interiors += c.rect.toAlignedRect().adjusted(corner, corner, -corner, -corner);
    const QRegion around = dirty - interiors;
    for (const QRect& r : around)
        p.fillRect(r, Palette::alarmBackdrop);
    p.setClipRegion(around);
    const qreal reach = glowReach(m_pulse);
    for (const Card& c : std::as_const(m_cards))
        if (around.intersects(c.rect.adjusted(-reach, -reach, reach, reach).toAlignedRect()))
            paintGlow(p, c.rect, m_pulse);
    // Widened again, since the bodies cover the interiors that the previous clip left out; their
    // transparent corners let the glow through.
    p.setClipRegion(dirty);
    for (const Card& c : std::as_const(m_cards))
        if (!c.pixmap.isNull() && dirty.intersects(c.rect.toAlignedRect()))
            p.drawPixmap(c.rect.topLeft(), c.pixmap);
}

// Scrolls the card whose tiles are under the pointer. One notch reports 120 units and moves 48
// pixels; turning the wheel away from the user gives a positive delta and so a smaller offset.
void AlarmOverlayView::wheelEvent(QWheelEvent* event) {
    const QPointF pos = event->position();
    for (Card& c : m_cards) {
        if (!c.tileArea.translated(c.rect.topLeft()).contains(pos) || c.maxScroll <= 0)
            continue;
        const qreal step = -event->angleDelta().y() / 120.0 * 48;
        const qreal next = std::clamp(c.scroll + step, 0.0, c.maxScroll);
        if (next != c.scroll) {
            c.scroll = next;
            renderCard(c);
            update(c.rect.toAlignedRect());
        }
        // Accepted even at either end of the range, so the event does not travel on to the parent
        // widget in the middle of scrolling.
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace talvorn
