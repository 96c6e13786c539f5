// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>

class QHBoxLayout;
class QLabel;

namespace talvorn {

class ElidedLabel;

// One row of a list: a card with a leading badge or icon, a title (optionally
// led by a small marker widget), a subtitle and trailing actions. A clickable
// row is a button for keyboard and assistive technology; a plain row is a list item.
class CardRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardRow(QWidget* parent = nullptr);

    void setLeading(QWidget* widget);
    void setTitle(const QString& title);
    QString title() const { return text(); }
    void setBoldTitle(bool bold);
    // A small widget in front of the title (an icon that flags the row).
    void setTitlePrefix(QWidget* widget);
    QWidget* titlePrefix() const { return m_titlePrefix; }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    QLabel* subtitleLabel() const;
    // A colour of its own for the subtitle (a state such as "Frei"); invalid: the muted text colour.
    void setSubtitleColor(const QColor& color);
    void addTrailing(QWidget* widget);

    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // No valid colour: no visible frame.
    void setFrameColor(const QColor& color);
    QColor frameColor() const { return m_frameColor; }
    // Shadow depth as in the card elevations (2 flat, 8 raised).
    void setElevation(int elevation);
    int elevation() const { return m_elevation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QHBoxLayout* m_leading;
    QHBoxLayout* m_titleRow;
    QHBoxLayout* m_trailing;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
    QWidget* m_titlePrefix = nullptr;
    QColor m_frameColor;
    QColor m_subtitleColor;
    int m_elevation = 2;
    bool m_clickable = true;
    bool m_hover = false;
};

} // namespace talvorn
