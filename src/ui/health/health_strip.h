// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;

namespace talvorn {

class WindowContext;

// The master's outputs in one small line: printers, sound, radio stick, hall
// displays, map and weather, each green, amber or red with the time of its
// last good sign. Drawn on its own dark band, so it reads on any ground.
class HealthStrip : public QFrame {
    Q_OBJECT
public:
    explicit HealthStrip(WindowContext& context, QWidget* parent = nullptr);

    // One label per item, in the master's order.
    const QList<QLabel*>& items() const { return m_items; }

private:
    void rebuild();

    WindowContext& m_context;
    QHBoxLayout* m_row = nullptr;
    QList<QLabel*> m_items;
};

} // namespace talvorn
