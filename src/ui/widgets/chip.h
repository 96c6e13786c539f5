// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace talvorn {

// A small rounded tag: an optional icon and a short text on a coloured ground.
class Chip : public QLabel {
    Q_OBJECT
public:
    explicit Chip(const QString& text = {}, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return m_iconName; }
    void setColors(const QColor& background, const QColor& foreground);
    void setIconColor(const QColor& color);
    QColor background() const { return m_background; }
    QColor foreground() const { return m_foreground; }
    // Follows the foreground until a valid icon colour is set; setting an invalid QColor returns
    // to that.
    QColor iconColor() const { return m_iconColor.isValid() ? m_iconColor : m_foreground; }

    QSize sizeHint() const override;
    // Equal to the size hint, because the text is drawn without an ellipsis.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Shared by sizeHint() and paintEvent(), so the width measured is that of the text drawn.
    QFont textFont() const;

    QString m_iconName;
    // This QColor constructor ignores the alpha byte, so a translucent default needs another one.
    QColor m_background{0xFF616161};
    QColor m_foreground{Qt::white};
    QColor m_iconColor;
};

} // namespace talvorn
