// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <functional>

namespace talvorn {

// The text of the exception in flight, for log lines.
QString currentExceptionText();

// "Start without waiting": runs the task on; a failure goes to onError instead of
// being lost. The coroutine frame keeps itself alive until it ends.
void startDetached(QCoro::Task<> task, std::function<void(const QString& error)> onError = {});

namespace detail {
template <typename T> QCoro::Task<> discardResult(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}
} // namespace detail

// The same for a task whose result nobody needs.
template <typename T>
void startDetached(QCoro::Task<T> task, std::function<void(const QString& error)> onError = {}) {
    startDetached(detail::discardResult(std::move(task)), std::move(onError));
}

} // namespace talvorn
