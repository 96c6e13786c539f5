// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/manual_clock.h"

namespace talvorn::test {

// Keeps a simulated time and one-shot timers stored with their absolute due time. advance and jump
// fire due timers one by one and search the map afresh after each, because a callback may start or
// cancel others. sleep shifts the time and the due times alike, so the remaining delays stay the
// same.
int ManualClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback) {
    const int handle = m_next++;
    m_timers.insert(handle, Timer{m_now.addMSecs(delay.count()), std::move(callback)});
    return handle;
}

void ManualClock::cancelTimer(int handle) {
    m_timers.remove(handle);
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const QDateTime end = m_now.addMSecs(by.count());
    for (;;) {
        // The earliest due timer (handles break ties: started first, fired first).
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->due <= end && (next == m_timers.end() || it->due < next->due))
                next = it;
        if (next == m_timers.end())
            break;
        // The time stops at each due point: in an advance of 10 s, a callback at 3 s that starts a
        // 4 s timer has it fire at 7 s, within the same call.
        m_now = next->due;
        const std::function<void()> callback = next->callback;
        // Erased before the call, since the callback may change m_timers and leave the iterator
        // invalid.
        m_timers.erase(next);
        callback();
    }
    m_now = end;
}

void ManualClock::jump(std::chrono::milliseconds by) {
    m_now = m_now.addMSecs(by.count());
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->due <= m_now && (next == m_timers.end() || it->due < next->due))
                next = it;
        if (next == m_timers.end())
            break;
        const std::function<void()> callback = next->callback;
        m_timers.erase(next);
        callback();
    }
}

void ManualClock::sleep(std::chrono::milliseconds by) {
    m_now = m_now.addMSecs(by.count());
    for (Timer& t : m_timers)
        t.due = t.due.addMSecs(by.count());
}

} // namespace talvorn::test
