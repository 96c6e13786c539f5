// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"

#include <QMainWindow>
#include <QMargins>

namespace talvorn {

class StartupPrompt;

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
    // The master's start questions (database, another master), or null.
    StartupPrompt* startupPrompt() const { return m_prompt.get(); }

    void setTitle(const QString& title) override;
    // frame: the corner of the outer frame, decorations included, and the size of the content.
    void setFrame(const QRect& frame) override;
    void show() override;
    void hide() override;
    void close() override;

    // "3 Fenster und 1 laufender Einsatz": what closing the master would end;
    // empty when nothing but the master is open and no incident runs.
    QString openWorkText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> confirmQuit();
    // The free area of the screen the frame lies on; empty where there is no real screen.
    static QRect availableArea(const QRect& frame);
    // What the window manager draws around the content, or a usual amount before it has.
    QMargins decoration() const;

    LocalWindowFacility& m_facility;
    int m_windowId;
    std::unique_ptr<WindowContext> m_context;
    std::unique_ptr<StartupPrompt> m_prompt;
    bool m_closedByFacility = false;
    bool m_quitConfirmed = false;
    bool m_asking = false;
};

// Installs the factory that makes every further window an AppWindow in the sub-window role.
void installWindowFactory(LocalWindowFacility& facility, WindowContext::Options options);

// The first window's outer frame: its corner on the screen, the size of its content.
inline constexpr QRect kFirstWindowFrame{10, 10, 1280, 720};

// The first window, titled "talvorn" and placed, with its native window created and
// registered as the master. Throws when the window system gives no window.
AppWindow* createFirstWindow(LocalWindowFacility& facility, WindowContext::Options options);

} // namespace talvorn
