// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace talvorn {

// A field that opens a chooser when pressed: the label above, the current
// choice as its text, a drop-down arrow at the end.
class SelectorField : public QAbstractButton {
    Q_OBJECT
public:
    SelectorField(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    // The text that describes the current choice.
    void setValueText(const QString& text);
    QString valueText() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_label;
};

} // namespace talvorn
