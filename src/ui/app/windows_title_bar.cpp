// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/windows_title_bar.h"

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <dwmapi.h>
#include <windows.h>

namespace talvorn {

namespace {
// Copies the user's light or dark choice for apps from the registry to a window's title bar, once
// at the start and again on each colour message for that window. A failed registry read leaves the
// title bar as it is.
void applyOnce(HWND hwnd) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = value == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(hwnd, 20 /* DWMWA_USE_IMMERSIVE_DARK_MODE */, &dark, sizeof(dark));
}

class ColorizationFilter : public QAbstractNativeEventFilter {
public:
    explicit ColorizationFilter(QWidget* window) : m_window(window) {}
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const MSG* msg = static_cast<const MSG*>(message);
        // The QPointer turns null once the widget is destroyed, so it is tested before winId() is
        // called on it.
        if (m_window && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED &&
            msg->hwnd == reinterpret_cast<HWND>(m_window->winId()))
            applyOnce(msg->hwnd);
        // False lets the message travel on to Qt and the other filters.
        return false;
    }

private:
    QPointer<QWidget> m_window;
};
} // namespace

void applyWindowsTitleBarTheme(QWidget* window) {
    applyOnce(reinterpret_cast<HWND>(window->winId()));
    QCoreApplication::instance()->installNativeEventFilter(new ColorizationFilter(window));
}

} // namespace talvorn
#endif
