// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_request_screen.h"

#include <QTest>

using namespace talvorn;
using Verdict = HallRequestScreen::Verdict;

// QTest columns carry their values in a QVariant, so the enum has to be a known metatype before
// the data rows use it. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(HallRequestScreen::Verdict)

namespace {

// The one key that the predicates in both tests accept. Requests carry it as the first segment of
// the path.
const QByteArray kKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// Puts each byte into a feed() of its own, so that a chunk border falls at every place, also
// between a \r and its \n.
QByteArrayList bytewise(const QByteArray& text) {
    QByteArrayList chunks;
    for (char c : text)
        chunks.append(QByteArray(1, c));
    return chunks;
}

} // namespace

class TestHallRequestScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The verdict after all chunks, fed as they would arrive.
    void verdicts_data() {
        // Each element is one call of feed(), so a row also fixes where the input is split.
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<Verdict>("verdict");
        const QByteArray page = "GET /" + kKey + "/ HTTP/1.1\r\nHost: hall\r\nAccept: */*\r\n\r\n";
        // Left open on purpose: the blank line is missing, so that a row can add its own headers
        // and then end the head.
        const QByteArray post = "POST /" + kKey + "/state HTTP/1.1\r\nHost: hall\r\n";
        const QByteArray upgrade = "GET /" + kKey +
                                   "/live HTTP/1.1\r\nHost: hall\r\nUpgrade: websocket\r\n"
                                   "Connection: keep-alive, Upgrade\r\n\r\n";
        QTest::newRow("page") << QByteArrayList{page} << Verdict::Complete;
        QTest::newRow("page, byte by byte") << bytewise(page) << Verdict::Complete;
        QTest::newRow("page, bare line feeds")
            << QByteArrayList{QByteArray(page).replace("\r\n", "\n")} << Verdict::Complete;
        // Cutting two bytes takes away the closing blank line but leaves the Accept line whole.
        QTest::newRow("head not complete") << QByteArrayList{page.chopped(2)} << Verdict::Wait;
        QTest::newRow("wrong key, before any header")
            << QByteArrayList{"GET /ffffffffffffffffffffffffffffffff/state HTTP/1.1\r\n"}
            << Verdict::WrongKey;
        QTest::newRow("no key") << QByteArrayList{"GET / HTTP/1.1\r\n"} << Verdict::WrongKey;
        // The right key is in the request, but a query is not the place where it counts.
        QTest::newRow("key as query")
            << QByteArrayList{"GET /state?key=" + kKey + " HTTP/1.1\r\n"} << Verdict::WrongKey;
        QTest::newRow("absolute address")
            << QByteArrayList{"GET http://hall/" + kKey + "/ HTTP/1.1\r\n"} << Verdict::WrongKey;
        // The key is right here, so the refusal comes from the version alone.
        QTest::newRow("not HTTP/1") << QByteArrayList{"GET /" + kKey + "/ HTTP/2.0\r\n"}
                                    << Verdict::Malformed;
        QTest::newRow("no version") << QByteArrayList{"GET /" + kKey + "/\r\n"} << Verdict::Malformed;
        QTest::newRow("body within the cap")
            << QByteArrayList{post + "Content-Length: 10\r\n\r\n", "0123456789"} << Verdict::Complete;
        QTest::newRow("body still coming")
            << QByteArrayList{post + "Content-Length: 10\r\n\r\n", "01234"} << Verdict::Wait;
        // No body byte is fed: the declared length is enough for the refusal.
        QTest::newRow("body over the cap")
            << QByteArrayList{post + "Content-Length: 4097\r\n\r\n"} << Verdict::BodyTooLarge;
        // 10^20 does not fit into 64 bits, where the limit is about 1.8 * 10^19. A number that
        // cannot be converted must still count as too large, not as malformed.
        QTest::newRow("body of 10^20 bytes")
            << QByteArrayList{post + "Content-Length: 100000000000000000000\r\n\r\n"}
            << Verdict::BodyTooLarge;
        // A chunked body announces no length that could be held against the cap.
        QTest::newRow("chunked body")
            << QByteArrayList{post + "Transfer-Encoding: chunked\r\n\r\n"} << Verdict::BodyTooLarge;
        // Each length would be small enough; the contradiction between them is what is refused.
        QTest::newRow("two lengths") << QByteArrayList{post +
                                                       "Content-Length: 1\r\nContent-Length: 2\r\n\r\n"}
                                     << Verdict::Malformed;
        QTest::newRow("negative length")
            << QByteArrayList{post + "Content-Length: -1\r\n\r\n"} << Verdict::Malformed;
        QTest::newRow("folded header") << QByteArrayList{post + "X-A: 1\r\n 2\r\n\r\n"} << Verdict::Malformed;
        QTest::newRow("space before colon")
            << QByteArrayList{post + "Content-Length : 5\r\n\r\n"} << Verdict::Malformed;
        // The header line never ends, so the limit has to act on an unfinished line too.
        QTest::newRow("endless header")
            << QByteArrayList{post + "X-Fill: ", QByteArray(HallRequestScreen::kLongestHead, 'a')}
            << Verdict::HeadTooLarge;
        QTest::newRow("endless request line")
            << QByteArrayList{"GET /" + QByteArray(HallRequestScreen::kLongestHead, 'a')}
            << Verdict::HeadTooLarge;
        // Bytes after the upgrade are no longer HTTP and must not be parsed as a next request,
        // whether they share the chunk with the head or follow it.
        QTest::newRow("upgrade, frames after it")
            << QByteArrayList{upgrade + "\x81\x85garbage", "more"} << Verdict::Upgrade;
        QTest::newRow("upgrade header alone is no upgrade")
            << QByteArrayList{"GET /" + kKey + "/live HTTP/1.1\r\nUpgrade: websocket\r\n\r\n"}
            << Verdict::Complete;
        // A kept-alive connection: every request is screened, not only the first.
        QTest::newRow("second request, wrong key")
            << QByteArrayList{page, "\r\nGET /ffffffffffffffffffffffffffffffff/ HTTP/1.1\r\n"}
            << Verdict::WrongKey;
        // Both requests lie in one chunk: a single feed() has to go on behind the end of the
        // first.
        QTest::newRow("second request, too large")
            << QByteArrayList{page + post + "Content-Length: 5000\r\n\r\n"} << Verdict::BodyTooLarge;
        // A second request that has only begun does not take the verdict back to Wait.
        QTest::newRow("second request still coming")
            << QByteArrayList{page + "GET /" + kKey} << Verdict::Complete;
    }
    void verdicts() {
        QFETCH(QByteArrayList, chunks);
        QFETCH(Verdict, verdict);
        HallRequestScreen screen([](QByteArrayView key) { return key == kKey; });
        // Only the verdict of the last feed() is compared; those before it are overwritten.
        Verdict last = Verdict::Wait;
        for (const QByteArray& chunk : chunks)
            last = screen.feed(chunk);
        QCOMPARE(last, verdict);
    }

    // A refusal is final: nothing after it is looked at.
    void aRefusalStays() {
        HallRequestScreen screen([](QByteArrayView key) { return key == kKey; });
        QCOMPARE(screen.feed("GET /nope/ HTTP/1.1\r\n"), Verdict::WrongKey);
        // The leading line break ends the head of the refused request, so what follows is a proper
        // request with the right key. On a new screen it would be Complete.
        QCOMPARE(screen.feed("\r\nGET /" + kKey + "/ HTTP/1.1\r\n\r\n"), Verdict::WrongKey);
    }
};

QTEST_GUILESS_MAIN(TestHallRequestScreen)
#include "tst_hall_request_screen.moc"
