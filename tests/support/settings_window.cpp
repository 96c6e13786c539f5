// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/settings_window.h"

#include "core/ipc/window_protocol.h"
#include "ui/app/app_window.h"

namespace talvorn::test {

// Opens the window through the harness, finds its SettingsView and waits until loading has ended;
// null if the window, the view or the wait fails.
SettingsView* openSettingsWindow(UiHarness& harness) {
    AppWindow* window = harness.openSubWindow(QString(WindowType::kSettings));
    auto* view = window ? window->findChild<SettingsView*>() : nullptr;
    if (!view || !waitUntil([view] { return !view->isLoading(); }))
        return nullptr;
    return view;
}

} // namespace talvorn::test
