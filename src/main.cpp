// The desktop host: the first window, the argument hand-over and the hook that
// makes every further window.
#include "core/app/window_config.h"
#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/local_window_facility.h"
#include "core/platform/app_paths.h"
#include "core/platform/local_time_zone.h"
#include "ui/app/app_window.h"

#include <QApplication>
#include <QIcon>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "ui/app/windows_title_bar.h"
#endif

using namespace talvorn;

int main(int argc, char** argv) {
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvorn"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORN_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    LocalWindowFacility facility;
    WindowContext::Options options;
    installWindowFactory(facility, options);

    auto* first = new AppWindow(facility, WindowFacility::kMasterId, options);
    facility.registerWindow(WindowFacility::kMasterId, first);
    first->setWindowTitle(QStringLiteral("talvorn"));
    first->setGeometry(10, 10, 1280, 720);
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
