#include "support/settings_window.h"

#include "ui/app/app_window.h"

namespace talvorn::test {

SettingsView* openSettingsWindow(UiHarness& harness) {
    AppWindow* window = harness.openSubWindow(QStringLiteral("settings"));
    auto* view = window ? window->findChild<SettingsView*>() : nullptr;
    if (!view || !waitUntil([view] { return !view->isLoading(); }))
        return nullptr;
    return view;
}

} // namespace talvorn::test
