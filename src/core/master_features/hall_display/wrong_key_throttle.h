// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <chrono>
#include <optional>

namespace talvorn {

class Clock;

// Slows down an address that keeps sending wrong keys: after a few misses its
// requests are taken one at a time, each a growing step after the one before,
// whether its key is right or wrong, so that parallel guesses gain nothing.
class WrongKeyThrottle {
public:
    static constexpr int kFreeMisses = 3;
    static constexpr std::chrono::milliseconds kFirstStep{250};
    static constexpr std::chrono::milliseconds kLongestStep{8000};
    // Queued longer than this, a request is dropped unanswered.
    static constexpr std::chrono::milliseconds kLongestWait{30000};
    // Misses older than this are forgotten.
    static constexpr std::chrono::minutes kMemory{10};

    explicit WrongKeyThrottle(Clock& clock) : m_clock(clock) {}

    // One text per machine, whether it came in over IPv4 or as a mapped IPv6 address.
    static QString machineAddress(const QHostAddress& address);

    // How long a request from this address waits before its key is looked at;
    // none: drop it. Reserves the address's next slot.
    std::optional<std::chrono::milliseconds> admit(const QHostAddress& address);
    void recordMiss(const QHostAddress& address);
    void recordMatch(const QHostAddress& address);

private:
    struct Entry {
        int misses = 0;
        QDateTime lastMiss;
        QDateTime nextSlot;
    };
    std::chrono::milliseconds stepFor(int misses) const;
    void forgetOld(const QDateTime& now);

    Clock& m_clock;
    QHash<QString, Entry> m_entries;
};

} // namespace talvorn
