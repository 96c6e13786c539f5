// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ui_harness.h"
#include "ui/settings/settings_card.h"
#include "ui/settings/settings_view.h"

namespace talvorn::test {

// Opens a settings window as the launcher does and waits until its cards stand.
SettingsView* openSettingsWindow(UiHarness& harness);

// The card of type T with this id, opened.
template <typename T> T* openCard(SettingsView* view, const QString& id) {
    auto* card = view ? qobject_cast<T*>(view->card(id)) : nullptr;
    if (card && !card->isExpanded())
        card->head()->click();
    return card;
}

} // namespace talvorn::test
