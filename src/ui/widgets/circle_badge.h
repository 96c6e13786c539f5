// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace talvorn {

// A filled circle with a short text (a letter, an icon ligature) in it.
class CircleBadge : public QLabel {
    Q_OBJECT
public:
    CircleBadge(const QString& text, const QColor& background, QWidget* parent = nullptr);

    void setBackground(const QColor& color);
    QColor background() const { return m_background; }
    // Shows `iconName` from the icon font instead of the text.
    void setIconName(const QString& iconName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QString m_iconName;
};

} // namespace talvorn
