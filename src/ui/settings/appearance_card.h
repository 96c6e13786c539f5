// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

namespace talvorn {

class SegmentedControl;
class WindowContext;

// "Darstellung": dark, light or the system's look, stored as "theme_mode".
class AppearanceCard : public SettingsCard {
    Q_OBJECT
public:
    explicit AppearanceCard(WindowContext& context, QWidget* parent = nullptr);

    SegmentedControl* choice() const { return m_choice; }

protected:
    QWidget* createBody() override;

private:
    void showStoredMode();

    WindowContext& m_context;
    SegmentedControl* m_choice = nullptr;
};

} // namespace talvorn
