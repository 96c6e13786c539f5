// SPDX-License-Identifier: GPL-3.0-or-later
// The WMS radar client against a local map server: the capabilities read for
// the layer's newest time, the map requests its tiles make, and answers that
// are service exceptions.
#include "core/geo/tile_url_template.h"
#include "core/outputs/weather/weather_service_addresses.h"
#include "core/outputs/weather/wms_radar_client.h"
#include "core/outputs/web/tile_fetcher.h"
#include "support/local_http_server.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

// Exercises the WMS radar client with a local HTTP server in place of the map service. A
// capabilities document goes in, and the frame that comes out carries the newest time and a tile
// URL template; a table of good and bad answers pins down which outcome each one leads to. The
// template is then filled for real tiles and fetched, so the finished map request can be read back
// from the server's record. The settings test needs no server. The metatype declaration lets whole
// responses stand in a data table column.
Q_DECLARE_METATYPE(talvorn::test::HttpResponse)

using namespace talvorn;
using talvorn::test::HttpRequestRecord;
using talvorn::test::HttpResponse;
using talvorn::test::LocalHttpServer;
using talvorn::test::runTask;

namespace {

// Used both for the server's route and for the client's address, so the two cannot drift apart.
const QString kPath = QStringLiteral("/geoserver/dwd/wms");

// Capabilities as a GeoServer writes them: a root layer around the offered
// ones, the radar with a range of five-minute steps.
QByteArray capabilities(const QByteArray& radarLayer) {
    // The warnings layer comes first and carries a 2030 time, later than the radar times used
    // here. Taking the newest time of the whole document would therefore show up as a wrong
    // result. An empty argument still gives well-formed XML, just without a radar layer.
    return R"(<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms">)"
           R"(<Service><Name>WMS</Name><Title>Test</Title></Service>)"
           R"(<Capability>)"
           R"(<Layer>)"
           R"(<Title>DWD</Title>)"
           R"(<CRS>EPSG:3857</CRS>)"
           R"(<Layer queryable="1">)"
           R"(<Name>dwd:Warnungen_Gemeinden</Name>)"
           R"(<Dimension name="time" units="ISO8601">2030-01-01T00:00:00.000Z</Dimension>)"
           R"(</Layer> )" +
           radarLayer + R"( </Layer> </Capability> </WMS_Capabilities>)";
}

// The default lies one step before the end of the range, 12:50 against 12:55, so a test can tell
// which of the two was read.
const QByteArray kRadarLayer =
    R"(<Layer queryable="1" opaque="0">)"
    R"(<Name>dwd:Niederschlagsradar</Name>)"
    R"(<Title>Niederschlagsradar</Title>)"
    R"(<Style><Name>default</Name></Style>)"
    R"(<Dimension name="time" default="2024-05-06T12:50:00Z" units="ISO8601">2024-05-06T10:00:00.000Z/2024-05-06T12:55:00.000Z/PT5M</Dimension>)"
    R"(</Layer>)";

// Sent with status 200 unless a caller says otherwise, so the failure has to be recognised from
// the body.
const QByteArray kException =
    R"(<ServiceExceptionReport version="1.3.0" xmlns="http://www.opengis.net/ogc">)"
    R"(<ServiceException code="LayerNotDefined" locator="layers">Could not find layer dwd:Nichts</ServiceException>)"
    R"(</ServiceExceptionReport>)";

// Capabilities, exceptions and stray markup go out under the same content type, so the header
// gives the client no hint which one it received.
HttpResponse xml(const QByteArray& body, int status = 200) {
    HttpResponse answer;
    answer.status = status;
    answer.body = body;
    answer.headers = {{"Content-Type", "application/vnd.ogc.se_xml;charset=UTF-8"}};
    return answer;
}

// An empty result means nothing was thrown. Exceptions other than WebServiceError pass through and
// fail the test.
QString errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const WebServiceError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestWmsRadarClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newestTimeFromTheCapabilities() {
        LocalHttpServer server;
        server.route(kPath, xml(capabilities(kRadarLayer)));
        QNetworkAccessManager network;
        WmsRadarClient client(network, server.url(kPath + QStringLiteral("?map=x")),
                              QStringLiteral("dwd:Niederschlagsradar"));
        // Has to come before the fetch, because the header is checked on the request that the
        // fetch sends.
        client.setUserAgent(WebIdentity::userAgent(QStringLiteral("https://jf-morlenstedt.de")));
        const RadarFrame frame = runTask(client.fetchLatestFrame());

        QCOMPARE(server.requests().size(), 1);
        const HttpRequestRecord& asked = server.requests().first();
        QCOMPARE(asked.path(), kPath);
        QCOMPARE(asked.query().queryItemValue("SERVICE"), QStringLiteral("WMS"));
        QCOMPARE(asked.query().queryItemValue("VERSION"), QStringLiteral("1.3.0"));
        QCOMPARE(asked.query().queryItemValue("REQUEST"), QStringLiteral("GetCapabilities"));
        QVERIFY(!asked.query().hasQueryItem("map")); // the setting's own query is not sent along
        QCOMPARE(asked.header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+https://jf-morlenstedt.de)"));

        // The end of the range, not the default, and not another layer's time.
        QCOMPARE(frame.time, QDateTime(QDate(2024, 5, 6), QTime(12, 55), Qt::UTC));
        // The path keeps the server's own spelling, milliseconds included, while frame.time is the
        // parsed value of the same text.
        QCOMPARE(frame.path, QStringLiteral("2024-05-06T12:55:00.000Z"));
        QCOMPARE(frame.source, RadarSource::Dwd);
        // The box is still a placeholder at this point; it gets its numbers when a single tile is
        // asked for, as in tilesAreMapRequests.
        QVERIFY(frame.urlTemplate.contains(QStringLiteral("BBOX={bbox-epsg-3857}")));
    }

    void capabilityAnswers_data() {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("outcome"); // a time "HH:mm", "none" (no time) or part of the thrown text
        // The newest time stands in the middle and the list starts with a blank, so taking the
        // first or the last entry would give 12:45 or 12:40 instead.
        QTest::newRow("list of times: the newest")
            << xml(capabilities(
                   R"(<Layer><Name>dwd:Niederschlagsradar</Name><Dimension name="time"> 2024-05-06T12:45:00Z,2024-05-06T12:50:00Z,2024-05-06T12:40:00Z</Dimension></Layer>)"))
            << "dwd:Niederschlagsradar"
            << "12:50";
        QTest::newRow("workspace service names the layer without its workspace")
            << xml(capabilities(
                   R"(<Layer><Name>Niederschlagsradar</Name><Dimension name="time">2024-05-06T09:05:00Z</Dimension></Layer>)"))
            << "dwd:Niederschlagsradar"
            << "09:05";
        // With no text in the element the default attribute decides, whereas in kRadarLayer the
        // text wins over the default.
        QTest::newRow("empty dimension: its default")
            << xml(capabilities(
                   R"(<Layer><Name>dwd:Niederschlagsradar</Name><Dimension name="time" default="2024-05-06T08:10:00Z"/></Layer>)"))
            << "dwd:Niederschlagsradar"
            << "08:10";
        // A missing dimension is no error, unlike the unreadable one in the next row.
        QTest::newRow("layer without time: the server's own")
            << xml(capabilities(R"(<Layer><Name>eigen:Radar</Name></Layer>)")) << "eigen:Radar"
            << "none";
        QTest::newRow("unreadable time")
            << xml(capabilities(
                   R"(<Layer><Name>dwd:Niederschlagsradar</Name><Dimension name="time">gestern</Dimension></Layer>)"))
            << "dwd:Niederschlagsradar"
            << "no readable time";
        QTest::newRow("layer not offered") << xml(capabilities({})) << "dwd:Niederschlagsradar"
                                           << "not offered";
        QTest::newRow("exception report") << xml(kException) << "dwd:Nichts"
                                          << "Could not find layer dwd:Nichts";
        // Well-formed, but with the wrong root element, so the error differs from that of the rows
        // that cannot be parsed.
        QTest::newRow("other XML") << xml("<html><body>Wartung</body></html>") << "dwd:Niederschlagsradar"
                                   << "not WMS capabilities";
        QTest::newRow("not XML") << HttpResponse::text(200, "Wartung") << "dwd:Niederschlagsradar"
                                 << "not XML";
        // The first 400 bytes end inside the radar layer's title: its name has been read, its time
        // has not, and the open elements are never closed.
        QTest::newRow("cut off") << xml(capabilities(kRadarLayer).left(400)) << "dwd:Niederschlagsradar"
                                 << "not XML";
        // The body holds a readable exception, yet the HTTP status is what has to be reported.
        QTest::newRow("status 503") << xml(kException, 503) << "dwd:Niederschlagsradar"
                                    << "HTTP status 503";
    }
    void capabilityAnswers() {
        QFETCH(HttpResponse, answer);
        QFETCH(QString, layer);
        QFETCH(QString, outcome);
        LocalHttpServer server;
        server.route(kPath, answer);
        QNetworkAccessManager network;
        WmsRadarClient client(network, server.url(kPath), layer);
        RadarFrame frame;
        const QString thrown = errorOf([&] { frame = runTask(client.fetchLatestFrame()); });
        // A five-character outcome with a colon in the middle is taken for a time, so an expected
        // error text must not have that shape.
        if (outcome == QLatin1String("none")) {
            QCOMPARE(thrown, QString());
            QVERIFY(!frame.time.isValid());
            QVERIFY(!frame.urlTemplate.contains(QStringLiteral("TIME=")));
        } else if (outcome.size() == 5 && outcome.at(2) == QLatin1Char(':')) {
            QCOMPARE(thrown, QString());
            // Converted to UTC first, so the time zone of the machine does not shift the hour.
            QCOMPARE(frame.time.toUTC().toString(QStringLiteral("HH:mm")), outcome);
        } else {
            // If nothing was thrown the text is empty and cannot contain the outcome, so a missing
            // error fails here too.
            QVERIFY2(thrown.contains(outcome), qPrintable(thrown));
        }
    }

    // The tile layer fills the template per tile; the server sees a complete map request.
    void tilesAreMapRequests() {
        LocalHttpServer server;
        QImage rain(256, 256, QImage::Format_ARGB32);
        rain.fill(Qt::transparent);
        // The handler reads the image by reference when a request arrives, so the image must live
        // as long as tiles are being fetched.
        server.setHandler([&](const HttpRequestRecord& request) {
            return request.query().queryItemValue("BBOX").startsWith("0.00") ? xml(kException)
                                                                             : HttpResponse::png(rain);
        });
        const QString urlTemplate =
            WmsRadarClient::tileTemplate(server.url(kPath), QStringLiteral("dwd:Niederschlagsradar"),
                                         QStringLiteral("2024-05-06T12:55:00.000Z"));
        const TileUrlTemplate pattern(urlTemplate, {});
        QNetworkAccessManager network;
        TileFetcher fetcher(&network);
        QSignalSpy loaded(&fetcher, &TileFetcher::tileLoaded);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        fetcher.fetch({8, 136, 85}, QUrl(pattern.url({8, 136, 85})));
        QVERIFY(loaded.wait());

        const QUrlQuery query = server.requests().first().query();
        // Tile 8/136/85 is 156543.03 m wide. Its west edge is (136 - 128) widths, 1252344.27, and
        // its north edge (128 - 85) widths, 6731350.46; the other two edges lie one width further
        // east and south.
        const QList<std::pair<QString, QString>> expected{
            {"SERVICE", "WMS"},
            {"VERSION", "1.3.0"},
            {"REQUEST", "GetMap"},
            {"LAYERS", "dwd:Niederschlagsradar"},
            {"STYLES", ""},
            {"CRS", "EPSG:3857"},
            {"BBOX", "1252344.27,6574807.42,1408887.31,6731350.46"},
            {"WIDTH", "256"},
            {"HEIGHT", "256"},
            {"FORMAT", "image/png"},
            {"TRANSPARENT", "TRUE"},
            {"TIME", "2024-05-06T12:55:00.000Z"},
        };
        for (const auto& [key, value] : expected) {
            // Presence is checked apart from the value, because a missing STYLES would also read
            // as empty text.
            QVERIFY2(query.hasQueryItem(key), qPrintable(key));
            QCOMPARE(query.queryItemValue(key, QUrl::FullyDecoded), value);
        }

        // A service exception in place of the picture is a failed tile, not an empty one.
        fetcher.fetch({1, 1, 0}, QUrl(pattern.url({1, 1, 0})));
        QVERIFY(failed.wait());
        QCOMPARE(loaded.size(), 1);
        QVERIFY(failed.first().at(1).toString().contains(QStringLiteral("not an image")));
    }

    void layerNameFromSettings() {
        // Empty settings give the built-in layer and address. A stored name is trimmed, and an
        // unusable one is replaced as a whole rather than cleaned up.
        QCOMPARE(WeatherServiceAddresses::radarWmsLayer({}), QStringLiteral("dwd:Niederschlagsradar"));
        QCOMPARE(WeatherServiceAddresses::radarWms({}),
                 QUrl(QStringLiteral("https://maps.dwd.de/geoserver/dwd/wms")));
        QCOMPARE(WeatherServiceAddresses::radarWmsLayer({{"radar_wms_layer", " eigen:Radar "}}),
                 QStringLiteral("eigen:Radar"));
        // A name that would add parameters to the map request is not taken.
        QCOMPARE(WeatherServiceAddresses::radarWmsLayer({{"radar_wms_layer", "a&TIME=1"}}),
                 QStringLiteral("dwd:Niederschlagsradar"));
    }
};

// Network replies and the spies' waits need the event loop of the application object created here.
// The moc include follows because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestWmsRadarClient)
#include "tst_wms_radar_client.moc"
