// SPDX-License-Identifier: GPL-3.0-or-later
// The weather and radar clients against a local web server: request forms,
// the numbers shown exactly as the service wrote them, and every way an
// answer can be unusable.
#include "core/json/json_number_texts.h"
#include "core/outputs/weather/radar_client.h"
#include "core/outputs/weather/weather_client.h"
#include "core/outputs/weather/weather_service_addresses.h"
#include "support/local_http_server.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>
#include <QTest>

// Test tables hold their values as meta types, so the response type must be known as one before it
// is used in a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(talvorn::test::HttpResponse)

using namespace talvorn;
using talvorn::test::HttpResponse;
using talvorn::test::LocalHttpServer;
using talvorn::test::runTask;

namespace {

// Takes the members of "current" without their braces. "current_units" carries a member of the
// same name with a text as its value, so a client that takes the first temperature_2m it meets
// would go wrong.
QByteArray weatherAnswer(const QByteArray& current) {
    return R"({"latitude":51.16,"longitude":10.45,"current_units":{"temperature_2m":"°C"},"current":{)" +
           current + "}}";
}

// Escaped quotes and braces inside texts, and a key written with an escape.
const char* const kTrickyAnswer =
    "{\"note\":\"{\\\"current\\\":{\\\"temperature_2m\\\":9}}\",\"x\":[[[[{\"a\":[]}]]]],"
    "\"current\":{\"ti\\u006de\":\"}\",\"temperature_2m\":0.0,\"wind_speed_10m\":0.0,\"weather_code\":0}}";
// Holds a nested object, a list, an escaped quote and a number at the end, so that cutting it at
// each position stops a reader in many different states.
const char* const kCutAnswer = "{\"a\":{\"b\":[1,{\"c\":\"\\\"\"}],\"n\":7.0}}";

// The index as the service writes it; its own tile host is not the one asked.
const char* const kRadarIndex =
    "{\"version\":\"2.0\",\"host\":\"https://elsewhere.example.org\","
    "\"radar\":{\"past\":[{\"time\":1715000000,\"path\":\"/v2/radar/1715000000\"},"
    "{\"time\":1715000600,\"path\":\"/v2/radar/1715000600\"}],"
    "\"nowcast\":[{\"time\":1715001200,\"path\":\"/v2/radar/nowcast_x\"}]}}";

// Turns a thrown WebServiceError into its text, and a run without one into an empty string. Other
// exceptions are not caught and fail the test.
QString errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const WebServiceError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// The client tests share one path: a LocalHttpServer gets a fixed answer for a route, a client is
// pointed at the server's address, and runTask waits for the client's task and hands back its
// result or its exception. The server's record of requests then shows what was sent. The tables
// mostly list answers at the edge of what is accepted, and errors are compared by a part of their
// text.
class TestWeatherServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void weatherRequestForm() {
        LocalHttpServer server;
        server.route(
            QStringLiteral("/v1/forecast"),
            HttpResponse::json(weatherAnswer(
                R"("time":"2024-05-06T14:00","temperature_2m":7.0,"weather_code":3,"wind_speed_10m":12.30)")));
        // Declared before the client that works with it, so it is destroyed after it.
        QNetworkAccessManager network;
        WeatherClient client(network, server.url());
        client.setUserAgent(WebIdentity::userAgent(QStringLiteral("leitstelle@jf-morlenstedt.de")));
        const CurrentWeather weather = runTask(client.fetchCurrent({51.16, 10.45}));
        // One fetch must cost the service exactly one request.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+leitstelle@jf-morlenstedt.de)"));
        // Compared as the raw bytes that were sent, so the commas between the fields must not be
        // percent-encoded, and the coordinates must keep their short form.
        QCOMPARE(server.requests().first().target,
                 QByteArray("/v1/forecast?latitude=51.16&longitude=10.45"
                            "&current=temperature_2m,weather_code,wind_speed_10m"));
        // As written: a parsed double would show 7 and 12.3.
        QCOMPARE(weather.temperatureText, QStringLiteral("7.0"));
        QCOMPARE(weather.windSpeedText, QStringLiteral("12.30"));
        QCOMPARE(weather.weatherCode, 3);
    }

    void shortestDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two places") << 51.16 << "51.16";
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("negative") << -0.5 << "-0.5";
        // The usual shortest form of this value is 1e-05; the address needs it written out.
        QTest::newRow("tiny, no exponent") << 0.00001 << "0.00001";
        // Six fixed decimals would cut this to 50.937531 and lose the last digit.
        QTest::newRow("as stored by the location card") << 50.9375311 << "50.9375311";
    }
    void shortestDecimals() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WeatherClient::decimalText(value), text);
        // The base has a path and ends in a slash. The path must be kept, and "v1/forecast" joined
        // to it with a single slash.
        QCOMPARE(WeatherClient::currentWeatherUrl(QUrl(QStringLiteral("https://w.example.org/base/")),
                                                  {value, 1.5})
                     .toString(),
                 QStringLiteral("https://w.example.org/base/v1/forecast?latitude=%1&longitude=1.5"
                                "&current=temperature_2m,weather_code,wind_speed_10m")
                     .arg(text));
    }

    // The codes sit at the edges of the known groups: 48 is still fog and 49 no longer, 94 not yet
    // a thunderstorm and 95 is. Whatever falls into a gap gets "Wechselhaft".
    void conditionLabels_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "Klarer Himmel";
        QTest::newRow("1") << 1 << "Leicht bewölkt";
        QTest::newRow("3") << 3 << "Leicht bewölkt";
        QTest::newRow("4") << 4 << "Wechselhaft";
        QTest::newRow("45") << 45 << "Nebel / Reif";
        QTest::newRow("48") << 48 << "Nebel / Reif";
        QTest::newRow("49") << 49 << "Wechselhaft";
        QTest::newRow("55") << 55 << "Nieselregen";
        QTest::newRow("56") << 56 << "Wechselhaft";
        QTest::newRow("61") << 61 << "Regen";
        QTest::newRow("66") << 66 << "Wechselhaft";
        QTest::newRow("75") << 75 << "Schneefall";
        QTest::newRow("77") << 77 << "Wechselhaft";
        QTest::newRow("80") << 80 << "Regenschauer";
        QTest::newRow("83") << 83 << "Wechselhaft";
        QTest::newRow("94") << 94 << "Wechselhaft";
        QTest::newRow("95") << 95 << "Gewitter";
        QTest::newRow("99") << 99 << "Gewitter";
        // A value below the range gets the general label too, instead of an error.
        QTest::newRow("-1") << -1 << "Wechselhaft";
    }
    void conditionLabels() {
        QFETCH(int, code);
        QFETCH(QString, label);
        QCOMPARE(WeatherCodes::label(code), label);
    }

    // A row fills either "shown" or "error". An empty "shown" tells the test to expect an
    // exception.
    void weatherAnswers_data() {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<QString>("shown"); // temperature|wind|code, or empty when it throws
        QTest::addColumn<QString>("error"); // part of the thrown text

        // "1e1" must not be turned into 10: the text is passed on digit for digit.
        QTest::newRow("whole numbers and exponents kept")
            << HttpResponse::json(
                   weatherAnswer(R"("temperature_2m":-3,"wind_speed_10m":1e1,"weather_code":95)"))
            << "-3|1e1|95"
            << "";
        // The code is judged by its value and not its spelling: 61.0 is whole and accepted as 61,
        // while 2.5 further down is refused.
        QTest::newRow("code written 61.0")
            << HttpResponse::json(
                   weatherAnswer(R"("temperature_2m":7.3,"wind_speed_10m":4.0,"weather_code":61.0)"))
            << "7.3|4.0|61"
            << "";
        // Taking the first "current" would show 1.0 and find no wind. The number texts must come
        // from the same occurrence as the values, which is the last one.
        QTest::newRow("a repeated member: the last counts")
            << HttpResponse::json(R"({"current":{"temperature_2m":1.0},"current":{"temperature_2m":2.50,)"
                                  R"("wind_speed_10m":3,"weather_code":0}})")
            << "2.50|3|0"
            << "";
        // The note is a text that looks like a "current" object with 9 degrees, and the escaped
        // key has a lone brace as its value. Counting braces without skipping texts would lose its
        // place in either.
        QTest::newRow("braces in texts and deep nesting elsewhere")
            << HttpResponse::json(kTrickyAnswer) << "0.0|0.0|0"
            << "";
        // The body lacks wind and code as well, but the error names the status: it is checked
        // before the content.
        QTest::newRow("status 500") << HttpResponse::json(weatherAnswer(R"("temperature_2m":7.0)"), 500) << ""
                                    << "HTTP status 500";
        QTest::newRow("not JSON") << HttpResponse::json("{\"current\": {") << ""
                                  << "not JSON";
        QTest::newRow("no current") << HttpResponse::json(R"({"hourly":{}})") << ""
                                    << "\"current\"";
        // A number inside quotes is not accepted as a number, even if it could be read as one.
        QTest::newRow("temperature as text")
            << HttpResponse::json(
                   weatherAnswer(R"("temperature_2m":"7.0","wind_speed_10m":1,"weather_code":0)"))
            << ""
            << "temperature_2m";
        QTest::newRow("code not whole") << HttpResponse::json(weatherAnswer(
                                               R"("temperature_2m":7,"wind_speed_10m":1,"weather_code":2.5)"))
                                        << ""
                                        << "weather_code";
        QTest::newRow("wind missing")
            << HttpResponse::json(weatherAnswer(R"("temperature_2m":7,"weather_code":1)")) << ""
            << "wind_speed_10m";
        // The padding alone is as long as the cap, so the text around it takes the answer over by
        // a few bytes. "current" is empty too, yet the size is what must be reported.
        QTest::newRow("larger than the cap")
            << HttpResponse::json("{\"current\":{},\"pad\":\"" +
                                  QByteArray(WebLimits::weather().maxBytes, 'x') + "\"}")
            << ""
            << "larger than";
    }
    void weatherAnswers() {
        QFETCH(HttpResponse, answer);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        LocalHttpServer server;
        server.route(QStringLiteral("/v1/forecast"), answer);
        QNetworkAccessManager network;
        WeatherClient client(network, server.url());
        CurrentWeather weather;
        // weather is declared outside the lambda so that the result is still there after errorOf
        // returns.
        const QString thrown = errorOf([&] { weather = runTask(client.fetchCurrent({1, 2})); });
        if (shown.isEmpty()) {
            // If nothing was thrown the text is empty and cannot contain the expected part, so a
            // wrongly accepted answer fails here too.
            QVERIFY2(thrown.contains(error), qPrintable(thrown));
            return;
        }
        QCOMPARE(thrown, QString());
        QCOMPARE(QStringLiteral("%1|%2|%3")
                     .arg(weather.temperatureText, weather.windSpeedText)
                     .arg(weather.weatherCode),
                 shown);
    }

    void numberTextsOfMalformedText() {
        // Cut anywhere, a text gives nothing rather than a wrong number.
        const QByteArray whole = kCutAnswer;
        // The uncut text must give its number first. Otherwise the loop below would also pass with
        // a reader that never finds anything.
        QCOMPARE(JsonNumberTexts::membersOf(whole, {"a"}).value("n"), QStringLiteral("7.0"));
        // Covers each proper prefix, from the empty text to the one lacking only the last brace. A
        // cut inside "7.0" leaves "7", which would be a plausible but wrong number.
        for (qsizetype cut = 0; cut < whole.size(); ++cut)
            QVERIFY2(JsonNumberTexts::membersOf(whole.left(cut), {"a"}).isEmpty(),
                     whole.left(cut).constData());
        // An empty path means the outermost value. A list has no named members, so nothing comes
        // back.
        QVERIFY(JsonNumberTexts::membersOf("[1,2]", {}).isEmpty());
        // The sign, the trailing zero and the exponent stay as written, while the blanks around
        // the number are not part of it.
        QCOMPARE(JsonNumberTexts::membersOf(R"({"n": -1.50e+2 })", {}).value("n"),
                 QStringLiteral("-1.50e+2"));
    }

    void radarIndex() {
        LocalHttpServer server;
        server.route(QStringLiteral("/public/weather-maps.json"), HttpResponse::json(kRadarIndex));
        QNetworkAccessManager network;
        // The index and the tiles have separate addresses. The tile address ends in a slash and
        // the frame path begins with one; the finished template must hold just one between them.
        RadarClient client(network, server.url(), QUrl(QStringLiteral("https://tiles.example.org/")));
        client.setUserAgent(WebIdentity::userAgent(QStringLiteral("https://jf-morlenstedt.de")));
        const std::optional<RadarFrame> frame = runTask(client.fetchLatestFrame());
        QCOMPARE(server.requests().first().target, QByteArray("/public/weather-maps.json"));
        QCOMPARE(server.requests().first().header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+https://jf-morlenstedt.de)"));
        // Reading an empty optional is undefined, so the test has to stop here if there is no
        // frame.
        QVERIFY(frame);
        // The newest past frame, on the configured tile host (not the one the index names).
        QCOMPARE(frame->path, QStringLiteral("/v2/radar/1715000600"));
        // {z}, {x} and {y} stay in the template, to be filled in for each tile.
        QCOMPARE(frame->urlTemplate,
                 QStringLiteral("https://tiles.example.org/v2/radar/1715000600/256/{z}/{x}/{y}/2/1_1.png"));
        // The time is in seconds since 1970. The nowcast entry is later, at 1715001200, but it is
        // a forecast and must not be picked.
        QCOMPARE(frame->time, QDateTime::fromSecsSinceEpoch(1715000600));
    }

    // "none" and "frame" are whole outcomes; any other word is a part of the expected error text.
    void radarAnswers_data() {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<QString>("outcome"); // "none", "frame" or part of the thrown text
        // An empty list is a valid answer with nothing to show, unlike a missing one, which is an
        // error.
        QTest::newRow("empty past: no layer") << HttpResponse::json(R"({"radar":{"past":[]}})") << "none";
        QTest::newRow("no time: frame without stamp")
            << HttpResponse::json(R"({"radar":{"past":[{"path":"/v2/radar/abc"}]}})") << "frame";
        QTest::newRow("past not a list") << HttpResponse::json(R"({"radar":{"past":{}}})") << "not a list";
        QTest::newRow("no radar") << HttpResponse::json(R"({})") << "not a list";
        QTest::newRow("path not a text")
            << HttpResponse::json(R"({"radar":{"past":[{"path":5}]}})") << "path";
        QTest::newRow("path naming another host")
            << HttpResponse::json(R"({"radar":{"past":[{"path":"@evil.example.org/x"}]}})") << "unexpected";
        // The ".." parts would lead out of the folder the path starts in.
        QTest::newRow("path climbing up")
            << HttpResponse::json(R"({"radar":{"past":[{"path":"/v2/../../x"}]}})") << "unexpected";
        // A placeholder in the path would be filled in along with those of the template and so
        // change the address from tile to tile.
        QTest::newRow("path with a placeholder")
            << HttpResponse::json(R"({"radar":{"past":[{"path":"/v2/{z}"}]}})") << "unexpected";
        // The body would be a valid "none" answer, so only the status can cause this error.
        QTest::newRow("status 404") << HttpResponse::json(R"({"radar":{"past":[]}})", 404)
                                    << "HTTP status 404";
        // A web page sent with status 200 must be caught by its content.
        QTest::newRow("not JSON") << HttpResponse::text(200, "<html>") << "not JSON";
    }
    void radarAnswers() {
        QFETCH(HttpResponse, answer);
        QFETCH(QString, outcome);
        LocalHttpServer server;
        server.route(QStringLiteral("/public/weather-maps.json"), answer);
        QNetworkAccessManager network;
        RadarClient client(network, server.url(), server.url());
        std::optional<RadarFrame> frame;
        const QString thrown = errorOf([&] { frame = runTask(client.fetchLatestFrame()); });
        if (outcome == QLatin1String("none") || outcome == QLatin1String("frame")) {
            QCOMPARE(thrown, QString());
            QCOMPARE(frame.has_value(), outcome == QLatin1String("frame"));
            // The "frame" row has no time in its index. The stamp must then be invalid, and not
            // the start of 1970 that a plain 0 would give.
            if (frame)
                QVERIFY(!frame->time.isValid());
            return;
        }
        QVERIFY2(thrown.contains(outcome), qPrintable(thrown));
    }

    // Each row is tried on all three services. An unusable setting is not reported as an error;
    // the default address takes its place.
    void addressesFromSettings_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // empty: the default
        QTest::newRow("unset") << QString() << QString();
        // Blanks around the address are removed, and plain http is accepted, which a server on the
        // same machine needs.
        QTest::newRow("local server")
            << QStringLiteral(" http://127.0.0.1:8080 ") << QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("file refused") << QStringLiteral("file:///etc") << QString();
        // The scheme alone is not enough: without a host there is nothing to connect to.
        QTest::newRow("no host") << QStringLiteral("https://") << QString();
    }
    void addressesFromSettings() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // Ties a settings key to the function that reads it and to the default it falls back to,
        // so one loop can check the three alike.
        struct Service {
            const char* key;
            QUrl (*address)(const QJsonObject&);
            QLatin1StringView fallback;
        };
        const Service services[] = {
            {"weather_url", &WeatherServiceAddresses::weather, WeatherServiceAddresses::kDefaultWeather},
            {"radar_index_url", &WeatherServiceAddresses::radarIndex,
             WeatherServiceAddresses::kDefaultRadarIndex},
            {"radar_tile_url", &WeatherServiceAddresses::radarTiles,
             WeatherServiceAddresses::kDefaultRadarTiles}};
        for (const Service& s : services) {
            QJsonObject settings;
            // A null text leaves the key out altogether, which is how an unset address looks in
            // the settings.
            if (!stored.isNull())
                settings.insert(QString::fromLatin1(s.key), stored);
            QCOMPARE(s.address(settings).toString(), expected.isEmpty() ? QString(s.fallback) : expected);
        }
        // The loop compares against the constants themselves and would not notice a change in
        // them. Here their values are written out.
        QCOMPARE(QString(WeatherServiceAddresses::kDefaultWeather),
                 QStringLiteral("https://api.open-meteo.com"));
        QCOMPARE(QString(WeatherServiceAddresses::kDefaultRadarIndex),
                 QStringLiteral("https://api.rainviewer.com"));
        QCOMPARE(QString(WeatherServiceAddresses::kDefaultRadarTiles),
                 QStringLiteral("https://tilecache.rainviewer.com"));
    }
};

// A core application supplies the event loop that the network requests need, without a display.
QTEST_GUILESS_MAIN(TestWeatherServices)
#include "tst_weather_services.moc"
