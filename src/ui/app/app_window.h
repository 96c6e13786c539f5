#pragma once

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"

#include <QMainWindow>

namespace talvorn {

// One top-level window with its own context. The facility drives it through
// WindowControl; a window closed by its own title bar reports back.
class AppWindow : public QMainWindow, public WindowControl {
    Q_OBJECT
public:
    AppWindow(LocalWindowFacility& facility, int windowId, WindowContext::Options options);
    ~AppWindow() override;

    WindowContext& context() { return *m_context; }
    int windowId() const { return m_windowId; }
    // Builds the root view once the context is ready; applies the theme.
    void showHome();

    void setTitle(const QString& title) override;
    void setFrame(const QRect& frame) override;
    void show() override;
    void hide() override;
    void close() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    LocalWindowFacility& m_facility;
    int m_windowId;
    std::unique_ptr<WindowContext> m_context;
    bool m_closedByFacility = false;
};

// Installs the factory that makes every further window an AppWindow in the sub-window role.
void installWindowFactory(LocalWindowFacility& facility, WindowContext::Options options);

} // namespace talvorn
