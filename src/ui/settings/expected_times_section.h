// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QSpinBox;

namespace talvorn {

class WindowContext;

// The alarm card's "Erwartete Zeiten": status 3 at the latest so many minutes
// after the alarm, status 4 after status 3, and radio contact in status 3 to
// 6; 0 ("aus") watches nothing. A unit past its time is marked on every screen.
class ExpectedTimesSection : public QWidget {
    Q_OBJECT
public:
    explicit ExpectedTimesSection(WindowContext& context, QWidget* parent = nullptr);

    QSpinBox* status3Minutes() const { return m_status3; }
    QSpinBox* status4Minutes() const { return m_status4; }
    QSpinBox* radioContactMinutes() const { return m_radio; }

private:
    void showSettings();

    WindowContext& m_context;
    QSpinBox* m_status3;
    QSpinBox* m_status4;
    QSpinBox* m_radio;
};

} // namespace talvorn
