// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/wrong_key_throttle.h"
#include "support/manual_clock.h"

#include <QTest>

using namespace talvorn;
using namespace std::chrono_literals;

class TestWrongKeyThrottle : public QObject {
    Q_OBJECT

    const QHostAddress guesser{QStringLiteral("192.168.1.50")};
    // An address that never misses, to show that the misses of one address do not slow down
    // another.
    const QHostAddress display{QStringLiteral("192.168.1.60")};

private Q_SLOTS:
    // Past the free misses, requests queue one step apart and the step doubles
    // with every miss, up to its cap; far-off slots are not given at all.
    void requestsQueueBehindMisses() {
        // The clock stands still in this test, so the waits are pure queue positions.
        test::ManualClock clock;
        WrongKeyThrottle throttle(clock);
        for (int i = 0; i < WrongKeyThrottle::kFreeMisses; ++i) {
            QCOMPARE(throttle.admit(guesser), 0ms);
            throttle.recordMiss(guesser);
        }
        QList<std::chrono::milliseconds> waits;
        for (int i = 0; i < 8; ++i) {
            const auto wait = throttle.admit(guesser);
            QVERIFY(wait);
            waits << *wait;
            throttle.recordMiss(guesser);
        }
        // The gaps between the slots are 250, 500, 1000, 2000, 4000, 8000 and again 8000 ms: the
        // step doubles six times at most up to its cap, and each wait is the sum of the gaps
        // before it.
        QCOMPARE(waits, (QList<std::chrono::milliseconds>{0ms, 250ms, 750ms, 1750ms, 3750ms, 7750ms, 15750ms,
                                                          23750ms}));
        QCOMPARE(throttle.admit(guesser), std::nullopt);
        QCOMPARE(throttle.admit(display), 0ms);
    }

    void forgetsAfterAWhileOrOnTheRightKey() {
        test::ManualClock clock;
        WrongKeyThrottle throttle(clock);
        for (int i = 0; i < 6; ++i)
            throttle.recordMiss(guesser);
        QCOMPARE(throttle.admit(guesser), 0ms);
        // The request before took the free slot, so this one waits a whole step, which six misses
        // have raised to 2000 ms.
        QCOMPARE(throttle.admit(guesser), 2000ms);
        clock.advance(WrongKeyThrottle::kMemory + 1s);
        QCOMPARE(throttle.admit(guesser), 0ms);

        for (int i = 0; i < 6; ++i)
            throttle.recordMiss(guesser);
        throttle.recordMatch(guesser);
        QCOMPARE(throttle.admit(guesser), 0ms);
        // The second request is the real proof: the first goes at once even after six misses.
        QCOMPARE(throttle.admit(guesser), 0ms);
    }

    void mappedAddressesCountAsTheirIPv4() {
        test::ManualClock clock;
        WrongKeyThrottle throttle(clock);
        // This is how a socket that serves both IPv4 and IPv6 reports an IPv4 peer. Counted apart,
        // one device would have two accounts.
        for (int i = 0; i < 6; ++i)
            throttle.recordMiss(QHostAddress(QStringLiteral("::ffff:192.168.1.50")));
        QCOMPARE(throttle.admit(guesser), 0ms);
        QVERIFY(*throttle.admit(guesser) > 0ms);
    }
};

QTEST_GUILESS_MAIN(TestWrongKeyThrottle)
#include "tst_wrong_key_throttle.moc"
