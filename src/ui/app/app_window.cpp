// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/app_window.h"

#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "ui/app/frame_fit.h"
#include "ui/app/talvorn_app.h"
#include "ui/startup/startup_prompt.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/enter_activation.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/scroll_area_focus.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/wheel_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace talvorn {

namespace {
const QColor kWriteFailureRed(0xFFD32F2F);
constexpr int kWriteFailureMs = 6000;
// Long enough to read a sentence with an incident number in it.
constexpr int kFailureNoticeMs = 8000;

const char* const kQuitTitle = "Talvorn beenden?";
const char* const kQuitMessage = "Noch offen: %1. Beim Beenden werden alle Fenster geschlossen.";
const char* const kQuitCancel = "ABBRECHEN";
const char* const kQuitConfirm = "BEENDEN";
} // namespace

AppWindow::AppWindow(LocalWindowFacility& facility, int windowId, WindowContext::Options options)
    : m_facility(facility), m_windowId(windowId),
      m_context(std::make_unique<WindowContext>(facility, windowId, std::move(options))) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    EnterActivation::install();
    WheelGuard::install();
    ScrollAreaFocus::install();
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
        // A sheet that did not print is told in the main window, without raising it.
        connect(m_context.get(), &WindowContext::sheetNotPrinted, this, [this](const QString& message) {
            SnackBar::show(this, message, Palette::errorRed, kFailureNoticeMs);
        });
        connect(m_context.get(), &WindowContext::showRequested, this, [this] {
            if (isMinimized())
                showNormal();
            raise();
            activateWindow();
        });
    }
    connect(m_context.get(), &WindowContext::failureNotice, this, [this](const QString& message) {
        // A report or sheet that could not be written is noticed in the main
        // window, which comes forward for it: the window that asked (a closed
        // incident's workspace) may be gone by now. The focus stays where it is.
        if (isMinimized())
            showNormal();
        raise();
        SnackBar::show(this, message, Palette::errorRed, kFailureNoticeMs);
    });
}

AppWindow::~AppWindow() {
    // Screens refer to the context: take them down first.
    delete takeCentralWidget();
    m_context->setStartPrompt(nullptr);
}

void AppWindow::showHome() {
    AppThemes::apply(this, AppThemes::resolve(m_context->theme().mode()));
    delete takeCentralWidget();
    QWidget* home = TalvornApp::build(*m_context, this);
    // F1 in every window; a screen with commands of its own lists them instead.
    const QList<KeyCommands*> own = home->findChildren<KeyCommands*>();
    if (std::none_of(own.cbegin(), own.cend(), [home](const KeyCommands* k) { return k->screen() == home; }))
        new KeyCommands(home);
    setCentralWidget(home);
}

void AppWindow::setTitle(const QString& title) {
    setWindowTitle(title);
}
void AppWindow::setFrame(const QRect& frame) {
    const QRect placed = fitFrameToScreen(frame, availableArea(frame), decoration());
    // move() places a top-level window by its frame, setGeometry() by its content.
    resize(placed.size());
    move(placed.topLeft());
}

QRect AppWindow::availableArea(const QRect& frame) {
    // The offscreen platform's made-up screen is nothing anyone looks at.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins AppWindow::decoration() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Before the window manager has framed the window, room for a usual title bar and border.
    return known.isNull() ? QMargins(4, 32, 4, 4) : known;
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
        // Closing the master ends the program and every window: asked first
        // while there is more to lose than the master itself.
        if (!m_quitConfirmed && !m_closedByFacility && !openWorkText().isEmpty()) {
            event->ignore();
            if (!m_asking)
                startDetached(confirmQuit());
            return;
        }
        QCoreApplication::quit();
        return;
    }
    if (!m_closedByFacility)
        m_facility.windowClosed(m_windowId);
    deleteLater();
}

QString AppWindow::openWorkText() const {
    const int windows = static_cast<int>(m_facility.subWindowIds().size());
    int running = 0;
    if (m_context->hub())
        for (const Incident& i : m_context->store().incidents())
            running += i.status == IncidentStatus::Active ? 1 : 0;
    QStringList parts;
    if (windows > 0)
        parts << QStringLiteral("%1 Fenster").arg(windows);
    if (running > 0)
        parts << (running == 1 ? QString::fromUtf8("1 laufender Einsatz")
                               : QString::fromUtf8("%1 laufende Einsätze").arg(running));
    return parts.join(QStringLiteral(" und "));
}

QCoro::Task<> AppWindow::confirmQuit() {
    m_asking = true;
    QPointer<AppWindow> self(this);
    ConfirmDialog::Options options;
    options.title = QString::fromUtf8(kQuitTitle);
    options.message = QString::fromUtf8(kQuitMessage).arg(openWorkText());
    options.cancelText = QString::fromUtf8(kQuitCancel);
    options.confirmText = QString::fromUtf8(kQuitConfirm);
    // The dialog's focus starts on the cancel action: Enter keeps the program running.
    const bool quit = co_await ConfirmDialog::ask(this, options);
    if (!self)
        co_return;
    m_asking = false;
    if (!quit)
        co_return;
    m_quitConfirmed = true;
    QMainWindow::close();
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
