// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/text_fit.h"

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSet>
#include <QWidget>

namespace talvorn {

class AlarmOverlayManager;

// Paints the alarm cards of an AlarmOverlayManager over the unit board: a
// translucent black layer and up to four pulsing red cards. Card bodies are
// cached pixmaps; a pulse frame repaints only the glow rings around them.
class AlarmOverlayView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMargin = 24;
    static constexpr qreal kMinPulse = 4.0;
    static constexpr qreal kMaxPulse = 24.0;

    explicit AlarmOverlayView(AlarmOverlayManager& manager, QWidget* parent = nullptr);

    // Takes the manager's current cards; hides the layer when there is none.
    void refresh();
    // The glow's blur radius for this animation frame (4 to 24).
    void setPulse(qreal blurRadius);
    qreal pulse() const { return m_pulse; }

    bool hasCards() const { return !m_cards.isEmpty(); }
    QList<QRectF> cardRects() const;
    QStringList cardIncidentIds() const;
    // The tiles of a card; a unit new with a follow-up alarm reads "NEU {callsign}".
    QStringList tileCallsigns(int card) const;
    // How each tile of a card sets its call sign, as last drawn.
    QList<TextFit::Result> tileCallsignFits(int card) const;

    // The arrangement of `count` cards in `area`: one centred (at most 900 wide,
    // at least 450 high), two side by side, three or four in a 2 x 2 grid.
    static QList<QRectF> layoutCards(int count, const QRectF& area);
    // How far the glow reaches outside a card at the given blur radius.
    static qreal glowReach(qreal blurRadius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Card {
        Incident incident;
        QList<Unit> units;
        QSet<QString> newUnitIds;
        QRectF rect;
        QPixmap pixmap;
        QString contentKey;
        qreal scroll = 0;
        qreal maxScroll = 0;
        QRectF tileArea; // in card coordinates
        QList<TextFit::Result> callsignFits;
    };

    void relayout();
    void renderCard(Card& card);
    QRegion ringRegion(qreal blurRadius) const;
    void paintGlow(QPainter& p, const QRectF& card, qreal blurRadius) const;
    void updateAccessibleText();

    AlarmOverlayManager& m_manager;
    QList<Card> m_cards;
    qreal m_pulse = kMinPulse;
};

} // namespace talvorn
