// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace talvorn {

// The title area of a launch-desk card. Pressable (an active incident: brings
// its workspace up again) it is a button for keyboard and assistive
// technology; otherwise a plain area that takes no focus and no clicks.
class OverviewTitleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OverviewTitleButton(QWidget* parent = nullptr);

    void setPressable(bool pressable);
    bool isPressable() const { return m_pressable; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_pressable = false;
};

} // namespace talvorn
