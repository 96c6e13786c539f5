// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QComboBox;
class QSpinBox;

namespace talvorn {

class WindowContext;

// The alarm card's "Durchsage": how often an alarm's announcement is repeated
// and after what pause, and which gong goes before it per priority. Applied
// to first and follow-up alarms alike.
class AnnouncementSection : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementSection(WindowContext& context, QWidget* parent = nullptr);

    QSpinBox* repeatCount() const { return m_repeats; }
    QSpinBox* repeatPause() const { return m_pause; }
    // Low, medium, high.
    QComboBox* gongChoice(int priorityIndex) const { return m_gongs.at(priorityIndex); }

private:
    void showSettings();
    void saveGongs();

    WindowContext& m_context;
    QSpinBox* m_repeats;
    QSpinBox* m_pause;
    QList<QComboBox*> m_gongs;
};

} // namespace talvorn
