// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace talvorn {

class WindowContext;

// The exercise plan above an incident list: the next planned alarms in time
// order with a countdown that runs every second, and the switch that holds or
// resumes the plan. Hidden while nothing is planned.
class ExercisePlanPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShownEntries = 5;

    // dark: drawn for the always dark incident overview.
    ExercisePlanPanel(WindowContext& context, bool dark, QWidget* parent = nullptr);
    ~ExercisePlanPanel() override;

    QPushButton* holdButton() const { return m_hold; }
    // The texts of the shown lines: "{HH:mm} {number} - {keyword}|{when}".
    QStringList lineTexts() const;

private:
    void rebuild();
    void tick();
    void toggleHold();

    WindowContext& m_context;
    bool m_dark;
    QPushButton* m_hold;
    QVBoxLayout* m_lines;
    int m_timer = 0;
    bool m_paused = false;
};

} // namespace talvorn
