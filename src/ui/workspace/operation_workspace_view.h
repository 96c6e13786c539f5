#pragma once

#include <QWidget>

namespace talvorn {

class WindowContext;

// The screen on which one running incident is worked: its units with their
// radio status, its operations log with an input line, and its address on a map.
class OperationWorkspaceView : public QWidget {
    Q_OBJECT
public:
    // Home of an "incident_workspace" window: the incident named by the window
    // arguments; every change goes to the master as a window message.
    static OperationWorkspaceView* createWindowHome(WindowContext& context, QWidget* parent);
    // A page in place of the detail page: the store's active incident, worked
    // through the store's operations.
    static OperationWorkspaceView* createPage(WindowContext& context, QWidget* parent);

    bool isSubWindow() const { return m_isSubWindow; }

private:
    OperationWorkspaceView(WindowContext& context, bool isSubWindow, QWidget* parent);

    WindowContext& m_context;
    bool m_isSubWindow;
};

} // namespace talvorn
