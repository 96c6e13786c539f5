// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

namespace talvorn {

// An on/off setting: its text on the left, a sliding switch on the right. The
// whole row toggles; assistive technology sees a check box.
class SwitchRow : public QCheckBox {
    Q_OBJECT
public:
    explicit SwitchRow(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace talvorn
