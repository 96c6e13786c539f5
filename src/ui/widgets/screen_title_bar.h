// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace talvorn {

class ElidedLabel;

// The title bar that screens draw inside their window: title on the left,
// actions on the right. Colours follow the window's theme unless set.
class ScreenTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit ScreenTitleBar(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setColors(const QColor& background, const QColor& foreground);
    // Adds a widget (button, search field) to the trailing area, left to right.
    void addTrailing(QWidget* widget);
    // Adds a widget before the title (a back button).
    void addLeading(QWidget* widget);
    // Puts `widget` (a search field) where the title text stands.
    void setTitleWidget(QWidget* widget);
    ElidedLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();

    ElidedLabel* m_title;
    QHBoxLayout* m_layout;
    QHBoxLayout* m_leading;
    QHBoxLayout* m_trailing;
    QColor m_background;
    QColor m_foreground;
    bool m_customColors = false;
};

} // namespace talvorn
