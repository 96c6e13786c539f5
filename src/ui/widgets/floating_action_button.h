// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPushButton>

namespace talvorn {

// The round add button floating over the bottom right corner of its parent;
// with a label it becomes an extended pill with icon and text.
class FloatingActionButton : public QPushButton {
    Q_OBJECT
public:
    // `accessibleLabel`: the name for assistive technology when there is no tooltip.
    FloatingActionButton(const QString& iconName, const QString& toolTip, QWidget* parent,
                         const QString& accessibleLabel = {});

    // A non-empty label makes the button an extended one.
    void setLabel(const QString& label);
    QString label() const { return m_label; }
    // Fill colour; default: the theme's primary colour.
    void setColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QString m_iconName;
    QString m_label;
    QColor m_color;
};

} // namespace talvorn
