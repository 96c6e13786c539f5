// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/map_camera.h"
#include "core/geo/web_mercator.h"
#include "core/outputs/web/tile_disk_cache.h"
#include "support/local_http_server.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/map/tile_layer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace talvorn;
using talvorn::test::HttpRequestRecord;
using talvorn::test::HttpResponse;
using talvorn::test::LocalHttpServer;

namespace {

// Runs a real map view against a local HTTP server whose street tiles carry a colour computed from
// their column and row, so one grabbed pixel tells which tile was painted there. A fresh server
// and cache directory are made before each test and dropped after it, which keeps request counts
// independent between tests. A test places the camera, adds layers, shows the view and waits for
// loading to end before it reads anything. It then checks three things: the recorded requests for
// what was fetched, the grabbed frame for what was painted, and the camera for what input events
// did.
const QColor kPlaceholder(0xE8, 0xE6, 0xE1);
const QColor kOverlay(0, 0, 255);

// Street tiles in a colour made from the tile's column and row.
QColor streetColor(int x, int y) {
    // The remainder keeps red and green within 40..239, so no channel overflows, and neighbouring
    // tiles differ by one step except where the count wraps. Tile 8802/5373 gives (42, 213, 90).
    return QColor(40 + x % 200, 40 + y % 200, 90);
}

GeoCoordinate tileCenter(const TileId& t) {
    // A tile covers 256 world pixels per axis, so half a tile is added before scaling: column 8802
    // has its middle at 8802.5 * 256 = 2253440.
    return WebMercator::unproject(QPointF((t.x + 0.5) * 256.0, (t.y + 0.5) * 256.0), t.zoom);
}

bool close(const QColor& a, const QColor& b, int tolerance = 2) {
    // The tolerance is inclusive and applies to each channel on its own; one channel further off
    // is enough to make the colours differ. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The map's motion clock: the steady clock plus the time a test lets pass at once.
class MotionTime {
public:
    // The clock handed to the view captures this object, which is why copying is deleted. Declare
    // it after the Fixture, so that it is destroyed while the view still exists.
    explicit MotionTime(MapView& view) : m_view(view) {
        m_steady.start();
        m_view.setMotionClock([this] { return m_steady.elapsed() + m_passed; });
    }
    // An empty function takes the capturing lambda out of the view before this object goes.
    ~MotionTime() { m_view.setMotionClock({}); }
    MotionTime(const MotionTime&) = delete;
    MotionTime& operator=(const MotionTime&) = delete;

    // Nothing waits here: the next reading is simply larger by this amount, on top of the real
    // time that has run.
    void pass(qint64 milliseconds) { m_passed += milliseconds; }

private:
    MapView& m_view;
    QElapsedTimer m_steady;
    qint64 m_passed = 0;
};

bool nearCoordinate(const GeoCoordinate& a, const GeoCoordinate& b) {
    // 1e-7 degrees is about a centimetre on the ground. At zoom 14 one pixel spans 360 / (256 *
    // 16384), about 8.6e-5 degrees of longitude, so this is far finer than a pixel. Longitudes 180
    // and -180 count as different.
    return std::abs(a.latitude - b.latitude) < 1e-7 && std::abs(a.longitude - b.longitude) < 1e-7;
}

} // namespace

// Qt Test runs each private slot as a test between init() and cleanup(); a slot ending in _data
// supplies the rows for the slot of the same name.
class TestMapView : public QObject {
    Q_OBJECT

    LocalHttpServer* m_server = nullptr;
    // Deleting it removes the directory from disk, so a tile cached by one test cannot answer a
    // request that the next one counts.
    QTemporaryDir* m_cacheDir = nullptr;
    // Read by answer() for each request, so a test must set it before its layer starts fetching.
    int m_tileDelayMs = 0;

    // Street tiles under /{s}/{z}/{x}/{y}.png, overlay tiles under /overlay/...
    HttpResponse answer(const HttpRequestRecord& request) const {
        // Group 1 is the subdomain letter or "overlay", followed by zoom, column and row. A path
        // without the .png ending does not match and gets a 404, which the offline test relies on.
        static const QRegularExpression pattern(QStringLiteral("^/(\\w+)/(\\d+)/(\\d+)/(\\d+)\\.png$"));
        const auto m = pattern.match(request.path());
        if (!m.hasMatch())
            return HttpResponse::text(404);
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(m.captured(1) == QStringLiteral("overlay")
                       ? kOverlay
                       : streetColor(m.captured(3).toInt(), m.captured(4).toInt()));
        HttpResponse response = HttpResponse::png(image);
        response.delayMs = m_tileDelayMs;
        return response;
    }

    // A shown map of 512 x 512 pixels with its own tile cache.
    struct Fixture {
        // The view is built from the network manager and the camera's address, so it is declared
        // last: members are initialised in this order and destroyed in reverse.
        QNetworkAccessManager* network;
        MapCamera camera;
        MapView view;
        Fixture(QObject* owner, const QString& cacheDir)
            : network(TileDiskCache::createNetworkAccessManager(owner, cacheDir)), view(&camera, network) {
            // Two tiles wide and high. Centred on a tile's middle, the view reaches one whole tile
            // to each side of that point, so it touches three columns and three rows: nine tiles.
            view.resize(512, 512);
        }
        void show() {
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
        }
        // Paints a fresh frame on each call, which lets the retrying checks watch a fade progress.
        QColor pixel(int x, int y) { return QColor(view.grab().toImage().pixel(x, y)); }
    };

    TileLayerOptions streetLayer() const {
        TileLayerOptions options;
        // The server's base URL exists only after init(), so the options are built per call. The
        // paths expected below have a, b or c for {s} and nothing for {r}.
        options.urlTemplate =
            TileUrlTemplate(m_server->baseUrl() + QStringLiteral("/{s}/{z}/{x}/{y}{r}.png"));
        options.attribution = QStringLiteral("© OpenStreetMap-Mitwirkende © CARTO");
        options.userAgent = "Talvorn/" TALVORN_VERSION " (+leitstelle@jf-morlenstedt.de)";
        return options;
    }
    TileLayerOptions overlayLayer() const {
        TileLayerOptions options;
        options.urlTemplate =
            TileUrlTemplate(m_server->baseUrl() + QStringLiteral("/overlay/{z}/{x}/{y}.png"));
        // Opacity and zoom range are the basis of the blend and of the rows in
        // overlayOpacityAndZoomRange(); change them together.
        options.opacity = 0.6;
        options.minZoom = 1;
        options.maxZoom = 10;
        return options;
    }

    static bool allLoaded(MapView& view) {
        // Also true for a view without layers or with nothing pending yet, which is why several
        // waits check the request list as well.
        for (TileLayer* layer : view.tileLayers())
            if (layer->pendingCount() > 0)
                return false;
        return true;
    }

private Q_SLOTS:
    void init() {
        m_server = new LocalHttpServer(this);
        // Calls answer() per request, so a delay changed during a test applies to the requests
        // answered after that.
        m_server->setHandler([this](const HttpRequestRecord& r) { return answer(r); });
        m_cacheDir = new QTemporaryDir;
        m_tileDelayMs = 0;
    }
    void cleanup() {
        // Runs after the test's locals are gone, so the Fixture's view no longer exists when its
        // server is deleted.
        delete m_server;
        delete m_cacheDir;
    }

    void showsTheTilesAroundTheCameraAndTheMarker() {
        Fixture f(this, m_cacheDir->path());
        const TileId middle{14, 8802, 5373};
        // The camera is placed before the layer is added and the view shown; tiles fetched for
        // another position would spoil the count of nine.
        f.camera.move(tileCenter(middle), 14);
        f.view.addTileLayer(streetLayer());
        MapMarker pin;
        pin.position = tileCenter(middle);
        f.view.setMarkers({pin});
        f.show();

        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 9, 5000);
        QVERIFY(QTest::qWaitFor([&] { return allLoaded(f.view); }, 5000));
        // A set drops repeats. Nine requests that equal nine different expected paths therefore
        // also prove that no tile was asked for twice.
        QSet<QString> paths;
        for (const auto& request : m_server->requests()) {
            paths.insert(request.path());
            QCOMPARE(request.header("User-Agent"),
                     QByteArray("Talvorn/" TALVORN_VERSION " (+leitstelle@jf-morlenstedt.de)"));
        }
        QSet<QString> expected;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = middle.x + dx;
                const int y = middle.y + dy;
                // The subdomain follows from column plus row: 8802 + 5373 = 14175 leaves 0 when
                // divided by 3, so the middle tile comes from "a" and its right neighbour from
                // "b".
                expected.insert(QStringLiteral("/%1/14/%2/%3.png")
                                    .arg(QStringList{"a", "b", "c"}[(x + y) % 3])
                                    .arg(x)
                                    .arg(y));
            }
        QCOMPARE(paths, expected);

        // Once faded in, the middle tile spans 128..384 on both axes; the neighbours lie around it.
        QTRY_COMPARE(f.pixel(150, 350), streetColor(middle.x, middle.y));
        QTRY_COMPARE(f.pixel(60, 60), streetColor(middle.x - 1, middle.y - 1));
        QTRY_COMPARE(f.pixel(450, 300), streetColor(middle.x + 1, middle.y));
        const QImage frame = f.view.grab().toImage();
        // The red pin sits on the middle of the map.
        int red = 0;
        // The 40 x 40 square lies wholly inside the middle tile. That tile's colour (42, 213, 90)
        // fails the red test, so the pixels counted come from the pin.
        for (int y = 236; y < 276; ++y)
            for (int x = 236; x < 276; ++x) {
                const QColor c(frame.pixel(x, y));
                red += c.red() > 180 && c.green() < 100 && c.blue() < 100;
            }
        QVERIFY2(red > 100, qPrintable(QString::number(red)));
        QCOMPARE(f.view.attribution(), QStringLiteral("© OpenStreetMap-Mitwirkende © CARTO"));
    }

    void placeholderThenFadeIn() {
        Fixture f(this, m_cacheDir->path());
        m_tileDelayMs = 400;
        f.camera.move(tileCenter({14, 100, 100}), 14);
        // Long enough for a frame to be grabbed between the arrival of the tiles and the end of
        // the fade.
        f.view.setFadeDuration(1500);
        f.view.addTileLayer(streetLayer());
        f.show();
        // The server holds its answers back for 400 ms, so this first frame has no tile to paint.
        QCOMPARE(f.pixel(256, 256), kPlaceholder);

        QVERIFY(QTest::qWaitFor([&] { return m_server->requests().size() == 9 && allLoaded(f.view); }, 5000));
        const QColor tile = streetColor(100, 100);
        const QColor midway = f.pixel(256, 256);
        // The fade runs from (232, 230, 225) to (140, 140, 90); halfway it is near (186, 185,
        // 158). A frame close to either end would mean that the tile had jumped in or had not
        // started.
        QVERIFY2(!close(midway, tile) && !close(midway, kPlaceholder), qPrintable(describe(midway)));
        QVERIFY(QTest::qWaitFor([&] { return f.pixel(256, 256) == tile; }, 5000));
    }

    // No tile server: a hint over the map, the marker still drawn; the hint
    // goes once tiles come.
    void unreachableTilesShowAnOfflineHint() {
        Fixture f(this, m_cacheDir->path());
        TileLayerOptions dead = streetLayer();
        // This path fails the pattern in answer(), so the server itself stays up and turns each
        // tile down with a 404.
        dead.urlTemplate = TileUrlTemplate(m_server->baseUrl() + QStringLiteral("/missing/{z}/{x}/{y}"));
        const TileId middle{14, 8802, 5373};
        f.camera.move(tileCenter(middle), 14);
        TileLayer* layer = f.view.addTileLayer(dead);
        MapMarker pin;
        pin.position = tileCenter(middle);
        f.view.setMarkers({pin});
        f.show();
        // The hint must wait for failed requests; merely having no tiles yet does not bring it up.
        QVERIFY(f.view.offlineHint().isEmpty());
        QTRY_COMPARE(f.view.offlineHint(), QStringLiteral("Karte offline – keine Kacheln erreichbar"));
        const QImage shot = f.view.grab().toImage();
        // No tile loads here, so a middle pixel that is not the placeholder has to come from the
        // pin.
        QVERIFY(QColor(shot.pixel(256, 256)) != kPlaceholder);
        // The hint stands over a marker under it (a station at the top edge), not the other way round.
        const QRectF hint = f.view.offlineHintRect();
        QVERIFY(!hint.contains(QPointF(256, 256)));
        // Markers are placed by coordinate, so a screen point 8 pixels inside the hint's left edge
        // is converted first. The same point is sampled below and must still show the hint's dark
        // colour.
        MapMarker house =
            MapMarker::house(f.view.viewport().toGeo(QPointF(hint.left() + 8, hint.center().y())));
        f.view.setMarkers({pin, house});
        const QImage covered = f.view.grab().toImage();
        const QColor under = covered.pixelColor((QPointF(hint.left() + 8, hint.center().y())).toPoint());
        QVERIFY2(under.blue() < 120 && under.red() < 120, qPrintable(under.name()));

        layer->setUrlTemplate(streetLayer().urlTemplate);
        // Checked without waiting: a new template clears the hint at once, before the first tile
        // of the new source has come.
        QVERIFY(f.view.offlineHint().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return allLoaded(f.view) && f.view.offlineHint().isEmpty(); }, 5000));
    }

    void overlayOpacityAndZoomRange_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("overlay");
        // The rows sit on both sides of the rounding limits: 10.4 rounds to 10, the overlay's last
        // level, 10.5 to 11 beyond it, and 0.4 to 0, below its first level 1.
        QTest::newRow("10 drawn") << 10.0 << true;
        QTest::newRow("10.4 drawn") << 10.4 << true;
        QTest::newRow("10.5 hidden") << 10.5 << false;
        QTest::newRow("0.4 hidden") << 0.4 << false;
    }
    void overlayOpacityAndZoomRange() {
        QFETCH(double, zoom);
        QFETCH(bool, overlay);
        Fixture f(this, m_cacheDir->path());
        f.camera.move({51.16, 10.45}, zoom);
        f.view.addTileLayer(streetLayer());
        f.view.addTileLayer(overlayLayer());
        f.show();
        QVERIFY(QTest::qWaitFor([&] { return !m_server->requests().isEmpty() && allLoaded(f.view); }, 5000));

        int overlayRequests = 0;
        for (const auto& request : m_server->requests())
            overlayRequests += request.path().startsWith(QStringLiteral("/overlay/"));
        // Outside its range the overlay must not even be requested, so hiding it saves the traffic
        // as well as the drawing.
        QCOMPARE(overlayRequests > 0, overlay);

        // std::round takes halves away from zero, so 10.5 gives 11. The expected tile has to be
        // looked up at this whole level, since its colour depends on the column and row there.
        const int tileZoom = static_cast<int>(std::round(zoom));
        const TileId under = WebMercator::tileAt(f.view.viewport().toGeo({256, 256}), tileZoom);
        const QColor street = streetColor(under.x, under.y);
        // The overlay at 0.6 over the street tile at 0.4. It adds only blue: 0.4 * 90 + 0.6 * 255
        // = 189. The check allows 3 per channel for rounding during blending.
        const QColor blended(qRound(0.4 * street.red()), qRound(0.4 * street.green()),
                             qRound(0.4 * street.blue() + 0.6 * 255));
        // Once faded in.
        QTRY_VERIFY2(close(f.pixel(256, 256), overlay ? blended : street, 3),
                     qPrintable(describe(f.pixel(256, 256))));
    }

    void scalesUpTheLastNativeLevel() {
        Fixture f(this, m_cacheDir->path());
        f.camera.move({51.16, 10.45}, 20.6);
        // Makes sure the camera kept 20.6; if it were limited to 19, the requests below would look
        // right without any scaling.
        QCOMPARE(f.camera.zoom(), 20.6);
        f.view.addTileLayer(streetLayer());
        f.show();
        QVERIFY(QTest::qWaitFor([&] { return !m_server->requests().isEmpty() && allLoaded(f.view); }, 5000));
        for (const auto& request : m_server->requests())
            QVERIFY2(request.path().contains(QStringLiteral("/19/")), qPrintable(request.path()));
        // Level 19 shown at 20.6 is enlarged by 2^1.6, about 3, so one tile is some 776 pixels
        // wide. A view of 512 can then touch two columns and two rows at most.
        QVERIFY(m_server->requests().size() <= 4);
    }

    void wheelZoomsAroundThePointer() {
        Fixture f(this, m_cacheDir->path());
        f.show();
        const QPointF pointer(100, 140);
        // Taken before the wheel turns: the zoom must keep this coordinate under the pointer, not
        // under the middle of the view.
        const GeoCoordinate under = f.view.viewport().toGeo(pointer);
        QWheelEvent wheel(pointer, f.view.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.view, &wheel);
        // The zoom needs time to arrive, hence the wait. The exact comparison holds because it
        // must end on the whole level, not near it.
        QVERIFY(QTest::qWaitFor([&] { return f.camera.zoom() == 15.0; }, 2000));
        QVERIFY(nearCoordinate(f.view.viewport().toGeo(pointer), under));

        QWheelEvent out(pointer, f.view.mapToGlobal(pointer), QPoint(), QPoint(0, -240), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.view, &out);
        // Twice the wheel delta in the other direction is expected to go down two levels, from 15
        // to 13.
        QVERIFY(QTest::qWaitFor([&] { return f.camera.zoom() == 13.0; }, 2000));
        QVERIFY(nearCoordinate(f.view.viewport().toGeo(pointer), under));
    }

    void dragCarriesTheMapAndDoubleClickZooms() {
        Fixture f(this, m_cacheDir->path());
        MotionTime time(f.view);
        f.show();
        const QPointF from(300, 300);
        const QPointF to(180, 260);
        const GeoCoordinate grabbed = f.view.viewport().toGeo(from);
        const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
            // The buttons argument is the state after the event, so a release passes Qt::NoButton.
            // sendEvent() delivers at once, so the view has handled the event when send() returns.
            QMouseEvent event(type, at, f.view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&f.view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four moves of (-30, -10) each, as a hand would make them, rather than one jump.
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 4.0, Qt::LeftButton);
        time.pass(100); // resting before letting go: no fling
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QVERIFY(!f.view.isGliding());
        // The coordinate picked up at the start must now lie under the end point, that is, the map
        // moved exactly with the pointer.
        QVERIFY(nearCoordinate(f.view.viewport().toGeo(to), grabbed));

        const GeoCoordinate clicked = f.view.viewport().toGeo(to);
        QTest::mouseDClick(&f.view, Qt::LeftButton, Qt::NoModifier, to.toPoint());
        QVERIFY(QTest::qWaitFor([&] { return f.camera.zoom() == 15.0; }, 2000));
        QVERIFY(nearCoordinate(f.view.viewport().toGeo(to), clicked));
    }

    // A draggable marker follows the mouse and is reported once, at the drop;
    // the map stays where it is. A marker that is not draggable is grabbed with the map.
    void dragsADraggableMarkerOnly() {
        Fixture f(this, m_cacheDir->path());
        MotionTime time(f.view);
        f.show();
        const QPointF pin(256, 256);
        MapMarker movable(f.view.viewport().toGeo(pin));
        movable.draggable = true;
        MapMarker fixed(f.view.viewport().toGeo(QPointF(100, 100)));
        // The order matters: the movable marker has index 1, which the signal's first argument and
        // markers().at(1) are checked against below.
        f.view.setMarkers({fixed, movable});
        QSignalSpy moved(&f.view, &MapView::markerMoved);
        QSignalSpy tapped(&f.view, &MapView::tapped);
        const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, f.view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&f.view, &event);
        };
        const GeoCoordinate centre = f.camera.center();
        const QPointF grab = pin + QPointF(6, 4); // off the point, inside the symbol
        const QPointF drop(330, 180);
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            send(QEvent::MouseMove, grab + (drop - grab) * i / 5.0, Qt::LeftButton);
        QCOMPARE(moved.count(), 0); // nothing while dragging
        send(QEvent::MouseButtonRelease, drop, Qt::NoButton);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(0).toInt(), 1);
        const GeoCoordinate at = moved.first().at(1).value<GeoCoordinate>();
        // The marker keeps its distance of (6, 4) from the pointer, so it lands at (324, 176) and
        // does not jump to the pointer's own position.
        QVERIFY(nearCoordinate(at, f.view.viewport().toGeo(drop - (grab - pin))));
        // The view must have updated its own marker too, not just reported the new place.
        QVERIFY(nearCoordinate(f.view.markers().at(1).position, at));
        QCOMPARE(f.camera.center(), centre);
        QCOMPARE(tapped.count(), 0);

        // A press on the fixed marker pans the map as anywhere else.
        send(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
        send(QEvent::MouseMove, QPointF(140, 120), Qt::LeftButton);
        // Rests before the release, so the pan ends without a glide.
        time.pass(100);
        send(QEvent::MouseButtonRelease, QPointF(140, 120), Qt::NoButton);
        QCOMPARE(moved.count(), 1);
        QVERIFY(!(f.camera.center() == centre));

        // A click on the movable marker without moving it is no drop.
        const QPointF now = f.view.viewport().toScreen(f.view.markers().at(1).position);
        // The position is looked up anew because the pan by (40, 20) carried the marker along on
        // the screen.
        send(QEvent::MouseButtonPress, now, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, now, Qt::NoButton);
        QCOMPARE(moved.count(), 1);
    }

    void aQuickReleaseFlings() {
        Fixture f(this, m_cacheDir->path());
        MotionTime time(f.view);
        f.show();
        const QPointF from(400, 256);
        const GeoCoordinate grabbed = f.view.viewport().toGeo(from);
        const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, f.view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&f.view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i) {
            // Time passes before each move, so the pointer covers 30 pixels per 10 ms. No rest
            // comes before the release, unlike in the drag test, and that is what makes it a
            // fling.
            time.pass(10);
            send(QEvent::MouseMove, from - QPointF(30.0 * i, 0), Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, from - QPointF(150, 0), Qt::NoButton);
        QVERIFY(f.view.isGliding());
        // The map glides on to the left after the pointer let go.
        const auto now = [&] { return f.view.viewport().toScreen(grabbed); };
        // At the release the grabbed coordinate was at x = 400 - 150 = 250. It has to travel at
        // least 20 pixels further without leaving its row.
        QTRY_VERIFY2(now().x() < 250 - 20 && std::abs(now().y() - 256) < 1,
                     qPrintable(QString::number(now().x())));
    }

    void pinchZoomsAndTurns() {
        Fixture f(this, m_cacheDir->path());
        f.show();
        QPointingDevice* touchscreen = QTest::createTouchDevice();
        const QPoint middle(256, 256);
        const GeoCoordinate under = f.view.viewport().toGeo(middle);

        // Fingers spread to twice their distance: one level closer.
        QTest::touchEvent(&f.view, touchscreen)
            .press(0, middle + QPoint(-40, 0))
            .press(1, middle + QPoint(40, 0));
        // Each statement sends one touch frame with both fingers, since the temporary sequence
        // commits when it is destroyed at the semicolon.
        QTest::touchEvent(&f.view, touchscreen)
            .move(0, middle + QPoint(-60, 0))
            .move(1, middle + QPoint(60, 0));
        QTest::touchEvent(&f.view, touchscreen)
            .move(0, middle + QPoint(-80, 0))
            .move(1, middle + QPoint(80, 0));
        // The distance grows from 80 to 160 pixels, and log2(160 / 80) = 1 level, from 14 to 15.
        // The fingers move evenly around the middle, so the coordinate there stays put.
        QVERIFY2(std::abs(f.camera.zoom() - 15.0) < 1e-9, qPrintable(QString::number(f.camera.zoom())));
        QVERIFY(nearCoordinate(f.view.viewport().toGeo(middle), under));

        // Turning the fingers a quarter turn clockwise turns the map with them.
        QTest::touchEvent(&f.view, touchscreen)
            .move(0, middle + QPoint(0, -80))
            .move(1, middle + QPoint(0, 80));
        // The first finger goes from the left to the top, which is clockwise on the screen. The
        // distance stays at 160, so this step turns without zooming.
        QVERIFY2(std::abs(f.camera.rotation() - 90.0) < 1e-6,
                 qPrintable(QString::number(f.camera.rotation())));
        QVERIFY(nearCoordinate(f.view.viewport().toGeo(middle), under));
        QTest::touchEvent(&f.view, touchscreen)
            .release(0, middle + QPoint(0, -80))
            .release(1, middle + QPoint(0, 80));
    }

    // Turned, and dragged while turned (within the upright image's margin and
    // beyond it), every point of the view shows the tile under its coordinate.
    void aTurnedMapShowsTheTilesUnderEachPoint() {
        Fixture f(this, m_cacheDir->path());
        f.camera.move(tileCenter({14, 8802, 5373}), 14);
        f.view.addTileLayer(streetLayer());
        f.view.setFadeDuration(0); // so a frame drawn once stays valid
        f.show();
        const auto wrongPoints = [&] {
            const QImage frame = f.view.grab().toImage();
            QStringList wrong;
            // Inside the compass, captions and attribution drawn over the corners and edges.
            for (int y = 56; y < 460; y += 36)
                for (int x = 56; x < 460; x += 36) {
                    // The view itself maps the point back to a coordinate, with its rotation, and
                    // that is projected to upright world pixels at level 14. The expected tile
                    // thus does not depend on how the frame was drawn.
                    const QPointF world = WebMercator::project(f.view.viewport().toGeo(QPointF(x, y)), 14);
                    // The offsets inside the tile, 0 to 256 on each axis; close to either end the
                    // pixel may mix two tiles.
                    const double u = std::fmod(world.x(), 256.0), v = std::fmod(world.y(), 256.0);
                    if (std::min({u, v, 256.0 - u, 256.0 - v}) < 3.0)
                        continue; // filtered across a tile edge
                    const QColor want =
                        streetColor(static_cast<int>(world.x() / 256.0), static_cast<int>(world.y() / 256.0));
                    if (QColor(frame.pixel(x, y)) != want) // neighbours differ by one step
                        wrong << QStringLiteral("%1,%2 %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(describe(QColor(frame.pixel(x, y))));
                }
            return wrong;
        };
        const auto settled = [&] {
            // Loading alone is not enough: the wait ends only when a frame has no wrong point.
            return QTest::qWaitFor([&] { return allLoaded(f.view) && wrongPoints().isEmpty(); }, 5000);
        };
        f.camera.setRotation(30.0);
        QVERIFY2(settled(), qPrintable(wrongPoints().join(QStringLiteral("; "))));
        // Out and back: on the way back every tile is held, so the frame comes
        // from the image drawn before, moved. 200 pixels leave the image's
        // margin, so the image moves and only the strips it uncovers are drawn.
        for (const QPointF drag : {QPointF(40, -25), QPointF(-40, 25), QPointF(90, 60), QPointF(-90, -60),
                                   QPointF(200, 0), QPointF(-200, 0), QPointF(0, 210), QPointF(0, -210),
                                   QPointF(-400, 300), QPointF(3, 2), QPointF(-3, -2)}) {
            // Moves the centre directly instead of by mouse, so no glide follows. Drags with
            // opposite signs cancel each other and bring back a position already seen.
            f.camera.setCenter(f.view.viewport().centerAfterPan(drag));
            QVERIFY2(settled(), qPrintable(wrongPoints().join(QStringLiteral("; "))));
        }
    }

    void cameraMovesFromOutside() {
        Fixture f(this, m_cacheDir->path());
        f.view.addTileLayer(streetLayer());
        f.show();
        QVERIFY(QTest::qWaitFor([&] { return !m_server->requests().isEmpty() && allLoaded(f.view); }, 5000));
        // Cleared after the first load has ended, so the nine requests below belong to the move
        // alone.
        m_server->clearRequests();
        const TileId target{15, 17000, 11000};
        f.camera.move(tileCenter(target), 15);
        QVERIFY(QTest::qWaitFor([&] { return m_server->requests().size() == 9 && allLoaded(f.view); }, 5000));
        // 17000 + 11000 = 28000 leaves 1 when divided by 3, so the middle tile is asked for from
        // "b".
        QVERIFY(!m_server
                     ->requestsTo(QStringLiteral("/%1/15/17000/11000.png")
                                      .arg(QStringList{"a", "b", "c"}[(17000 + 11000) % 3]))
                     .isEmpty());
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestMapView)
#include "tst_map_view.moc"
