// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop host: the first window, the argument hand-over and the hook that
// makes every further window.
#include "core/app/host_command_line.h"
#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_config.h"
#include "core/platform/app_paths.h"
#include "core/platform/console.h"
#include "core/platform/file_limit.h"
#include "core/platform/local_time_zone.h"
#include "core/platform/qt_translations.h"
#include "core/platform/termination_signals.h"
#include "ui/app/app_window.h"

#include <QApplication>
#include <QIcon>
#include <cstdlib>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "ui/app/windows_title_bar.h"
#endif

using namespace talvorn;

namespace {

const QString kNoFirstWindow = QStringLiteral("Talvorn: Das erste Fenster konnte nicht erstellt werden: ");

QtMessageHandler previousMessageHandler = nullptr;

// Until the first window stands, a fatal toolkit error (no display, no platform
// plug-in) means it cannot be created: exit code 1 instead of an abort.
void startMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        previousMessageHandler(type, context, message);
        return;
    }
    Console::writeError(kNoFirstWindow + message + QLatin1Char('\n'));
    std::_Exit(1);
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    Console::attachToParent();
    // Answered before the toolkit starts, so that they work without a display.
    switch (HostCommandLine::parse(argumentsOf(argc, argv))) {
    case HostCommandLine::Action::ShowHelp:
        Console::writeOut(HostCommandLine::helpText());
        return 0;
    case HostCommandLine::Action::ShowVersion:
        Console::writeOut(HostCommandLine::versionText());
        return 0;
    case HostCommandLine::Action::Run:
        break;
    }

    pinLocalTimeZone();
    FileLimit::raiseToHardLimit();
    previousMessageHandler = qInstallMessageHandler(startMessageHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvorn"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("de.varnholt.talvorn"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!QtTranslations::install(app))
        Console::writeError(
            QStringLiteral("Talvorn: Die deutschen Qt-Texte fehlen (qt6-translations-l10n).\n"));
    // Ended from outside: shut down as when the main window closes, but without
    // asking, since nobody may be there to answer (quit() would let the main
    // window's question hold the shutdown).
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [] { QCoreApplication::exit(0); });

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    LocalWindowFacility facility;
    WindowContext::Options options;
    installWindowFactory(facility, options);

    AppWindow* first = nullptr;
    try {
        first = createFirstWindow(facility, options);
    } catch (const std::exception& e) {
        Console::writeError(kNoFirstWindow + QString::fromUtf8(e.what()) + QLatin1Char('\n'));
        return 1;
    }
    qInstallMessageHandler(previousMessageHandler);
#ifdef Q_OS_WIN
    applyWindowsTitleBarTheme(first);
#endif

    const QString argumentText = WindowContext::windowArgumentText(arguments);
    if (argumentText.isEmpty()) {
        startDetached(first->context().startMaster([first] {
            first->setWindowTitle(WindowConfig::kDefaultTitle);
            const QString iconPath = AppPaths::assetPath(QStringLiteral("icons/app_icon.ico"));
            const QIcon icon(iconPath);
            if (icon.isNull())
                throw std::runtime_error("Icon nicht lesbar: " + iconPath.toStdString());
            first->setWindowIcon(icon);
            QApplication::setWindowIcon(icon);
        }));
    } else {
        first->context().startSubWindow(argumentText);
    }
    first->show();

    const int code = app.exec();
    delete first;
    return code;
}
