// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

namespace talvorn {

class WindowContext;

// "Stammdaten": leads to the unit management page.
class MasterDataCard : public SettingsCard {
    Q_OBJECT
public:
    explicit MasterDataCard(WindowContext& context, QWidget* parent = nullptr);

    // Pushes the unit management screen onto the window's page stack.
    void openUnitManagement();

protected:
    QWidget* createBody() override;

private:
    WindowContext& m_context;
};

} // namespace talvorn
