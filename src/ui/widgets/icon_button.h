// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QToolButton>

namespace talvorn {

// A round icon action from the Material icon font. The tooltip doubles as the
// accessible name; a disabled button turns grey.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    // Colours taken from the window's theme once the button is in its window.
    enum class Tone { Text, Danger, Success };

    IconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return m_iconName; }
    // A colour of its own; without one the icon takes its tone's theme colour.
    void setIconColor(const QColor& color);
    QColor iconColor() const { return m_color; }
    void setTone(Tone tone);
    // Name for assistive technology when there is no tooltip.
    void setAccessibleLabel(const QString& name);
    // A filled disc behind the icon, for an icon that keeps its own colour on a
    // coloured bar (the red delete icon on a red title bar). Invalid: none.
    void setPlate(const QColor& color);
    QColor plate() const { return m_plate; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshIcon();

    QString m_iconName;
    QColor m_color;
    QColor m_plate;
    Tone m_tone = Tone::Text;
};

} // namespace talvorn
