// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/tile_disk_cache.h"
#include "core/outputs/web/tile_fetcher.h"
#include "support/local_http_server.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;
using talvorn::test::HttpRequestRecord;
using talvorn::test::HttpResponse;
using talvorn::test::LocalHttpServer;

namespace {

// Downloads map tiles from a local server through the fetcher and its disk-cached network manager,
// and watches the loaded and failed signals. The server paints each tile in a colour made from its
// coordinates, so a test can tell from one pixel that the right picture arrived. The cases cover
// repeated requests, limits on bytes, pixels and time, cancelling, and tiles that come from the
// cache folder instead of the server. Signals arrive through the event loop, so each test has to
// wait for them before it looks at the results.
QImage solid(const QColor& color) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Serves /t/{z}/{x}/{y}.png in a colour made from x and y.
HttpResponse tileAnswer(const HttpRequestRecord& request, const QByteArray& cacheControl) {
    // Anchored at both ends, so the whole path must fit; the three groups are z, x and y.
    static const QRegularExpression pattern(QStringLiteral("^/t/(\\d+)/(\\d+)/(\\d+)\\.png$"));
    const auto m = pattern.match(request.path());
    if (!m.hasMatch())
        return HttpResponse::text(404);
    // Tile 14/10/20 becomes red 10, green 20, blue 7. The modulo keeps large coordinates within a
    // colour channel's 0 to 255. Zoom is left out, so the same x and y look alike at every zoom.
    HttpResponse answer =
        HttpResponse::png(solid(QColor(m.captured(2).toInt() % 256, m.captured(3).toInt() % 256, 7)));
    answer.headers.append({"Cache-Control", cacheControl});
    return answer;
}

} // namespace

class TestTileNetwork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The signal spies keep their arguments as QVariant, so the type has to be known to the
    // meta-object system before the first test.
    void initTestCase() { qRegisterMetaType<TileId>(); }

    void fetchesWithTheProgramsName() {
        LocalHttpServer server;
        server.setHandler([](const auto& r) { return tileAnswer(r, "max-age=3600"); });
        QTemporaryDir cacheDir;
        // A child of the test object, so the manager outlives the local fetcher that uses it.
        QNetworkAccessManager* network = TileDiskCache::createNetworkAccessManager(this, cacheDir.path());
        TileFetcher fetcher(network);
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);

        fetcher.fetch({14, 10, 20}, server.url(QStringLiteral("/t/14/10/20.png")));
        fetcher.fetch({14, 10, 20}, server.url(QStringLiteral("/t/14/10/20.png"))); // already on its way
        fetcher.fetch({14, 3, 4}, server.url(QStringLiteral("/missing.png")));
        QVERIFY(loaded.wait(5000));
        // The two answers may come in either order. This check also passes if the failure arrived
        // during the wait above, where a second wait() would miss it and time out.
        QTRY_COMPARE(failed.size(), 1);

        QCOMPARE(loaded.first().at(0).value<TileId>(), (TileId{14, 10, 20}));
        const QImage image = loaded.first().at(1).value<QImage>();
        QCOMPARE(image.size(), QSize(256, 256));
        QCOMPARE(QColor(image.pixel(100, 100)), QColor(10, 20, 7));
        QCOMPARE(failed.first().at(0).value<TileId>(), (TileId{14, 3, 4}));
        // Two fetches of the same tile led to one request: the second joined the download already
        // running.
        QCOMPARE(server.requestsTo(QStringLiteral("/t/14/10/20.png")).size(), 1);
        // Without a contact the identity is the program and its version alone.
        QCOMPARE(server.requests().first().header("User-Agent"), QByteArray("Talvorn/" TALVORN_VERSION));
        // Loaded and failed tiles alike must leave the pending list.
        QCOMPARE(fetcher.pendingCount(), 0);
    }

    // A tile of megabytes is no map tile: dropped before it is read in full.
    void oversizedTileFails() {
        QImage noise(1200, 1200, QImage::Format_RGB32);
        // Pseudo-random pixels hardly compress, so the PNG stays near its raw size: 1200 x 1200 x
        // 3 bytes are 4,320,000. The fixed start value gives the same picture in every run, and
        // quint32 wraps on overflow by definition.
        quint32 state = 12345;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (state = state * 1664525u + 1013904223u));
        const HttpResponse answer = HttpResponse::png(noise);
        // The shift binds tighter than the comparison, so the body must exceed 4,194,304 bytes.
        // This makes sure the picture is large enough before the refusal is tested.
        QVERIFY(answer.body.size() > 4 << 20);
        LocalHttpServer server;
        server.route(QStringLiteral("/t/1/0/0.png"), answer);
        QTemporaryDir cacheDir;
        // No limits are given, so the fetcher's default byte limit is the one under test.
        TileFetcher fetcher(TileDiskCache::createNetworkAccessManager(this, cacheDir.path()));
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        fetcher.fetch({1, 0, 0}, server.url(QStringLiteral("/t/1/0/0.png")));
        QVERIFY(failed.wait(10000));
        QVERIFY2(failed.first().at(1).toString().contains(QStringLiteral("larger than")),
                 qPrintable(failed.first().at(1).toString()));
        QCOMPARE(loaded.size(), 0);
    }

    // A few kilobytes of PNG can stand for a picture of many megabytes: a tile
    // larger than 512 pixels a side is refused from its header, undecoded.
    void tilesLargerThan512PixelsAreNotDecoded_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("256") << QSize(256, 256) << true;
        // 512 itself is still allowed.
        QTest::newRow("512") << QSize(512, 512) << true;
        QTest::newRow("4096") << QSize(4096, 4096) << false;
        // One side beyond the limit is enough: 256 wide is fine, 513 high is not.
        QTest::newRow("513 high") << QSize(256, 513) << false;
    }
    void tilesLargerThan512PixelsAreNotDecoded() {
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        // A single colour compresses to very little, while 4096 x 4096 pixels at 4 bytes each
        // would take 64 MiB once decoded.
        QImage plain(size, QImage::Format_RGB32);
        plain.fill(Qt::darkGreen);
        const HttpResponse answer = HttpResponse::png(plain);
        // Keeps the body small, so that a refusal comes from the pixel size and not from the byte
        // limit.
        QVERIFY(answer.body.size() < 256 * 1024);
        LocalHttpServer server;
        server.route(QStringLiteral("/t/1/0/0.png"), answer);
        QTemporaryDir cacheDir;
        TileFetcher fetcher(TileDiskCache::createNetworkAccessManager(this, cacheDir.path()));
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        fetcher.fetch({1, 0, 0}, server.url(QStringLiteral("/t/1/0/0.png")));
        // Waits for whichever signal comes; the next line tells which one it was.
        QTRY_COMPARE(loaded.size() + failed.size(), 1);
        QCOMPARE(loaded.size(), int(taken));
        if (!taken)
            QVERIFY2(failed.first().at(1).toString().contains(
                         QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height())),
                     qPrintable(failed.first().at(1).toString()));
    }

    // Tiles whose server never answers end at the time limit, and do not hold
    // the connections other tiles need.
    void hangingTilesEndAtTheTimeLimit() {
        LocalHttpServer server;
        // Only zoom 2 is held back, for a minute; the zoom 3 tile is answered at once when its
        // request gets through.
        server.setHandler([](const HttpRequestRecord& r) {
            HttpResponse answer = tileAnswer(r, "max-age=3600");
            if (r.path().startsWith(QStringLiteral("/t/2/")))
                answer.delayMs = 60000;
            return answer;
        });
        QTemporaryDir cacheDir;
        // 1 MiB and 700 ms. The short time limit lets the hanging tiles end long before their
        // answers would come.
        TileFetcher fetcher(TileDiskCache::createNetworkAccessManager(this, cacheDir.path()),
                            {1 << 20, std::chrono::milliseconds(700)});
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        // Qt runs six HTTP requests at a time for one host and port. Eight hanging tiles take all
        // of them, so the ninth tile can only load once some of these have ended.
        for (int x = 0; x < 8; ++x)
            fetcher.fetch({2, x, 0}, server.url(QStringLiteral("/t/2/%1/0.png").arg(x)));
        fetcher.fetch({3, 1, 1}, server.url(QStringLiteral("/t/3/1/1.png")));
        // Ten seconds is far below the 60 seconds the server holds its answers, so these failures
        // cannot be late answers.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 8, 10000);
        QVERIFY(failed.first().at(1).toString().contains(QStringLiteral("no answer within 700 ms")));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 5000);
        QCOMPARE(fetcher.pendingCount(), 0);
    }

    void notAnImageFails() {
        LocalHttpServer server;
        // The status is 200, so the failure must come from the body, which does not decode as a
        // picture.
        server.route(QStringLiteral("/t/1/0/0.png"), HttpResponse::text(200, "<html>Wartung</html>"));
        QTemporaryDir cacheDir;
        TileFetcher fetcher(TileDiskCache::createNetworkAccessManager(this, cacheDir.path()));
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        fetcher.fetch({1, 0, 0}, server.url(QStringLiteral("/t/1/0/0.png")));
        QVERIFY(failed.wait(5000));
    }

    void tilesStayFreshForAWeekWhateverTheServerSays() {
        LocalHttpServer server;
        // These headers forbid reuse without asking again; the cache must keep the tile all the
        // same.
        server.setHandler(
            [](const auto& r) { return tileAnswer(r, "no-cache, must-revalidate, max-age=0"); });
        QTemporaryDir cacheDir;
        const QUrl url = server.url(QStringLiteral("/t/5/6/7.png"));
        {
            // Has no parent because it is deleted at the end of this block, before a second
            // manager opens the same folder.
            QNetworkAccessManager* network =
                TileDiskCache::createNetworkAccessManager(nullptr, cacheDir.path());
            TileFetcher fetcher(network);
            QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
            fetcher.fetch({5, 6, 7}, url);
            QVERIFY(loaded.wait(5000));
            const QNetworkCacheMetaData stored = network->cache()->metaData(url);
            QVERIFY(stored.isValid());
            QVERIFY(stored.saveToDisk());
            // The expiry was set when the answer was stored, a moment before this check; the 60
            // seconds allow for that gap.
            QVERIFY(stored.expirationDate() >= QDateTime::currentDateTimeUtc().addDays(7).addSecs(-60));
            delete network;
        }
        // A new window (new manager, same folder) gets the tile from the disk.
        QNetworkAccessManager* network = TileDiskCache::createNetworkAccessManager(this, cacheDir.path());
        TileFetcher fetcher(network);
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        fetcher.fetch({5, 6, 7}, url);
        QVERIFY(loaded.wait(5000));
        // x 6 and y 7 give the colour 6, 7, 7, so the cache returned the picture of this very
        // tile.
        QCOMPARE(QColor(loaded.first().at(1).value<QImage>().pixel(0, 0)), QColor(6, 7, 7));
        // Still the one request from the first round: the second load never reached the server.
        QCOMPARE(server.requests().size(), 1);
    }

    void errorsAreNotKept() {
        QNetworkCacheMetaData notFound;
        notFound.setUrl(QUrl(QStringLiteral("http://127.0.0.1/t/1/1/1.png")));
        notFound.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 404}});
        // The metadata goes in marked as not to be saved, and keptFresh must not turn that round
        // for a 404 as it prolongs tiles.
        notFound.setSaveToDisk(false);
        QVERIFY(!TileDiskCache::keptFresh(notFound).saveToDisk());
    }

    void unwantedDownloadsAreCancelled() {
        LocalHttpServer server;
        server.setHandler([](const auto& r) {
            HttpResponse answer = tileAnswer(r, "max-age=3600");
            // Leaves time to cancel between a request's arrival and its answer.
            answer.delayMs = 300;
            return answer;
        });
        QTemporaryDir cacheDir;
        TileFetcher fetcher(TileDiskCache::createNetworkAccessManager(this, cacheDir.path()));
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        fetcher.fetch({3, 1, 1}, server.url(QStringLiteral("/t/3/1/1.png")));
        fetcher.fetch({3, 2, 2}, server.url(QStringLiteral("/t/3/2/2.png")));
        // Both requests must have reached the server first, so that a running download is
        // cancelled and not one still waiting to be sent.
        QVERIFY(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 5000));
        fetcher.cancelAllExcept({TileId{3, 2, 2}});
        // Checked without returning to the event loop: the cancelled tile leaves the list at once.
        QCOMPARE(fetcher.pendingCount(), 1);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(loaded.first().at(0).value<TileId>(), (TileId{3, 2, 2}));
        // The cancelled tile's answer was sent long before the answer to a tile asked for now.
        fetcher.fetch({3, 3, 3}, server.url(QStringLiteral("/t/3/3/3.png")));
        QVERIFY(loaded.wait(5000));
        // Two and not three: nothing was delivered for 3/1/1, although its answer had time to
        // arrive.
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.last().at(0).value<TileId>(), (TileId{3, 3, 3}));
        QCOMPARE(failed.size(), 0); // a cancelled tile is not a failure
    }
};

QTEST_GUILESS_MAIN(TestTileNetwork)
#include "tst_tile_network.moc"
