// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/text_fit.h"

#include "ui/alarm_monitor/unit_card_content.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace talvorn {

class Clock;

// The alarm monitor's grid of unit cards, painted by this one widget. Each card
// is rendered once into a pixmap and kept until its content or size changes;
// only the running "seit" line and the blinking telephone are drawn live, so the
// one-second tick and the blink repaint just those small areas.
class UnitBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMaxCardWidth = 420;
    static constexpr qreal kSpacing = 16;
    static constexpr qreal kAspect = 2.3; // width : height
    static constexpr qreal kPadding = 16;

    explicit UnitBoard(Clock& clock, QWidget* parent = nullptr);

    // The settings' expected times for the overdue marks (before setUnits).
    void setExpectedTimes(const ExpectedTimes& times) { m_rule = OverdueRule(times); }
    // Units already in board order; incidents to resolve each unit's incident box.
    void setUnits(const QList<Unit>& sortedUnits, const QHash<QString, Incident>& incidentsById);
    const QList<UnitCardContent>& cards() const { return m_cards; }
    // How card `index` sets its call sign at the board's present width.
    TextFit::Result callsignFit(int index) const;

    // The one-second redraw: repaints the running durations and ages, and a
    // card whose overdue mark came or went.
    void tick();
    void setBlinkOpacity(qreal opacity);
    bool hasSpeechRequests() const { return m_speechRequests > 0; }
    // Areas hidden under opaque alarm cards (board coordinates): live parts
    // there are not repainted.
    void setCoveredRects(const QList<QRect>& rects) { m_covered = rects; }

    int columnCount() const { return gridFor(width()).columns; }
    QRectF cardRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Grid {
        int columns = 1;
        qreal cardWidth = 0;
        qreal cardHeight = 0;
    };
    struct Metrics; // fonts and lines of one card size

    Grid gridFor(int width) const;
    QRectF secondLineRect(const QRectF& card, const UnitCardContent& content) const;
    TextFit::Result callsignFit(const UnitCardContent& content, const QRectF& card) const;
    QRectF phoneRect(const QRectF& card) const;
    const QPixmap& cardPixmap(int index, const QSize& size);
    void renderCard(QPainter& p, const UnitCardContent& c, const QRectF& r) const;
    void updateAccessibleText();
    void updateUncovered(const QRect& rect);

    Clock& m_clock;
    QList<UnitCardContent> m_cards;
    QList<QPixmap> m_pixmaps; // parallel to m_cards; null until painted
    QList<QRect> m_covered;
    QList<OverdueRule::Level> m_levels; // parallel to m_cards, as last painted
    QStringList m_lines;                // the second lines as last ticked
    OverdueRule m_rule;
    int m_speechRequests = 0;
    qreal m_blink = 1.0;
};

} // namespace talvorn
