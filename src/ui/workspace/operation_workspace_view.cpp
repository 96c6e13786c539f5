#include "ui/workspace/operation_workspace_view.h"

#include "core/app/window_context.h"

namespace talvorn {

OperationWorkspaceView* OperationWorkspaceView::createWindowHome(WindowContext& context, QWidget* parent) {
    return new OperationWorkspaceView(context, true, parent);
}

OperationWorkspaceView* OperationWorkspaceView::createPage(WindowContext& context, QWidget* parent) {
    return new OperationWorkspaceView(context, false, parent);
}

OperationWorkspaceView::OperationWorkspaceView(WindowContext& context, bool isSubWindow, QWidget* parent)
    : QWidget(parent), m_context(context), m_isSubWindow(isSubWindow) {
    setObjectName(QStringLiteral("operationWorkspace"));
}

} // namespace talvorn
