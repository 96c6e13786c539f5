// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/master_features/hall_display/hall_connection_gate.h"
#include "core/master_features/hall_display/hall_display_server.h"
#include "support/hall_display_client.h"
#include "support/manual_clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <memory>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Runs a HallDisplayServer against real loopback sockets while its time stands on a ManualClock
// that the tests move by hand. A fresh clock and server, with key, state and a free port, are set
// up around each test. Ordinary traffic goes through httpRequest and HallClient; RawConnection,
// connectFrom and rawAnswer send bytes and use source addresses those clients do not offer. Socket
// work needs the event loop, so most results are polled for, and the clock should move once the
// server has taken in what was sent, or a limit is measured from the wrong moment.
const QString kKey = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

// A connection opened by hand: for answers and frames a client library hides.
struct RawConnection {
    // The readyRead handler captures this, so the object has to stay where it was built.
    QTcpSocket socket;
    // Everything since the connection opened, head and frames together; it is not emptied, so
    // counts made on it cover the whole connection.
    QByteArray received;

    // Sends the upgrade request at once: after connectToHost the socket buffers writes until the
    // connection stands, so nothing has to be waited for here. The path goes in as given, without
    // the tidying a URL class might do.
    RawConnection(quint16 port, const QByteArray& path) {
        socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write("GET " + path +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    }
    bool headComplete() const { return received.contains("\r\n\r\n"); }
    // Empty until the first line end has arrived, because left() with -1 gives an empty array;
    // wait for headComplete() before comparing.
    QByteArray statusLine() const { return received.left(received.indexOf("\r\n")); }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

// A plain connection from `from` (any address of the loopback net).
std::unique_ptr<QTcpSocket> connectFrom(const QString& from, quint16 port) {
    // Returned while still connecting, so a caller that needs the open connection has to wait for
    // ConnectedState itself.
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->bind(QHostAddress(from));
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

// The whole answer to one request sent by hand from `from`; empty when refused at once.
QByteArray rawAnswer(const QString& from, quint16 port, const QByteArray& request) {
    // Runs the event loop until a complete head is in or the socket is closed. A timeout gives the
    // text "(no answer)" and not an empty array, since empty stands for a refused connection and a
    // test relies on that difference.
    const auto socket = connectFrom(from, port);
    QByteArray received;
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [&] { received += socket->readAll(); });
    socket->write(request);
    if (!QTest::qWaitFor(
            [&] {
                return received.contains("\r\n\r\n") || socket->state() == QAbstractSocket::UnconnectedState;
            },
            10000))
        return "(no answer)";
    return received;
}

// Resident memory of this process in kB, or -1 where Linux's /proc is not there. A line such as
// "VmRSS:   20480 kB" loses its six-character label, is trimmed to "20480 kB" and yields 20480.
qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The smallest state the tests need. The callsign serves as a marker: finding or missing it in an
// answer tells which state got through, if one did.
QJsonObject stateWith(const QString& callsign) {
    return QJsonObject{{"type", "state"},
                       {"units", QJsonArray{QJsonObject{{"callsign", callsign}}}},
                       {"incidents", QJsonArray()},
                       {"alarms", QJsonArray()}};
}

} // namespace

// Each slot runs between its own init and cleanup, so wrong keys, open connections and clock time
// from one test do not reach the next. A slot whose name ends in _data supplies the rows for the
// test of the same name.
class TestHallDisplayServer : public QObject {
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    // Holds a reference to the clock, so it has to be destroyed first; being declared after
    // m_clock ensures that even without cleanup().
    std::unique_ptr<HallDisplayServer> m_server;

    QUrl url(const QString& path, const QString& scheme = QStringLiteral("http")) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_server->port()).arg(path));
    }
    // The WebSocket address of a display; another key can be passed to try the server after its
    // key has changed.
    QUrl live(const QString& key = kKey) const { return url(QLatin1Char('/') + key + "/live", "ws"); }
    // The server has read what was sent before once it answers a request from
    // another machine.
    bool caughtUp() const {
        return rawAnswer(QStringLiteral("127.0.0.2"), m_server->port(),
                         "GET /" + kKey.toLatin1() + "/state HTTP/1.1\r\n\r\n")
            .startsWith("HTTP/1.1 200");
    }

private Q_SLOTS:
    // Key and state are set before the server listens, so the first connection already finds both.
    // Port 0 lets the system pick a free one, which keeps parallel runs from colliding.
    void init() {
        m_clock = std::make_unique<ManualClock>();
        m_server = std::make_unique<HallDisplayServer>(*m_clock);
        m_server->setKey(kKey);
        m_server->publishState(stateWith(QStringLiteral("Florian 1")));
        QVERIFY2(m_server->start(0), qPrintable(m_server->errorString()));
    }
    void cleanup() {
        // The server goes before the clock it refers to.
        m_server.reset();
        m_clock.reset();
    }

    // Near misses as well as plain absence: the key has 32 characters, and the rows try 31 of
    // them, 33, the same letters in capitals, and the right key in the query where it must not
    // count.
    void refusesWithoutTheKey_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no key") << "/";
        QTest::newRow("no key, state") << "/state";
        QTest::newRow("empty key") << "//state";
        QTest::newRow("wrong key") << "/ffffffffffffffffffffffffffffffff/state";
        QTest::newRow("key cut short") << QLatin1Char('/') + kKey.chopped(1) + "/state";
        QTest::newRow("key and more") << QLatin1Char('/') + kKey + "0/state";
        QTest::newRow("key in capitals") << QLatin1Char('/') + kKey.toUpper() + "/state";
        QTest::newRow("key as query") << "/state?key=" + kKey;
        QTest::newRow("page, wrong key") << "/ffffffffffffffffffffffffffffffff/";
    }
    void refusesWithoutTheKey() {
        QFETCH(QString, path);
        const HttpAnswer a = httpRequest(url(path));
        // One status for every row, so the answer does not tell a missing key from one that is
        // almost right.
        QCOMPARE(a.status, 403);
        // A browser with an old link is told where to get a new one, and nothing else.
        QVERIFY(a.headers.value("content-type").startsWith("text/html"));
        QVERIFY(QString::fromUtf8(a.body).contains(
            QStringLiteral("Link ungültig oder abgelaufen – neuen Link in Talvorn unter Einstellungen → "
                           "Hallenanzeige holen")));
        // The state set in init() contains "Florian 1", so this would catch any of it slipping
        // into the refusal page.
        QVERIFY(!a.body.contains("Florian"));
        QCOMPARE(a.headers.value("connection"), QByteArray("close"));
    }

    // The last row has the right key but asks for an upgrade on /state: the key alone does not
    // open a WebSocket, the path must be the live one too.
    void refusesAWebSocketWithoutTheKey_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("no key") << QByteArray("/live");
        QTest::newRow("wrong key") << QByteArray("/ffffffffffffffffffffffffffffffff/live");
        QTest::newRow("key, other address") << ("/" + kKey.toLatin1() + "/state");
    }
    void refusesAWebSocketWithoutTheKey() {
        QFETCH(QByteArray, path);
        RawConnection raw(m_server->port(), path);
        QTRY_VERIFY(raw.headComplete());
        QCOMPARE(raw.statusLine(), QByteArray("HTTP/1.1 403 Forbidden"));
        // The refused connection stays open for a linger period measured on the manual clock, so
        // it would not close here by waiting alone. Twice the period puts the clock clearly past
        // the end.
        m_clock->advance(2 * HallConnectionGate::kLinger);
        QTRY_VERIFY(raw.closed());
        QVERIFY(!raw.received.contains("Florian"));
        QCOMPARE(m_server->displayCount(), 0);
    }

    // Walks through everything a browser fetches with a valid key, then the requests that must
    // fail even though the key is right.
    void servesThePageAndTheState() {
        const QString root = QLatin1Char('/') + kKey;
        // A page at /key would resolve relative addresses against the root and lose the key; the
        // added slash keeps them below it.
        const HttpAnswer redirect = httpRequest(url(root));
        QCOMPARE(redirect.status, 301);
        QCOMPARE(redirect.headers.value("location"), (root + QLatin1Char('/')).toLatin1());

        const HttpAnswer page = httpRequest(url(root + "/"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.headers.value("content-type").startsWith("text/html"));
        QVERIFY(page.headers.value("content-security-policy").contains("default-src 'self'"));
        QVERIFY(page.body.contains("hall.js"));

        const HttpAnswer state = httpRequest(url(root + "/state"));
        QCOMPARE(state.status, 200);
        const QJsonObject s = QJsonDocument::fromJson(state.body).object();
        QCOMPARE(s["units"].toArray()[0].toObject()["callsign"].toString(), QStringLiteral("Florian 1"));
        // Equality is possible because the clock stands still between answer and check, and a
        // double holds milliseconds of this size exactly.
        QCOMPARE(qint64(s["serverTime"].toDouble()), m_clock->now().toMSecsSinceEpoch());
        // Without it a browser or proxy could keep showing an old state.
        QCOMPARE(state.headers.value("cache-control"), QByteArray("no-store"));

        // The size check catches a file that is served with status 200 but is empty or only a
        // stub.
        for (const char* file : {"hall.js", "hall.css", "Roboto-Regular.ttf", "Roboto-Bold.ttf"}) {
            const HttpAnswer a = httpRequest(url(root + "/" + file));
            QCOMPARE(a.status, 200);
            QVERIFY2(a.body.size() > 1000, file);
        }
        QVERIFY(httpRequest(url(root + "/gong.wav")).body.startsWith("RIFF"));
        // The key is right and no such announcement has been provided, so this is 404, while a bad
        // key gives 403.
        QCOMPARE(httpRequest(url(root + "/announcement-1.wav")).status, 404);
        // With the dots resolved the path is /etc/passwd, which no longer starts with the key,
        // hence 403 and not 404.
        QCOMPARE(httpRequest(url(root + "/../etc/passwd")).status, 403);
        QCOMPARE(httpRequest(url(root + "/state"), "POST").status, 405);
    }

    void displaysGetEachChange() {
        // The first message arrives without the display asking: a new connection is sent the
        // current state.
        HallClient display(live());
        QTRY_COMPARE(display.messages.size(), 1);
        QCOMPARE(display.messages[0]["type"].toString(), QStringLiteral("state"));
        QCOMPARE(m_server->displays().size(), 1);
        QCOMPARE(m_server->displays()[0].address, QStringLiteral("127.0.0.1"));

        // Equal to the state from init(), so it must not be sent again. Were it sent, message 1
        // would carry "Florian 1" and the callsign check below would fail.
        m_server->publishState(stateWith(QStringLiteral("Florian 1")));
        m_server->publishState(stateWith(QStringLiteral("Florian 2")));
        QTRY_COMPARE(display.messages.size(), 2);
        QCOMPARE(display.messages[1]["units"].toArray()[0].toObject()["callsign"].toString(),
                 QStringLiteral("Florian 2"));

        m_server->publishAlarm(QJsonObject{{"keyword", "B3"}});
        QTRY_COMPARE(display.ofType("alarm").size(), 1);
        QCOMPARE(display.ofType("alarm")[0]["alarm"].toObject()["keyword"].toString(), QStringLiteral("B3"));
    }

    // Clients have nothing to say: whatever they send is dropped unread and
    // changes neither the state nor what others see.
    void clientMessagesChangeNothing() {
        HallClient talker(live());
        HallClient other(live());
        QTRY_COMPARE(talker.messages.size(), 1);
        QTRY_COMPARE(other.messages.size(), 1);
        // Counts requests for a fresh state; nothing the clients send may cause one.
        QSignalSpy wanted(m_server.get(), &HallDisplayServer::stateWanted);
        talker.socket.sendTextMessage(
            QStringLiteral(R"({"type":"state","units":[{"callsign":"Eingeschleust"}]})"));
        // Shaped like a call in the program's own window protocol, with a real method name, to
        // show that displays have no way to such calls.
        talker.socket.sendTextMessage(
            QStringLiteral(R"({"method":"%1","argument":"u1"})").arg(WindowMethod::kDeleteUnit));
        talker.socket.sendBinaryMessage(QByteArray(512, '\x01'));
        talker.socket.ping("x");

        // The heartbeat gives both clients one more expected message, so the counts below have a
        // definite end to wait for.
        m_clock->advance(HallDisplayServer::kHeartbeat);
        QTRY_COMPARE(talker.ofType("heartbeat").size(), 1);
        QTRY_COMPARE(other.ofType("heartbeat").size(), 1);
        QVERIFY(talker.isOpen());
        // The state on connecting and the heartbeat make two; an error, an echo or a forwarded
        // message would make three.
        QCOMPARE(talker.messages.size(), 2);
        QCOMPARE(other.messages.size(), 2);
        QCOMPARE(wanted.size(), 0);
        // Asked for over HTTP, so the stored state itself is checked and not just what the
        // displays were sent.
        const QJsonObject served =
            QJsonDocument::fromJson(httpRequest(url("/" + kKey + "/state")).body).object();
        QCOMPARE(served["units"].toArray()[0].toObject()["callsign"].toString(), QStringLiteral("Florian 1"));
    }

    // The one thing a display may say: that it showed the probe card it was
    // sent, with that probe's token. Anything else leaves it unanswered.
    void probeCardIsAnsweredOnlyWithItsToken() {
        // One after the other: the answers come in the order the displays connected.
        HallClient shows(live());
        QTRY_COMPARE(shows.messages.size(), 1);
        HallClient guesses(live());
        QTRY_COMPARE(guesses.messages.size(), 1);
        HallClient early(live());
        QTRY_COMPARE(early.messages.size(), 1);
        // Before any probe, an answer counts for nothing later.
        early.socket.sendTextMessage(QStringLiteral(R"({"type":"shown","probe":""})"));
        // Makes sure the early answer has been read before the probe starts; otherwise it could
        // arrive during the probe and test a different case.
        QVERIFY(caughtUp());

        // The coroutine reaches answers, done and the lambda itself by reference, so all three
        // have to outlive it. Its end shows only in done, as it runs detached.
        bool done = false;
        QList<HallDisplayServer::ProbeAnswer> answers;
        auto run = [&]() -> QCoro::Task<> {
            answers = co_await m_server->probe(jsonObject("title", QStringLiteral("PROBEALARM")),
                                               std::chrono::milliseconds(1500));
            done = true;
        };
        startDetached(run());
        QTRY_COMPARE(shows.ofType(QStringLiteral("probe")).size(), 1);
        QTRY_COMPARE(guesses.ofType(QStringLiteral("probe")).size(), 1);
        // The token is taken from the message the display received, as the page would have to do
        // it.
        const QJsonObject probe = shows.ofType(QStringLiteral("probe"))[0];
        QCOMPARE(probe["card"].toObject()["title"].toString(), QStringLiteral("PROBEALARM"));
        shows.socket.sendTextMessage(
            QStringLiteral(R"({"type":"shown","probe":"%1"})").arg(probe["probe"].toString()));
        guesses.socket.sendTextMessage(QStringLiteral(R"({"type":"shown","probe":"1234"})"));
        // Two displays give no valid answer, so the probe ends by its 1500 ms limit. Nothing moves
        // m_clock here; real time has to pass, and 5 s leaves room for it.
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        // One entry per connected display, in order of connection: 0 is shows, 1 is guesses, 2 is
        // early.
        QCOMPARE(answers.size(), 3);
        QVERIFY(answers[0].shown);
        QVERIFY(answers[0].afterMs < 1500);
        QVERIFY(!answers[1].shown);
        QVERIFY(!answers[2].shown);
        QCOMPARE(answers[1].address, QStringLiteral("127.0.0.1"));
        // Still connected but without a valid answer is reported differently from a display that
        // was lost during the probe.
        QVERIFY(!answers[1].dropped);
    }

    void aTenMegabyteFrameClosesTheConnection() {
        HallClient display(live());
        QTRY_VERIFY(display.isOpen());
        // Set up before the frame goes out, so the disconnect cannot be missed.
        QSignalSpy closed(&display.socket, &QWebSocket::disconnected);
        display.socket.sendBinaryMessage(QByteArray(10 * 1024 * 1024, 'x'));
        QVERIFY(closed.wait(10000));
        // Close code 1009: the client learns that size was the reason, not a protocol error.
        QCOMPARE(display.socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
        QTRY_COMPARE(m_server->displayCount(), 0);
    }

    // The lengths are passed explicitly because the frames contain zero bytes, at which a plain
    // string literal would end. For example, 2 header bytes, 4 for the mask and 5 for "hello" make
    // 11.
    void aMalformedFrameClosesTheConnection_data() {
        QTest::addColumn<QByteArray>("frame");
        // Masking key 0, so the payload reads as sent.
        QTest::newRow("reserved bits") << QByteArray("\xF1\x85\0\0\0\0hello", 11);
        QTest::newRow("unknown opcode") << QByteArray("\x83\x85\0\0\0\0hello", 11);
        // The protocol allows a control frame 125 bytes of payload; this one announces and carries
        // 200.
        QTest::newRow("long control frame")
            << QByteArray("\x89\xFE\x00\xC8\0\0\0\0", 8) + QByteArray(200, 'p');
        QTest::newRow("text that is not UTF-8") << QByteArray("\x81\x82\0\0\0\0\xC3\x28", 8);
    }
    void aMalformedFrameClosesTheConnection() {
        QFETCH(QByteArray, frame);
        RawConnection raw(m_server->port(), "/" + kKey.toLatin1() + "/live");
        QTRY_VERIFY(raw.headComplete());
        QCOMPARE(raw.statusLine(), QByteArray("HTTP/1.1 101 Switching Protocols"));
        // Has to come before the frame is sent: if the display were not yet counted, the wait for
        // 0 below could succeed before anything had happened.
        QTRY_COMPARE(m_server->displayCount(), 1);
        raw.socket.write(frame);
        QTRY_COMPARE(m_server->displayCount(), 0);
        QTRY_VERIFY(raw.closed());
    }

    void aNewKeyDisconnectsEveryDisplay() {
        HallClient first(live());
        HallClient second(live());
        QTRY_COMPARE(m_server->displayCount(), 2);
        QSignalSpy firstClosed(&first.socket, &QWebSocket::disconnected);
        QSignalSpy secondClosed(&second.socket, &QWebSocket::disconnected);
        const QString renewed = QStringLiteral("aaaabbbbccccddddeeeeffff00001111");
        m_server->setKey(renewed);
        // Compared at once, without running the event loop: setKey() itself takes the displays off
        // the list. The clients only notice when the loop runs, so their side is polled for.
        QCOMPARE(m_server->displayCount(), 0);
        QTRY_COMPARE(firstClosed.size(), 1);
        QTRY_COMPARE(secondClosed.size(), 1);

        // Tried on the running server: the old key must be refused and the new one accepted
        // without a restart.
        RawConnection old(m_server->port(), "/" + kKey.toLatin1() + "/live");
        QTRY_VERIFY(old.headComplete());
        QCOMPARE(old.statusLine(), QByteArray("HTTP/1.1 403 Forbidden"));
        HallClient again(live(renewed));
        QTRY_COMPARE(again.messages.size(), 1);
    }

    // A display that stops answering pings is dropped; one that answers shows
    // when it last did.
    void heartbeatFindsSilentDisplays() {
        HallClient answering(live());
        QTRY_COMPARE(answering.messages.size(), 1);
        // Completes the handshake but, having no WebSocket library behind it, never replies to a
        // ping.
        RawConnection silent(m_server->port(), "/" + kKey.toLatin1() + "/live");
        QTRY_COMPARE(m_server->displayCount(), 2);
        // Each beat waits for the answering display's message and pong before the clock moves on;
        // advancing seven beats in one go would make both displays look silent. constFirst() is
        // the answering one, as it connected first.
        for (int beat = 1; beat <= 7; ++beat) {
            m_clock->advance(HallDisplayServer::kHeartbeat);
            QTRY_COMPARE(answering.ofType("heartbeat").size(), beat);
            QTRY_COMPARE(m_server->displays().constFirst().lastAnswer, m_clock->now());
        }
        // After seven beats the silent display is still kept; the eighth, just below, drops it.
        QCOMPARE(m_server->displayCount(), 2);
        m_clock->advance(HallDisplayServer::kHeartbeat);
        QTRY_COMPARE(m_server->displayCount(), 1);
        QTRY_VERIFY(silent.closed());
        QVERIFY(answering.isOpen());
    }

    // Nothing a display needs is large: an oversized request is answered and
    // closed before the server reads it, and a wrong key before any of its body
    // is read. A gigabyte pushed at the server leaves its memory as it was.
    void aLargeRequestIsRefusedUnread_data() {
        // Each head is followed by an unbroken run of the letter a, pushed by the test. It acts as
        // the body where the head is complete, and otherwise prolongs the header line or request
        // line without end.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("status");
        const QByteArray key = kKey.toLatin1();
        // 1073741824 is 2 to the 30th, the same amount at which the pushing loop stops.
        const QByteArray gigabyte = "Content-Length: 1073741824\r\n\r\n";
        QTest::newRow("wrong key, 1 GB body")
            << "POST /ffffffffffffffffffffffffffffffff/state HTTP/1.1\r\nHost: a\r\n" + gigabyte
            << QByteArray("403");
        QTest::newRow("no key, 1 GB body") << "PUT / HTTP/1.1\r\nHost: a\r\n" + gigabyte << QByteArray("403");
        // With the right key the size decides and the answer is 413; with a wrong one the key is
        // judged first and it stays 403.
        QTest::newRow("key, 1 GB body")
            << "POST /" + key + "/state HTTP/1.1\r\nHost: a\r\n" + gigabyte << QByteArray("413");
        // Announces no length at all, so it has to be refused for its kind and not for a number.
        QTest::newRow("key, chunked body")
            << "POST /" + key + "/state HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
            << QByteArray("413");
        QTest::newRow("key, endless header")
            << "GET /" + key + "/state HTTP/1.1\r\nX-Fill: " << QByteArray("431");
        QTest::newRow("endless request line") << QByteArray("GET /") << QByteArray("431");
    }
    void aLargeRequestIsRefusedUnread() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, status);
        // Taken before the connection exists, so that everything spent on the request shows in the
        // difference.
        const qint64 before = residentKilobytes();
        if (before < 0)
            QSKIP("no /proc/self/status");
        const auto socket = connectFrom(QStringLiteral("127.0.0.1"), m_server->port());
        QByteArray received;
        connect(socket.get(), &QTcpSocket::readyRead, this, [&] { received += socket->readAll(); });
        // The loop below runs only while the socket is connected; without this wait it could end
        // before its first round.
        QVERIFY(socket->waitForConnected(10000));
        socket->write(head);
        const QByteArray chunk(1024 * 1024, 'a');
        qint64 pushed = 0;
        bool lingered = false;
        QElapsedTimer wall;
        wall.start();
        while (pushed < (qint64(1) << 30) && socket->state() == QAbstractSocket::ConnectedState &&
               wall.elapsed() < 120000) {
            // Client and server share this process, so unsent data would count as memory too.
            // Adding a 1 MB chunk only when less than 1 MB waits keeps the client's queue under 2
            // MB.
            if (socket->bytesToWrite() < qint64(chunk.size())) {
                socket->write(chunk);
                pushed += chunk.size();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Once the refusal is in, the clock passes the linger period so that the server
            // closes. The flag makes that happen a single time and not in each round.
            if (!lingered && received.contains("\r\n\r\n")) {
                lingered = true;
                m_clock->advance(2 * HallConnectionGate::kLinger);
            }
        }
        QTRY_VERIFY(socket->state() == QAbstractSocket::UnconnectedState || received.contains("\r\n\r\n"));
        QVERIFY2(received.startsWith("HTTP/1.1 " + status + ' '), received.left(200).constData());
        QVERIFY(received.contains("Connection: close"));
        // pushed counts what was handed to the socket, so staying below a gigabyte means the
        // server ended the connection early.
        QVERIFY2(pushed < (qint64(1) << 30), "the whole gigabyte was taken");
        // The limit is 64 MB in kB, far below what buffering the body would need.
        QVERIFY2(residentKilobytes() - before < 64 * 1024, qPrintable(QStringLiteral("%1 kB more after %2 MB")
                                                                          .arg(residentKilobytes() - before)
                                                                          .arg(pushed >> 20)));
    }

    // Connections that go quiet, or take too long over their request, are
    // closed: they would hold a descriptor each for nothing.
    void quietAndSlowConnectionsAreClosed() {
        const quint16 port = m_server->port();
        // Three ways to stall: idle sends nothing, half sends a request line but never ends the
        // header, and slow stops in the middle of the path.
        const auto idle = connectFrom(QStringLiteral("127.0.0.1"), port);
        const auto half = connectFrom(QStringLiteral("127.0.0.1"), port);
        const auto slow = connectFrom(QStringLiteral("127.0.0.1"), port);
        const auto closed = [](const std::unique_ptr<QTcpSocket>& s) {
            return s->state() == QAbstractSocket::UnconnectedState;
        };
        for (const auto* s : {idle.get(), half.get(), slow.get()})
            QTRY_COMPARE(s->state(), QAbstractSocket::ConnectedState);
        half->write("GET /" + kKey.toLatin1() + "/state HTTP/1.1\r\n");
        slow->write("GET /" + kKey.toLatin1() + "/st");
        QTRY_VERIFY(half->bytesToWrite() == 0 && slow->bytesToWrite() == 0);
        HallClient display(live());
        QTRY_COMPARE(m_server->displayCount(), 1);
        // One second short of the limit, so all three are still open; the byte that follows starts
        // the quiet time of slow anew.
        m_clock->advance(HallConnectionGate::kIdleLimit - std::chrono::seconds(1));
        slow->write("a");
        QTRY_VERIFY(slow->bytesToWrite() == 0);
        // The server has seen the byte once its answer to a second connection comes.
        QCOMPARE(rawAnswer(QStringLiteral("127.0.0.2"), port,
                           "GET /" + kKey.toLatin1() + "/state HTTP/1.1\r\n\r\n")
                     .left(15),
                 QByteArray("HTTP/1.1 200 OK"));
        // idle and half are now one second past the limit, while slow has been quiet for just two
        // seconds.
        m_clock->advance(std::chrono::seconds(2));
        QTRY_VERIFY(closed(idle));
        QTRY_VERIFY(closed(half));
        QVERIFY(!closed(slow));
        // Each byte in time, but the request as a whole too slow.
        for (int n = 0; n < 3 && !closed(slow); ++n) {
            slow->write("t");
            QTRY_VERIFY(slow->bytesToWrite() == 0);
            QVERIFY(caughtUp());
            m_clock->advance(HallConnectionGate::kIdleLimit - std::chrono::seconds(1));
        }
        QTRY_VERIFY(closed(slow));
        // An open display is the heartbeat's to judge.
        QVERIFY(display.isOpen());
    }

    // One machine cannot take every connection, nor can all machines together
    // take more than a share of the program's descriptors; connections held
    // open without a word give way to a display.
    void connectionsAreLimited() {
        const quint16 port = m_server->port();
        const QByteArray request = "GET /" + kKey.toLatin1() + "/state HTTP/1.1\r\n\r\n";
        std::vector<std::unique_ptr<QTcpSocket>> held;
        const auto open = [&](const QString& from, int count) {
            for (int n = 0; n < count; ++n)
                held.push_back(connectFrom(from, port));
        };
        // Connections over the limit may be accepted by the system first and closed by the server
        // afterwards, so the sockets' present state is counted, not how many once connected.
        const auto stillOpen = [&] {
            return std::count_if(held.begin(), held.end(),
                                 [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
        };
        open(QStringLiteral("127.0.0.1"), HallConnectionGate::kMostPerMachine + 10);
        QTRY_COMPARE(stillOpen(), HallConnectionGate::kMostPerMachine);
        QCOMPARE(m_server->connectionCount(), HallConnectionGate::kMostPerMachine);
        // Empty means closed without a word; a timeout would return "(no answer)" and fail here.
        QVERIFY(rawAnswer(QStringLiteral("127.0.0.1"), port, request).isEmpty());
        QVERIFY(rawAnswer(QStringLiteral("127.0.0.2"), port, request).startsWith("HTTP/1.1 200"));

        // In batches the listening queue takes whole.
        QTRY_COMPARE(m_server->connectionCount(), HallConnectionGate::kMostPerMachine);
        int expected = HallConnectionGate::kMostPerMachine;
        for (int m = 1; expected < HallConnectionGate::kMostConnections; ++m) {
            open(QStringLiteral("127.0.1.%1").arg(m), HallConnectionGate::kMostPerMachine);
            expected = std::min(expected + HallConnectionGate::kMostPerMachine,
                                HallConnectionGate::kMostConnections);
            QTRY_COMPARE(m_server->connectionCount(), expected);
        }
        // Full: the connection silent longest makes room, and a display gets in.
        QVERIFY(rawAnswer(QStringLiteral("127.0.0.2"), port, request).startsWith("HTTP/1.1 200"));
        // The front of the list was opened first and has sent nothing.
        QTRY_COMPARE(held.front()->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(m_server->connectionCount() <= HallConnectionGate::kMostConnections);

        // All held connections pass the idle limit together; the request after that shows that the
        // server has its places back and still serves.
        m_clock->advance(HallConnectionGate::kIdleLimit + std::chrono::seconds(1));
        QTRY_COMPARE(stillOpen(), 0);
        QCOMPARE(m_server->connectionCount(), 0);
        QVERIFY(rawAnswer(QStringLiteral("127.0.0.2"), port, request).startsWith("HTTP/1.1 200"));
    }

    // Pongs nobody asked for do not prove that a display reads: one that sends
    // them but never answers a ping is dropped like any silent one.
    void unaskedPongsDoNotKeepADisplay() {
        RawConnection raw(m_server->port(), "/" + kKey.toLatin1() + "/live");
        QTRY_COMPARE(m_server->displayCount(), 1);
        const QByteArray pong("\x8A\x81\0\0\0\0x", 7);
        const QByteArray ping("\x89\x80\0\0\0\0", 6);
        // Frames from a server are not masked, so its empty pong is just these two bytes.
        const QByteArray pongBack("\x8A\x00", 2);
        // Eight beats, the same number after which heartbeatFindsSilentDisplays loses its silent
        // display: the pongs must not gain this one any time.
        for (int beat = 1; beat <= 8 && m_server->displayCount() == 1; ++beat) {
            // The server's pong to our ping comes after it has read our pong.
            raw.socket.write(pong + ping);
            QTRY_COMPARE(raw.received.count(pongBack), beat);
            m_clock->advance(HallDisplayServer::kHeartbeat);
        }
        QTRY_COMPARE(m_server->displayCount(), 0);
        QTRY_VERIFY(raw.closed());
    }

    // A display that stops reading is dropped at the next heartbeat once what
    // waits for it passes the backlog limit, long before its silence would.
    void aDisplayThatDoesNotReadIsDropped() {
        // A small read buffer makes Qt stop taking data from the system; the buffers on the way
        // fill up, and what is published after that piles up at the server.
        QTcpSocket stuck;
        stuck.setProxy(QNetworkProxy::NoProxy);
        stuck.setReadBufferSize(1024); // takes nothing more from the network
        stuck.connectToHost(QHostAddress::LocalHost, m_server->port());
        stuck.write("GET /" + kKey.toLatin1() +
                    "/live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        // Publishing earlier would miss it: the states have to be queued for a display already on
        // the list.
        QTRY_COMPARE(m_server->displayCount(), 1);
        // Far more than the network's buffers on the way hold.
        for (int n = 0; n < 24; ++n)
            m_server->publishState(stateWith(QString(512 * 1024, QChar(u'a' + n))));
        // 24 states of 512 KB each make about 12 MB, each with a different letter so that none is
        // skipped as unchanged. One beat has to be enough, where silence alone takes eight.
        m_clock->advance(HallDisplayServer::kHeartbeat);
        QTRY_COMPARE(m_server->displayCount(), 0);
    }

    // After a few wrong keys, the address's next connection waits its turn,
    // even with the right key; other addresses are not held up.
    void wrongKeysSlowTheAddressDown() {
        for (int miss = 0; miss < WrongKeyThrottle::kFreeMisses; ++miss)
            QCOMPARE(httpRequest(url("/ffffffffffffffffffffffffffffffff/state")).status, 403);
        // One miss beyond the free ones. It is still answered without moving the clock; the delay
        // falls on the connection after it.
        QCOMPARE(httpRequest(url("/ffffffffffffffffffffffffffffffff/state")).status, 403);
        // Noted after the misses, so that the one additional timer below can only come from the
        // held connection.
        const int timers = m_clock->pendingTimers();
        HallClient held(live());
        QTRY_COMPARE(m_clock->pendingTimers(), timers + 1); // taken, and held on the clock
        // Although the key is right, nothing is sent until the clock passes the delay.
        QVERIFY(held.messages.isEmpty());
        m_clock->advance(WrongKeyThrottle::kFirstStep * 2);
        QTRY_COMPARE(held.messages.size(), 1);
    }
};

// Runs with a QCoreApplication, so no screen is needed, while sockets and timers still have their
// event loop.
QTEST_GUILESS_MAIN(TestHallDisplayServer)
#include "tst_hall_display_server.moc"
