// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

namespace talvorn {

// A drop-down in the look of the form fields: the window's field frame and a
// drop-down arrow from the icon font in the theme's colours.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent = nullptr);

    // The list's window takes the theme's ground, also around the list.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace talvorn
