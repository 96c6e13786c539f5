// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/async/precise_sleep.h"

#include "core/platform/clock.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace talvorn {

QCoro::Task<> preciseSleep(Clock& clock, std::chrono::milliseconds duration) {
    // The promise lives in the timer's callback, so a wait abandoned early
    // leaves nothing dangling.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    clock.startTimer(duration, [promise] { promise->finish(); });
    co_await done;
}

QCoro::Task<> preciseSleep(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace talvorn
