// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QColor>

namespace talvorn {

// A tick row of a selection list: check box, title and an optional second line.
// The whole row toggles.
class CheckRow : public QCheckBox {
    Q_OBJECT
public:
    CheckRow(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    // A Material icon before the text (e.g. in a unit's status colour).
    void setLeadingIcon(const QString& iconName, const QColor& color);
    QString leadingIcon() const { return m_iconName; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_subtitle;
    QString m_iconName;
    QColor m_iconColor;
};

} // namespace talvorn
