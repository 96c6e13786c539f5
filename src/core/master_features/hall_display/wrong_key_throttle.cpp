// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/wrong_key_throttle.h"

#include "core/platform/clock.h"

#include <algorithm>

namespace talvorn {

namespace {

// Enough for every machine of a station's network; a flood of made-up
// addresses cannot grow the table without end.
constexpr qsizetype kMostAddresses = 4096;

} // namespace

// An IPv4 machine reaching an IPv6 socket appears as a mapped address; both forms give the same
// key, so it has one entry.
QString WrongKeyThrottle::machineAddress(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

std::chrono::milliseconds WrongKeyThrottle::stepFor(int misses) const {
    if (misses < kFreeMisses)
        return std::chrono::milliseconds(0);
    // The cap keeps the shift small however many misses are counted. The miss that reaches
    // kFreeMisses gives kFirstStep, two more give four times that, up to kLongestStep.
    const int doublings = std::min(misses - kFreeMisses, 10);
    return std::min(kFirstStep * (1 << doublings), kLongestStep);
}

void WrongKeyThrottle::forgetOld(const QDateTime& now) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->lastMiss.msecsTo(now) > std::chrono::milliseconds(kMemory).count())
            it = m_entries.erase(it);
        else
            ++it;
    }
}

// Returns how long the request must wait, or nothing when it is to be turned away. It counts no
// miss itself; that is left to recordMiss().
std::optional<std::chrono::milliseconds> WrongKeyThrottle::admit(const QHostAddress& address) {
    const QDateTime now = m_clock.now();
    const auto it = m_entries.find(machineAddress(address));
    if (it == m_entries.end())
        return std::chrono::milliseconds(0);
    if (it->lastMiss.msecsTo(now) > std::chrono::milliseconds(kMemory).count()) {
        m_entries.erase(it);
        return std::chrono::milliseconds(0);
    }
    const std::chrono::milliseconds step = stepFor(it->misses);
    if (step.count() == 0)
        return std::chrono::milliseconds(0);
    // Requests from one machine queue up: with a step of 2 seconds, three arriving together after
    // a quiet spell wait 0, 2 and 4 seconds.
    const QDateTime slot = std::max(now, it->nextSlot);
    const std::chrono::milliseconds wait(now.msecsTo(slot));
    // Returns before nextSlot moves, so refused requests do not lengthen the queue.
    if (wait > kLongestWait)
        return std::nullopt;
    it->nextSlot = slot.addMSecs(step.count());
    return wait;
}

void WrongKeyThrottle::recordMiss(const QHostAddress& address) {
    const QDateTime now = m_clock.now();
    const QString key = machineAddress(address);
    // Only a new address can need room. Expired entries go first; if the table is still full, the
    // one with the oldest miss makes way.
    if (!m_entries.contains(key) && m_entries.size() >= kMostAddresses) {
        forgetOld(now);
        if (m_entries.size() >= kMostAddresses)
            m_entries.erase(
                std::min_element(m_entries.begin(), m_entries.end(),
                                 [](const Entry& a, const Entry& b) { return a.lastMiss < b.lastMiss; }));
    }
    Entry& e = m_entries[key];
    ++e.misses;
    e.lastMiss = now;
    // Only an entry without a slot gets one, so a further miss does not cancel waits already
    // handed out.
    if (!e.nextSlot.isValid())
        e.nextSlot = now;
}

// One correct key wipes the machine's misses and its queue.
void WrongKeyThrottle::recordMatch(const QHostAddress& address) {
    m_entries.remove(machineAddress(address));
}

} // namespace talvorn
