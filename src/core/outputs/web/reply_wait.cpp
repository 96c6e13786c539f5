// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/reply_wait.h"

namespace talvorn {

// Lets a coroutine wait on a network reply: await_suspend() arms three wake-up signals, the first
// to fire disarms the rest and queues the resumption, and await_resume() then reads the outcome
// from the reply. The constructor does not start the timer yet.
ReplyWait::ReplyWait(QNetworkReply* reply, std::chrono::milliseconds limit)
    : m_state(std::make_shared<State>()) {
    m_state->reply = reply;
    m_state->limit = limit;
    m_state->timer.setSingleShot(true);
}

void ReplyWait::await_suspend(std::coroutine_handle<> waiting) {
    const std::shared_ptr<State> state = m_state;
    // Holds the state by value, so the connections keep it alive until disconnectAll() drops them;
    // `woken` keeps a second signal from resuming the coroutine twice.
    const auto wake = [state, waiting] {
        if (state->woken)
            return;
        state->woken = true;
        state->disconnectAll();
        // Resumed from the event loop, never from inside a destructor.
        QMetaObject::invokeMethod(
            &state->timer, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    };
    state->connections = {QObject::connect(state->reply, &QNetworkReply::finished, wake),
                          QObject::connect(state->reply, &QObject::destroyed, wake),
                          QObject::connect(&state->timer, &QTimer::timeout, wake)};
    state->timer.start(state->limit);
}

void ReplyWait::State::disconnectAll() {
    timer.stop();
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    connections.clear();
}

} // namespace talvorn
