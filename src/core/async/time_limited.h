// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/async/detached.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>

namespace talvorn {

// Says when a task awaited by awaitWithin has ended.
class TaskEnded : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ended();
};

// The task's result, or none when `limit` ran out first (or the task threw);
// the task itself runs on, and its late result is dropped.
template <typename T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    auto signal = std::make_shared<TaskEnded>();
    auto result = std::make_shared<std::optional<T>>();
    auto done = std::make_shared<bool>(false);
    auto run = [](QCoro::Task<T> t, std::shared_ptr<TaskEnded> s, std::shared_ptr<std::optional<T>> r,
                  std::shared_ptr<bool> d) -> QCoro::Task<> {
        try {
            *r = co_await std::move(t);
        } catch (...) {
        }
        *d = true;
        Q_EMIT s->ended();
    };
    auto ended = qCoro(signal.get(), &TaskEnded::ended, limit);
    startDetached(run(std::move(task), signal, result, done));
    if (!*done)
        co_await std::move(ended);
    co_return *done ? *result : std::nullopt;
}

} // namespace talvorn
