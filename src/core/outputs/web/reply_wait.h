// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>

namespace talvorn {

// Waits for the reply to finish, for the time limit, or for the reply to be
// destroyed with its manager, whichever comes first. (A timed wait on the
// reply's own signal would never end if the reply went away.) Copies share
// one state, as the coroutine machinery may copy the awaiter.
class ReplyWait {
public:
    ReplyWait(QNetworkReply* reply, std::chrono::milliseconds limit);

    bool await_ready() const noexcept { return !m_state->reply || m_state->reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting);
    // True when the reply finished in time.
    bool await_resume() const noexcept { return m_state->reply && m_state->reply->isFinished(); }

private:
    struct State {
        QPointer<QNetworkReply> reply;
        std::chrono::milliseconds limit{0};
        QTimer timer;
        QList<QMetaObject::Connection> connections;
        bool woken = false;
        void disconnectAll();
        ~State() { disconnectAll(); }
    };
    std::shared_ptr<State> m_state;
};

} // namespace talvorn
