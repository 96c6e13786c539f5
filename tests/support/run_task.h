// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <memory>
#include <optional>

namespace talvorn::test {

// QCoro::waitFor never returns when the awaited task throws; these wrappers
// carry the exception out and raise it in the caller.
namespace detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& error) {
    try {
        result = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
inline QCoro::Task<> capture(QCoro::Task<> task, std::exception_ptr& error) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace detail

// Runs the task to its end in a nested event loop; its result or its exception.
template <typename T> T runTask(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    QCoro::waitFor(detail::capture(std::move(task), result, error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task) {
    std::exception_ptr error;
    QCoro::waitFor(detail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// A task started without waiting; poll done() with QTRY_VERIFY.
template <typename T> struct Started {
    bool done = false;
    std::optional<T> result;
    std::exception_ptr error;
};

namespace detail {
template <typename T> QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<Started<T>> state) {
    try {
        state->result = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}
} // namespace detail

template <typename T> std::shared_ptr<Started<T>> startTask(QCoro::Task<T> task) {
    auto state = std::make_shared<Started<T>>();
    (void)detail::keep(std::move(task), state);
    return state;
}

} // namespace talvorn::test
