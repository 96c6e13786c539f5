#include "ui/app/app_window.h"

#include "ui/app/talvorn_app.h"
#include "ui/theme/app_themes.h"

#include <QApplication>
#include <QCloseEvent>

namespace talvorn {

AppWindow::AppWindow(LocalWindowFacility& facility, int windowId, WindowContext::Options options)
    : m_facility(facility), m_windowId(windowId),
      m_context(std::make_unique<WindowContext>(facility, windowId, std::move(options))) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_context.get(), &WindowContext::ready, this, &AppWindow::showHome);
}

AppWindow::~AppWindow() {
    // Screens refer to the context: take them down first.
    delete takeCentralWidget();
}

void AppWindow::showHome() {
    AppThemes::apply(this, AppThemes::resolve(m_context->theme().mode()));
    delete takeCentralWidget();
    setCentralWidget(TalvornApp::build(*m_context, this));
}

void AppWindow::setTitle(const QString& title) {
    setWindowTitle(title);
}
void AppWindow::setFrame(const QRect& frame) {
    setGeometry(frame);
}
void AppWindow::show() {
    QMainWindow::show();
}
void AppWindow::hide() {
    QMainWindow::hide();
}

void AppWindow::close() {
    m_closedByFacility = true;
    QMainWindow::close();
}

void AppWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_windowId == WindowFacility::kMasterId) {
        // Closing the master ends the program.
        QCoreApplication::quit();
        return;
    }
    if (!m_closedByFacility)
        m_facility.windowClosed(m_windowId);
    deleteLater();
}

void installWindowFactory(LocalWindowFacility& facility, WindowContext::Options options) {
    facility.setWindowFactory([&facility, options](int id, const QString& argumentText) -> WindowControl* {
        auto* window = new AppWindow(facility, id, options);
        window->context().startSubWindow(argumentText);
        return window;
    });
}

} // namespace talvorn
