// SPDX-License-Identifier: GPL-3.0-or-later
// Baud-rate detection and connection state of the radio stick, mostly on a
// scripted serial line; the real line on a pseudo-terminal stick for a pull.
#include "core/outputs/radio/nano_cul_service.h"
#include "core/outputs/radio/serial_line.h"
#include "core/platform/clock.h"
#include "support/manual_clock.h"
#include "support/pty_stick.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace talvorn;

namespace {

// Drives the radio stick service through connecting, rate detection, version queries and loss of
// the device. Most tests describe a stick in a StickScript and hand the service a factory for
// ScriptedLine objects, which answer from that script and record in it what the service tried. The
// short timings from makeService() keep real waiting low, and one test uses a manual clock to
// measure the exact duration. Two further tests run the real serial line against a
// pseudo-terminal, which needs the pty shim loaded.
struct StickScript {
    int answerBaud = 0; // 0: answers at any rate; -1: never
    QByteArray answer = "V 1.67 nanoCUL868\r\n";
    int opens = 0;
    // Counts version queries only; other bytes written to the line are ignored by
    // ScriptedLine::write().
    int queries = 0;
    QList<int> baudsTried;
    // The line opened last, or null once it is closed. The script does not own it; tests use it to
    // raise a read error on the line in use.
    SerialLine* current = nullptr;
};

// The script is held by reference and shared by every line the service creates, so the counters
// add up over all rates. It has to outlive the service.
class ScriptedLine : public SerialLine {
public:
    explicit ScriptedLine(StickScript& script) : m_script(script) {}
    // Any other port name fails before anything is counted, so opens and baudsTried record
    // successful opens only.
    bool open(const QString& portName, int baud) override {
        if (portName != QLatin1String("/dev/ttyUSB0"))
            return false;
        ++m_script.opens;
        m_script.baudsTried << baud;
        m_baud = baud;
        m_script.current = this;
        return true;
    }
    void write(const QByteArray& bytes) override {
        if (bytes != "V\r\n")
            return;
        ++m_script.queries;
        // A wrong rate looks like silence: the query is counted, but no answer follows.
        if (m_script.answerBaud == 0 || m_script.answerBaud == m_baud) {
            const QByteArray answer = m_script.answer;
            // The answer comes through the event loop, after write() has returned, as it would
            // from a device. Using the line as context object cancels the answer if the line is
            // destroyed first.
            QTimer::singleShot(5, this, [this, answer] { Q_EMIT chunkReceived(answer); });
        }
    }
    void close() override {
        // A line that closes after a newer one was opened must not clear the pointer to the newer
        // one.
        if (m_script.current == this)
            m_script.current = nullptr;
    }

private:
    StickScript& m_script;
    int m_baud = 0;
};

// One clock for all tests that run in real time. Being static, it outlives every service that
// refers to it.
SystemClock& wallClock() {
    static SystemClock clock;
    return clock;
}

// The factory builds a fresh line on each call. The timings are, in order, the settle time after
// opening, the wait for each query's answer and the pause between rates; the scripted answer after
// 5 ms fits well into the 30 ms wait.
std::unique_ptr<NanoCulService> makeService(StickScript& script) {
    auto service = std::make_unique<NanoCulService>(
        wallClock(), [&script] { return std::make_unique<ScriptedLine>(script); });
    service->setTiming(
        {std::chrono::milliseconds(40), std::chrono::milliseconds(30), std::chrono::milliseconds(10)});
    return service;
}

} // namespace

// Each test declares its script before the service, so the service and its lines are destroyed
// first and the reference to the script stays valid.
class TestNanoCulService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixedRateConnectsAndReadsFirmware() {
        StickScript script;
        auto service = makeService(script);
        QVERIFY(QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), 57600)));
        QVERIFY(service->isConnected());
        QCOMPARE(*service->firmware(), QStringLiteral("V 1.67 nanoCUL868"));
        QCOMPARE(service->baud(), 57600);
        QCOMPARE(script.queries, 1);
        QCoro::waitFor(service->disconnect());
        QVERIFY(!service->isConnected());
        QCOMPARE(*service->firmware(), QStringLiteral("Nicht verbunden"));
    }

    // A rate of -1 asks for detection. The list of tried rates fixes the order, and the search
    // must stop at the first rate that answers: 2 × 6 + 1 = 13 queries, with 57600 never opened.
    void detectionFindsTheThirdRate() {
        StickScript script;
        script.answerBaud = 9600;
        auto service = makeService(script);
        QVERIFY(QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), -1)));
        QCOMPARE(service->baud(), 9600);
        QVERIFY(!service->isDetecting());
        QCOMPARE(script.baudsTried, (QList<int>{38400, 115200, 9600}));
        // Six unanswered queries at each silent rate, then the first at 9600.
        QCOMPARE(script.queries, 13);
    }

    void silentStickFailsEveryRate() {
        StickScript script;
        script.answerBaud = -1;
        auto service = makeService(script);
        QVERIFY(!QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), -1)));
        QCOMPARE(script.baudsTried, (QList<int>{38400, 115200, 9600, 57600}));
        // Four rates with six queries each.
        QCOMPARE(script.queries, 24);
        QVERIFY(!service->isConnected());
        QCOMPARE(*service->firmware(), QStringLiteral("Nicht verbunden"));
    }

    // Four silent rates take four settle times, 24 queries and a pause between
    // rates, none after the last: the answer is due when the last rate ends.
    void detectionEndsWithTheLastRate() {
        StickScript script;
        script.answerBaud = -1;
        test::ManualClock clock;
        NanoCulService service(clock, [&script] { return std::make_unique<ScriptedLine>(script); });
        service.setTiming(
            {std::chrono::milliseconds(40), std::chrono::milliseconds(30), std::chrono::milliseconds(10)});
        const QDateTime start = clock.now();
        auto run = test::startTask(service.connect(QStringLiteral("/dev/ttyUSB0"), -1));
        QDateTime ended;
        // Time moves only through advance(), in steps of 5 ms. All timings are multiples of 5, so
        // the end is hit exactly. It is due after 4 × 220 + 30 = 910 ms, which is step 182 of at
        // most 200.
        for (int step = 0; step < 200 && !run->done; ++step) {
            clock.advance(std::chrono::milliseconds(5));
            // Events are processed twice per step, so that work posted while handling the first
            // round also runs before the clock moves on.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (run->done)
                ended = clock.now();
        }
        QVERIFY(run->done);
        QVERIFY(!*run->result);
        // A pause after the last rate would make this 920 instead of 910.
        QCOMPARE(start.msecsTo(ended), 4 * (40 + 6 * 30) + 3 * 10);
    }

    // The real line on a pseudo-terminal: pulling the stick (its end closed)
    // is noticed by the reader, which stops, and the service disconnects.
    void pulledStickDisconnects() {
        QVERIFY2(test::PtyStick::shimLoaded(), "the test runs without the pty serial shim");
        test::PtyStick stick;
        QVERIFY2(stick.open(), qPrintable(stick.error()));
        NanoCulService service(wallClock());
        service.setTiming(
            {std::chrono::milliseconds(40), std::chrono::milliseconds(40), std::chrono::milliseconds(10)});
        QVERIFY(QCoro::waitFor(service.connect(stick.portName(), 38400)));
        QVERIFY(service.isConnected());

        stick.pull();
        // The loss is reported through the event loop, so the check has to wait; the limit only
        // bounds a failing run.
        QTRY_VERIFY_WITH_TIMEOUT(!service.isConnected(), 3000);
        QCOMPARE(*service.firmware(), QStringLiteral("Nicht verbunden"));
    }

    // The chain check's question on the real line: a fresh answer with its
    // time, and none from a stick that went quiet or is not connected.
    void versionQueryOnAConnectedStick() {
        QVERIFY2(test::PtyStick::shimLoaded(), "the test runs without the pty serial shim");
        test::PtyStick stick;
        QVERIFY2(stick.open(), qPrintable(stick.error()));
        NanoCulService service(wallClock());
        service.setTiming(
            {std::chrono::milliseconds(40), std::chrono::milliseconds(40), std::chrono::milliseconds(10)});
        // Without a connection the query gives no value.
        QVERIFY(!QCoro::waitFor(service.queryVersion(std::chrono::milliseconds(200))));
        QVERIFY(QCoro::waitFor(service.connect(stick.portName(), 38400)));
        const QDateTime connectedAnswer = service.lastAnswer();
        QVERIFY(connectedAnswer.isValid());

        // The changed version text proves that the answer comes from the stick now and is not the
        // firmware remembered from connecting.
        stick.answer = "V 1.68 nanoCUL868\r\n";
        const std::optional<QString> answer = QCoro::waitFor(service.queryVersion(std::chrono::seconds(3)));
        QCOMPARE(answer.value_or(QString()), QStringLiteral("V 1.68 nanoCUL868"));
        // Equal times are allowed, as both answers may fall into the same millisecond.
        QVERIFY(service.lastAnswer() >= connectedAnswer);

        stick.answerBaud = -1;
        QVERIFY(!QCoro::waitFor(service.queryVersion(std::chrono::milliseconds(300))));
        // One unanswered query is no disconnect; only the query itself comes back empty.
        QVERIFY(service.isConnected());
    }

    // The baud rate is kept after a failed attempt at a fixed rate, although no connection exists.
    void failedFixedRateKeepsTheRate() {
        StickScript script;
        script.answerBaud = -1;
        auto service = makeService(script);
        QVERIFY(!QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), 57600)));
        QCOMPARE(service->baud(), 57600);
    }

    // The answer needs neither a known version format nor a line end; it is trimmed before it is
    // stored.
    void anyNonEmptyAnswerCounts() {
        StickScript script;
        script.answer = "  irgendwas  ";
        auto service = makeService(script);
        QVERIFY(QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), 38400)));
        QCOMPARE(*service->firmware(), QStringLiteral("irgendwas"));
    }

    // These bytes can never occur in UTF-8. They count as no answer, so connecting fails just as
    // with a silent stick.
    void invalidUtf8IsIgnored() {
        StickScript script;
        script.answer = QByteArray("\xff\xfe\xfd", 3);
        auto service = makeService(script);
        QVERIFY(!QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), 38400)));
    }

    void readErrorWhileConnectedDisconnects() {
        StickScript script;
        auto service = makeService(script);
        QVERIFY(QCoro::waitFor(service->connect(QStringLiteral("/dev/ttyUSB0"), 38400)));
        QVERIFY(script.current);
        // The signal is raised directly on the line in use, and the next line checks without
        // running the event loop: the service must drop the connection while handling the signal.
        Q_EMIT script.current->readFailed(QStringLiteral("Gerät entfernt"));
        QVERIFY(!service->isConnected());
        QCOMPARE(*service->firmware(), QStringLiteral("Nicht verbunden"));
    }

    void realLineFailsOnAMissingPort() {
        LibSerialPortLine line;
        QVERIFY(!line.open(QStringLiteral("/dev/talvorn-no-such-port"), 38400));
        NanoCulService service(wallClock());
        service.setTiming(
            {std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1)});
        QVERIFY(!QCoro::waitFor(service.connect(QStringLiteral("/dev/talvorn-no-such-port"), 38400)));
        QVERIFY(!service.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestNanoCulService)
#include "tst_nano_cul_service.moc"
