// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace talvorn {

// The narrow strip between two panels; dragging it reports the horizontal
// movement since the last report.
class PanelSplitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 8;
    explicit PanelSplitter(QWidget* parent = nullptr);

Q_SIGNALS:
    void dragged(double dx);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dragging = false;
    double m_lastX = 0.0;
};

} // namespace talvorn
