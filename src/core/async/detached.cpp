// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/async/detached.h"

#include <QDebug>
#include <stdexcept>

namespace talvorn {

// Runs coroutine tasks nobody waits for: startDetached passes the task to guard, which awaits it
// and hands an exception's text to onError, or to the debug log when none was given.
QString currentExceptionText() {
    try {
        // Rethrows the exception being handled, so call it only inside a catch block; elsewhere a
        // bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

namespace {
QCoro::Task<> guard(QCoro::Task<> task, std::function<void(const QString&)> onError) {
    try {
        co_await std::move(task);
    } catch (...) {
        const QString error = currentExceptionText();
        if (onError)
            onError(error);
        else
            qDebug().noquote() << QStringLiteral("[Async] Hintergrundaufgabe fehlgeschlagen: %1").arg(error);
    }
}
} // namespace

void startDetached(QCoro::Task<> task, std::function<void(const QString&)> onError) {
    (void)guard(std::move(task), std::move(onError));
}

} // namespace talvorn
