#include "ui/app/app_window.h"

#include "ui/app/talvorn_app.h"
#include "ui/startup/startup_prompt.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <memory>
#include <stdexcept>

namespace talvorn {

namespace {
const QColor kWriteFailureRed(0xFFD32F2F);
constexpr int kWriteFailureMs = 6000;
} // namespace

AppWindow::AppWindow(LocalWindowFacility& facility, int windowId, WindowContext::Options options)
    : m_facility(facility), m_windowId(windowId),
      m_context(std::make_unique<WindowContext>(facility, windowId, std::move(options))) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_context.get(), &WindowContext::ready, this, &AppWindow::showHome);
    connect(m_context.get(), &WindowContext::writeFailed, this, [this](const QString& message) {
        SnackBar::show(this, message, kWriteFailureRed, kWriteFailureMs);
    });
    if (windowId == WindowFacility::kMasterId) {
        // Until the settings are read, the start's messages come in the default theme.
        AppThemes::apply(this, AppThemes::resolve(m_context->theme().mode()));
        m_prompt = std::make_unique<StartupPrompt>(this);
        m_context->setStartPrompt(m_prompt.get());
        // Queued: the start may end before the event loop runs.
        connect(m_context.get(), &WindowContext::startAbandoned, qApp, &QCoreApplication::quit,
                Qt::QueuedConnection);
        connect(m_context.get(), &WindowContext::showRequested, this, [this] {
            if (isMinimized())
                showNormal();
            raise();
            activateWindow();
        });
    }
}

AppWindow::~AppWindow() {
    // Screens refer to the context: take them down first.
    delete takeCentralWidget();
    m_context->setStartPrompt(nullptr);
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
    // move() places a top-level window by its frame, setGeometry() by its content.
    resize(frame.size());
    move(frame.topLeft());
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

AppWindow* createFirstWindow(LocalWindowFacility& facility, WindowContext::Options options) {
    auto window = std::make_unique<AppWindow>(facility, WindowFacility::kMasterId, std::move(options));
    window->setWindowTitle(QStringLiteral("talvorn"));
    window->setFrame(kFirstWindowFrame);
    // winId() makes the native window now, so that a failure shows before the start.
    if (!window->winId() || !window->windowHandle() || !window->windowHandle()->handle())
        throw std::runtime_error("Das Fenstersystem hat kein Fenster angelegt.");
    facility.registerWindow(WindowFacility::kMasterId, window.get());
    return window.release();
}

} // namespace talvorn
