// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace talvorn {

class SettingsCard;

// The cards of the settings window one below the other. A card dragged by its
// head can be dropped between any two others; the column reports where.
class SettingsCardColumn : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCardColumn(QWidget* parent = nullptr);

    // Shows these cards in this order; cards not in the list stay where they are hidden.
    void setCards(const QList<SettingsCard*>& cards);
    QList<SettingsCard*> cards() const { return m_cards; }
    // Where a card dropped at `y` lands, counted in the list without the dragged card.
    int dropIndex(const QString& draggedId, int y) const;

Q_SIGNALS:
    void dropped(const QString& cardId, int index);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString draggedId(const QDropEvent* event) const;
    // The y of the gap a drop at `y` would fill.
    int gapY(const QString& draggedId, int y) const;

    QVBoxLayout* m_layout;
    QList<SettingsCard*> m_cards;
    int m_indicatorY = -1;
};

} // namespace talvorn
