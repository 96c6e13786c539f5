// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/map_camera.h"
#include "core/geo/map_viewport.h"
#include "core/geo/tile_layer_options.h"
#include "core/geo/tile_url_template.h"
#include "core/geo/web_mercator.h"
#include "core/outputs/web/map_tile_source.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace talvorn;

namespace {

// The centre of a tile, so a viewport can be laid exactly over it.
GeoCoordinate tileCenter(const TileId& t) {
    // Half a tile is added to reach the middle, and 256 pixels per tile turn tile numbers into
    // world pixels: x 8802 gives 8802.5 * 256 = 2253440 at the tile's own zoom.
    return WebMercator::unproject(QPointF((t.x + 0.5) * 256.0, (t.y + 0.5) * 256.0), t.zoom);
}

// Each axis is checked by itself and the limit is exclusive. A NaN in either point makes the
// comparison false, so a broken projection cannot pass.
bool near(const QPointF& a, const QPointF& b, double tolerance = 1e-6) {
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

} // namespace

// Checks the map's arithmetic from the projection up to the camera. Expected values are either
// fixed numbers in data rows or come from going there and back, as with toGeo() and toScreen().
// The viewport tests build a new MapViewport for each changed centre, while the camera test drives
// one object through a sequence in which each step starts from the state the last one left.
class TestMapGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tileForCoordinate_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Column by hand: (13.405 + 180) / 360 * 16384 is about 8802.08, rounded down to 8802.
        QTest::newRow("Berlin z14") << 52.52 << 13.405 << 14 << 8802 << 5373;
        QTest::newRow("default centre z14") << 51.16 << 10.45 << 14 << 8667 << 5473;
        QTest::newRow("Munich z19") << 48.137 << 11.575 << 19 << 279001 << 181951;
        QTest::newRow("southern hemisphere") << -33.8688 << 151.2093 << 10 << 942 << 614;
        // Rows count from the north and columns from the west, so at zoom 1 a point just
        // north-east of the origin is in column 1, row 0.
        QTest::newRow("just north-east of 0/0") << 0.0001 << 0.0001 << 1 << 1 << 0;
        QTest::newRow("just south-west of 0/0") << -0.0001 << -0.0001 << 1 << 0 << 1;
        QTest::newRow("north-west corner") << 85.0511 << -180.0 << 5 << 0 << 0;
        QTest::newRow("south-east corner") << -85.0511 << 179.9999 << 5 << 31 << 31;
        // Mercator runs to infinity at the poles; the latitude has to be limited first, or the row
        // would fall above 0.
        QTest::newRow("beyond the poles is clamped") << 89.9 << 0.0 << 3 << 4 << 0;
        // Unwrapped, 180 degrees would give column 8, one past the last column (7) at zoom 3.
        QTest::newRow("180 east is 180 west") << 10.0 << 180.0 << 3 << 0 << 3;
        QTest::newRow("longitude past the date line") << 10.0 << 190.0 << 3 << 0 << 3;
    }
    void tileForCoordinate() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, zoom);
        QFETCH(int, x);
        QFETCH(int, y);
        QCOMPARE(WebMercator::tileAt({lat, lon}, zoom), (TileId{zoom, x, y}));
    }

    void projectionRoundTrip() {
        for (const GeoCoordinate c :
             {GeoCoordinate{51.16, 10.45}, GeoCoordinate{-40.5, -73.25}, GeoCoordinate{0, 0}}) {
            // A fractional zoom is used on purpose: the projection has to work between whole
            // levels too.
            const GeoCoordinate back = WebMercator::unproject(WebMercator::project(c, 13.37), 13.37);
            QVERIFY(std::abs(back.latitude - c.latitude) < 1e-9);
            QVERIFY(std::abs(back.longitude - c.longitude) < 1e-9);
        }
    }

    void visibleTiles_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("tileZoom");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // The viewport is centred on the middle of the tile under 14/8802/5373.
        QTest::newRow("one tile exactly") << 14.0 << 14 << QSizeF(256, 256) << 0.0 << 1 << 1;
        // The window reaches 256 pixels from its centre each way: 128 are in the middle tile and
        // 128 in the neighbour, hence three tiles per axis.
        QTest::newRow("a tile and a half each way") << 14.0 << 14 << QSizeF(512, 512) << 0.0 << 3 << 3;
        // Half of 770 is 385 = 128 + 256 + 1, so one pixel of a second neighbour shows on either
        // side. Half of 200 is 100, which stays inside the middle row.
        QTest::newRow("wide and flat") << 14.0 << 14 << QSizeF(770, 200) << 0.0 << 5 << 1;
        // The turned square reaches about 181 pixels along each axis, past the tile's 128. The
        // four corner tiles are expected as well although the square itself does not touch them:
        // what counts is its upright bounding box.
        QTest::newRow("turned by 45 degrees") << 14.0 << 14 << QSizeF(256, 256) << 45.0 << 3 << 3;
        QTest::newRow("turned by 90 degrees") << 14.0 << 14 << QSizeF(770, 200) << 90.0 << 1 << 5;
        // Half a level up, a tile is drawn 256 * 2^0.5, about 362.04 pixels wide, so a window of
        // 362 just fits into one.
        QTest::newRow("half a level up, scaled") << 14.5 << 14 << QSizeF(362, 362) << 0.0 << 1 << 1;
        // Five levels up, a level 19 tile is drawn 256 * 32 = 8192 pixels wide.
        QTest::newRow("scaled up five levels") << 24.0 << 19 << QSizeF(512, 512) << 0.0 << 1 << 1;
    }
    void visibleTiles() {
        QFETCH(double, zoom);
        QFETCH(int, tileZoom);
        QFETCH(QSizeF, size);
        QFETCH(double, rotation);
        QFETCH(int, columns);
        QFETCH(int, rows);
        // The middle is looked up again at the requested tile level. At level 19 the centre of the
        // level 14 tile lies on a border between tiles (8802.5 * 32 = 281680), so the viewport is
        // centred on the tile found here and not on the original point.
        const TileId middle = WebMercator::tileAt(tileCenter({14, 8802, 5373}), tileZoom);
        const MapViewport frame(tileCenter(middle), zoom, rotation, size);
        const QList<TileId> tiles = frame.visibleTiles(tileZoom);
        // The count comes first because first() needs a list that is not empty; a failed QCOMPARE
        // leaves the method.
        QCOMPARE(tiles.size(), columns * rows);
        QCOMPARE(tiles.first(), middle); // nearest the centre first
        for (const TileId& t : tiles) {
            // The integer division gives the reach to either side: 5 columns allow a distance of
            // 2, 1 column allows none.
            QVERIFY2(std::abs(t.x - middle.x) <= columns / 2 && std::abs(t.y - middle.y) <= rows / 2,
                     qPrintable(QStringLiteral("%1/%2").arg(t.x).arg(t.y)));
        }
    }

    void visibleTilesRepeatTheWorldSideways() {
        // At zoom 0 a wide window shows the single world tile five times, never a row outside.
        const MapViewport frame({0, 0}, 0.0, 0.0, QSizeF(800, 600));
        const QList<TileId> tiles = frame.visibleTiles(0);
        // The world is 256 pixels wide here and its middle is at 128, so the window spans -272 to
        // 528, which touches columns -2 to 2.
        QCOMPARE(tiles.size(), 5);
        for (const TileId& t : tiles) {
            QCOMPARE(t.y, 0);
            // The listed x stays unwrapped, which keeps the copies apart; wrapped() leads each of
            // them back to the one real tile.
            QCOMPARE(t.wrapped(), (TileId{0, 0, 0}));
        }
        // The window's edges fall exactly on tile borders. Tiles that only touch an edge must not
        // be counted, which leaves 2 by 2.
        QCOMPARE(MapViewport({0, 0}, 1.0, 0.0, QSizeF(512, 512)).visibleTiles(1).size(), 4);
    }

    void screenAndCoordinate() {
        const QSizeF size(400, 300);
        for (double rotation : {0.0, 30.0, 200.0}) {
            const MapViewport frame({51.16, 10.45}, 14.3, rotation, size);
            // The centre coordinate belongs in the middle of the window at any rotation, as the
            // window turns about it.
            QVERIFY(near(frame.toScreen({51.16, 10.45}), QPointF(200, 150)));
            const QPointF spot(37, 281);
            QVERIFY(near(frame.toScreen(frame.toGeo(spot)), spot, 1e-4));

            // Zooming about a point keeps the coordinate under it.
            const GeoCoordinate held = frame.toGeo(spot);
            const GeoCoordinate center = frame.centerAfterZoom(spot, 16.1);
            QVERIFY(near(MapViewport(center, 16.1, rotation, size).toScreen(held), spot, 1e-4));

            // Dragging carries the coordinate under the pointer along.
            const GeoCoordinate panned = frame.centerAfterPan(QPointF(-60, 25));
            // The held coordinate ends up at (-23, 306), outside the window; the projection must
            // hold there as well.
            QVERIFY(near(MapViewport(panned, 14.3, rotation, size).toScreen(held), spot + QPointF(-60, 25),
                         1e-4));
        }
    }

    void markerAcrossTheDateLineStaysNear() {
        const MapViewport frame({0, 179.99}, 10, 0, QSizeF(400, 300));
        // The marker is 0.02 degrees further east, about 15 pixels at zoom 10, so it belongs near
        // x = 215. Without taking the shorter way round it would land almost a whole world width
        // to the left.
        const QPointF at = frame.toScreen({0, -179.99});
        QVERIFY2(at.x() > 200 && at.x() < 250, qPrintable(QString::number(at.x())));
    }

    void urlTemplate_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("url");
        // The sum of x and y picks the host letter: 8802 + 5373 = 14175 is divisible by 3, which
        // gives "a". The {r} placeholder becomes empty.
        QTest::newRow("(x + y) mod 3 = 0") << 8802 << 5373 << "https://a.tiles.test/voyager/14/8802/5373.png";
        QTest::newRow("(x + y) mod 3 = 1") << 8803 << 5373 << "https://b.tiles.test/voyager/14/8803/5373.png";
        QTest::newRow("(x + y) mod 3 = 2") << 8802 << 5375 << "https://c.tiles.test/voyager/14/8802/5375.png";
        // This row shows the order: wrapped, 16383 + 2 leaves 2 and gives "c", whereas the raw -1
        // + 2 would leave 1 and give "b".
        QTest::newRow("left of the world: wrapped first")
            << -1 << 2 << "https://c.tiles.test/voyager/14/16383/2.png";
    }
    void urlTemplate() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, url);
        const TileUrlTemplate pattern(QStringLiteral("https://{s}.tiles.test/voyager/{z}/{x}/{y}{r}.png"));
        QCOMPARE(pattern.url({14, x, y}), url);
    }

    void mercatorBox_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("box");
        // The order is west, south, east, north in metres. Row numbers grow southwards but
        // northing grows northwards, so the tile's top edge supplies the last number.
        QTest::newRow("the world") << 0 << 0 << 0 << "-20037508.34,-20037508.34,20037508.34,20037508.34";
        QTest::newRow("north-east quarter") << 1 << 1 << 0 << "0.00,0.00,20037508.34,20037508.34";
        QTest::newRow("south-west quarter") << 1 << 0 << 1 << "-20037508.34,-20037508.34,0.00,0.00";
        // A tile spans 40075016.68 / 256 = 156543.03 metres at zoom 8; the west edge is 136 *
        // 156543.03 - 20037508.34 = 1252344.27.
        QTest::newRow("Thuringia at zoom 8")
            << 8 << 136 << 85 << "1252344.27,6574807.42,1408887.31,6731350.46";
        QTest::newRow("left of the world: wrapped first")
            << 1 << -1 << 0 << "0.00,0.00,20037508.34,20037508.34";
    }
    void mercatorBox() {
        QFETCH(int, zoom);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, box);
        const TileUrlTemplate pattern(
            QStringLiteral("https://wms.test/wms?CRS=EPSG:3857&BBOX={bbox-epsg-3857}"), {});
        QCOMPARE(pattern.url({zoom, x, y}), QStringLiteral("https://wms.test/wms?CRS=EPSG:3857&BBOX=") + box);
    }

    void tileSource() {
        QCOMPARE(MapTileSource::urlTemplate({}),
                 QStringLiteral("https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}{r}.png"));
        QCOMPARE(MapTileSource::layerOptions().urlTemplate.url({14, 8802, 5373}),
                 QStringLiteral("https://a.basemaps.cartocdn.com/rastertiles/voyager/14/8802/5373.png"));
        QCOMPARE(MapTileSource::layerOptions().maxNativeZoom, 19);
        QCOMPARE(MapTileSource::attribution(), QStringLiteral("© OpenStreetMap-Mitwirkende © CARTO"));

        // A setting of nothing but blanks counts as not set and falls back to the default.
        const QJsonObject blank{{QStringLiteral("map_tile_url"), QStringLiteral("  ")}};
        QCOMPARE(MapTileSource::urlTemplate(blank), QString(MapTileSource::kDefaultTemplate));
        const QJsonObject other{
            {QStringLiteral("map_tile_url"), QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png")}};
        QCOMPARE(MapTileSource::layerOptions(other).urlTemplate.url({3, 1, 2}),
                 QStringLiteral("https://tiles.example.org/3/1/2.png"));
        // With a tile server of one's own, CARTO is no longer credited, but the OpenStreetMap
        // contributors still are.
        QCOMPARE(MapTileSource::attribution(other), QStringLiteral("© OpenStreetMap-Mitwirkende"));
        // The tiles carry the program's web identity with the brigade's contact.
        const QJsonObject contact{{QStringLiteral("service_contact"), QStringLiteral("wehr@morlenstedt.de")}};
        QCOMPARE(MapTileSource::layerOptions(contact).userAgent,
                 QByteArray("Talvorn/" TALVORN_VERSION " (+wehr@morlenstedt.de)"));
    }

    void layerZoomRange_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("visible");
        // A layer limited to levels 1 to 10, as the rain radar is.
        QTest::newRow("10") << 10.0 << true;
        QTest::newRow("10.4 rounds to 10") << 10.4 << true;
        // The zoom is rounded before it is compared, with halves going up, so the range really
        // ends just below 10.5.
        QTest::newRow("10.5 rounds to 11") << 10.5 << false;
        QTest::newRow("12") << 12.0 << false;
        QTest::newRow("1") << 1.0 << true;
        QTest::newRow("0.5 rounds to 1") << 0.5 << true;
        QTest::newRow("0.49 rounds to 0") << 0.49 << false;
    }
    void layerZoomRange() {
        QFETCH(double, zoom);
        QFETCH(bool, visible);
        TileLayerOptions radar;
        radar.minZoom = 1;
        radar.maxZoom = 10;
        QCOMPARE(radar.isVisibleAt(zoom), visible);
    }

    void tileZoomStaysInTheNativeRange() {
        const TileLayerOptions street = MapTileSource::layerOptions();
        QCOMPARE(street.tileZoomFor(14.4), 14);
        QCOMPARE(street.tileZoomFor(14.5), 15);
        // 20.7 rounds to 21 and is then held at 19, the last level the source delivers; the
        // viewport scales those tiles up.
        QCOMPARE(street.tileZoomFor(20.7), 19);
        TileLayerOptions coarse;
        coarse.minNativeZoom = 2;
        QCOMPARE(coarse.tileZoomFor(0.0), 2);
    }

    void cameraKeepsToItsLimits() {
        MapCamera camera;
        QCOMPARE(camera.center(), (GeoCoordinate{51.16, 10.45}));
        QCOMPARE(camera.zoom(), 14.0);
        // The spy is attached after the defaults are read and counts from the first move on.
        QSignalSpy changed(&camera, &MapCamera::changed);

        camera.move({53.0, 190.0}, 15.0);
        // The longitude is stored wrapped, 190 - 360 = -170, so the next move names the very same
        // place.
        QCOMPARE(camera.center(), (GeoCoordinate{53.0, -170.0}));
        camera.move({53.0, -170.0}, 15.0); // no change, no signal
        QCOMPARE(changed.size(), 1);

        camera.move({89.0, 0.0}, 40.0);
        QCOMPARE(camera.center().latitude, WebMercator::kMaxLatitude);
        QCOMPARE(camera.zoom(), camera.maxZoom());

        // Narrower limits apply at once to the current zoom, not just to later moves.
        camera.setZoomLimits(0.0, 18.0);
        QCOMPARE(camera.zoom(), 18.0);
        camera.setRotation(-90.0);
        QCOMPARE(camera.rotation(), 270.0);
        // A NaN in the centre discards the whole move: the valid zoom of 12 is not taken over
        // either.
        camera.move({std::nan(""), 0.0}, 12.0); // ignored
        QCOMPARE(camera.zoom(), 18.0);
    }
};

QTEST_GUILESS_MAIN(TestMapGeometry)
#include "tst_map_geometry.moc"
