// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/geocoding_client.h"
#include "core/outputs/web/place_kind.h"
#include "support/local_http_server.h"
#include "support/manual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <memory>
#include <optional>

// Follows an address search from the text typed in to the request on the wire, and from the
// server's answer to a place, a status or an error text. Most tests build a client from a network
// manager, a local server's address and a usage policy, then let run() turn the event loop until
// the search has ended. The policy is what clients share: tests that hand one policy to two
// clients expect common answers and common spacing. Its clock moves when a test advances it, while
// network timeouts run in real time.
Q_DECLARE_METATYPE(talvorn::test::HttpResponse)

using namespace talvorn;
using talvorn::test::HttpResponse;
using talvorn::test::LocalHttpServer;
using talvorn::test::ManualClock;

namespace {

using namespace std::chrono_literals;

// Two hits although one is asked for, with different coordinates, so picking the wrong one is
// noticed. The coordinates are strings because they are expected back digit for digit.
const QByteArray kFound = R"([{"place_id":1,"lat":"50.9375311","lon":"6.9602786","display_name":"Köln"},
                              {"place_id":2,"lat":"1.0","lon":"2.0"}])";

// Runs one search to its end on the event loop; a thrown GeocodingError becomes its text.
struct Outcome {
    // Empty when the search threw. An HTTP error such as 503 still fills it, since a status is
    // part of a response here and not an exception.
    std::optional<GeocodingResponse> response;
    QString error;
};
// The contact has to pass WebIdentity::isValidContact, or the searches would be refused before a
// request is sent.
GeocodingOptions withContact() {
    GeocodingOptions options;
    options.contact = QStringLiteral("leitstelle@jf-morlenstedt.de");
    return options;
}

Outcome run(GeocodingClient& client, const QString& address, GeocodingOptions options = withContact()) {
    Outcome outcome;
    bool done = false;
    // The coroutine reaches its captures through the lambda object, so the lambda is named and
    // stays in scope until the search has ended; a temporary would be gone at the first
    // suspension.
    const auto body = [&]() -> QCoro::Task<> {
        try {
            outcome.response = co_await client.search(address, std::move(options));
        } catch (const GeocodingError& e) {
            // Another type of exception would skip the line that sets done, and the wait below
            // would run into its time limit.
            outcome.error = QString::fromUtf8(e.what());
        }
        done = true;
    };
    // The search starts with this call and runs until it first has to wait; the event loop in
    // qWaitFor carries it on from there.
    const auto task = body();
    // Giving up ends the process instead of returning, because a search still under way would go
    // on writing to outcome and done after they are gone.
    if (!QTest::qWaitFor([&] { return done; }, 15000))
        qFatal("search did not end");
    return outcome;
}

} // namespace

class TestGeocodingClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestForm() {
        LocalHttpServer server;
        server.route(QStringLiteral("/search"), HttpResponse::json(kFound));
        QNetworkAccessManager network;
        ManualClock clock;
        // The second argument is the gap between requests. At 0 ms several searches can follow
        // each other while the clock stands still; with a real gap the second one would wait for
        // an advance that never comes.
        GeocodingUsagePolicy policy(clock, 0ms);
        GeocodingClient client(network, server.url(), policy);

        // Mixes characters that would break the query if sent bare (& = ? # +) with ones that may
        // stay as they are, such as brackets and the asterisk.
        const QString address = QStringLiteral("Hauptstraße 5, Köln (Hof)! ~*'&=?#+");
        QVERIFY(run(client, address).response);
        QCOMPARE(server.requests().size(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The umlauts leave as UTF-8, so ß becomes %C3%9F. A space is %20, and a typed plus must
        // be %2B because many servers read a bare plus as a space.
        QCOMPARE(request.target,
                 QByteArray("/search?q=Hauptstra%C3%9Fe%205%2C%20K%C3%B6ln%20(Hof)!%20~*'%26%3D%3F%23%2B"
                            "&format=json&limit=1&countrycodes=de"));
        QCOMPARE(request.header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+leitstelle@jf-morlenstedt.de)"));

        // The location card sends its own headers.
        GeocodingOptions card = withContact();
        card.contact = QStringLiteral("https://www.jf-morlenstedt.de/kontakt");
        // Headers from the options join the client's own; the User-Agent is still built from the
        // contact.
        card.headers = {{"Accept", "application/json"}};
        // A different address keeps this search from being answered from memory, so there is a
        // second request to look at.
        QVERIFY(run(client, QStringLiteral("Markt 1"), card).response);
        QCOMPARE(server.requests().last().header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+https://www.jf-morlenstedt.de/kontakt)"));
        QCOMPARE(server.requests().last().header("Accept"), QByteArray("application/json"));

        // A base address with a path keeps it.
        QCOMPARE(
            GeocodingClient::searchUrl(QUrl(QStringLiteral("http://127.0.0.1:1/nominatim/")),
                                       QStringLiteral("a b"))
                .toEncoded(),
            QByteArray("http://127.0.0.1:1/nominatim/search?q=a%20b&format=json&limit=1&countrycodes=de"));
    }

    // The services ask who searches: without a usable contact nothing is sent,
    // and the refusal is not remembered as the address's answer.
    void contactIsRequired_data() {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("e-mail") << QStringLiteral("wehr@morlenstedt.de") << true;
        QTest::newRow("web address") << QStringLiteral("https://jf-morlenstedt.de") << true;
        // An e-mail address needs a dot in its domain, which is all that separates this row from
        // the valid one above.
        QTest::newRow("no domain") << QStringLiteral("wehr@morlenstedt") << false;
        QTest::newRow("a word") << QStringLiteral("Jugendfeuerwehr") << false;
        QTest::newRow("spaces") << QStringLiteral("wehr @morlenstedt.de") << false;
        // The contact goes into a header, where a line break would begin a new header line.
        QTest::newRow("header break") << QStringLiteral("a@b.de\r\nX-Evil: 1") << false;
        QTest::newRow("ftp address") << QStringLiteral("ftp://jf-morlenstedt.de") << false;
        // The contact stands in brackets in the User-Agent, and a closing one inside it would end
        // that part too early.
        QTest::newRow("closing bracket") << QStringLiteral("a@b.de)") << false;
    }
    void contactIsRequired() {
        QFETCH(QString, contact);
        QFETCH(bool, valid);
        QCOMPARE(WebIdentity::isValidContact(contact), valid);
        // An unusable contact is dropped together with its brackets, leaving just the program name
        // and version.
        QCOMPARE(WebIdentity::userAgent(contact),
                 valid ? QByteArray("Talvorn/" TALVORN_VERSION " (+") + contact.toLatin1() + ')'
                       : QByteArray("Talvorn/" TALVORN_VERSION));

        LocalHttpServer server;
        server.route(QStringLiteral("/search"), HttpResponse::json(kFound));
        QNetworkAccessManager network;
        ManualClock clock;
        GeocodingUsagePolicy policy(clock, 0ms);
        GeocodingClient client(network, server.url(), policy);
        // Built by hand, since withContact would replace the contact under test with a valid one.
        GeocodingOptions options;
        options.contact = contact;
        const Outcome outcome = run(client, QStringLiteral("Markt 1"), options);
        QCOMPARE(bool(outcome.response), valid);
        // No request at all in the invalid rows shows that the refusal happens before the network
        // is used.
        QCOMPARE(server.requests().size(), valid ? 1 : 0);
        if (!valid) {
            QVERIFY2(outcome.error.contains(QStringLiteral("Kontakt für Kartendienste")),
                     qPrintable(outcome.error));
            // The clock has not moved, so a remembered refusal would still be in force and would
            // come back here in place of the hit.
            QVERIFY(run(client, QStringLiteral("Markt 1")).response);
        }
    }

    void serverFromSettings_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Taken from the client rather than written out, so the rows follow a change of the
        // standard server.
        const QString standard = GeocodingClient::defaultBaseUrl().toString();
        QTest::newRow("unset") << QString() << standard;
        QTest::newRow("blank") << QStringLiteral("   ") << standard;
        QTest::newRow("own server") << QStringLiteral(" https://geo.example.org/nominatim ")
                                    << QStringLiteral("https://geo.example.org/nominatim");
        QTest::newRow("local http") << QStringLiteral("http://127.0.0.1:8080")
                                    << QStringLiteral("http://127.0.0.1:8080");
        // Text without a scheme is not completed to a web address; the standard server is used
        // instead.
        QTest::newRow("no scheme") << QStringLiteral("geo.example.org") << standard;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << standard;
    }
    void serverFromSettings() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QJsonObject settings;
        // A null text stands for a setting that was never stored, so the key is left out. The
        // blank row is not null and does store its spaces.
        if (!stored.isNull())
            settings.insert(QString(GeocodingClient::kSettingKey), stored);
        QCOMPARE(GeocodingClient::baseUrlFromSettings(settings).toString(), expected);
    }

    void answers_data() {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<int>("status");  // -1: the search throws
        QTest::addColumn<QString>("lat"); // empty: no place
        QTest::addColumn<QString>("lon");
        QTest::addColumn<QString>("error"); // part of the thrown text

        QTest::newRow("found: first hit, texts kept") << HttpResponse::json(kFound) << 200 << "50.9375311"
                                                      << "6.9602786"
                                                      << "";
        QTest::newRow("empty list: not found") << HttpResponse::json("[]") << 200 << ""
                                               << ""
                                               << "";
        // An error status is handed on as a response without a place; nothing is thrown.
        QTest::newRow("503") << HttpResponse::json("[]", 503) << 503 << ""
                             << ""
                             << "";
        // The status decides before the body does: the hit in it must not be used.
        QTest::newRow("429 with a hit in the body") << HttpResponse::json(kFound, 429) << 429 << ""
                                                    << ""
                                                    << "";
        QTest::newRow("malformed JSON") << HttpResponse::json("[{\"lat\": ") << -1 << ""
                                        << ""
                                        << "not JSON";
        QTest::newRow("object instead of a list")
            << HttpResponse::json(R"({"lat":"1","lon":"2"})") << -1 << ""
            << ""
            << "not a JSON list";
        QTest::newRow("lat not a number") << HttpResponse::json(R"([{"lat":"nord","lon":"6.9"}])") << -1 << ""
                                          << ""
                                          << "\"lat\" is not a number";
        // Coordinates have to be JSON strings. A bare 6.9 is refused even though its value would
        // be usable.
        QTest::newRow("lon as a JSON number")
            << HttpResponse::json(R"([{"lat":"50.9","lon":6.9}])") << -1 << ""
            << ""
            << "\"lon\" of the first result";
        // A hit followed by megabytes of padding: never read in full.
        QTest::newRow("answer past the size cap")
            << HttpResponse::json(R"([{"lat":"50.9","lon":"6.9","display_name":")" +
                                  QByteArray(3 << 20, 'x') + R"("}])")
            << -1 << ""
            << ""
            << "answer larger than";
        // The answer would come after 5 s, far beyond the 300 ms that answers() allows, so the
        // timeout is sure to come first.
        HttpResponse slow = HttpResponse::json(kFound);
        slow.delayMs = 5000;
        QTest::newRow("slow past the limit") << slow << -1 << ""
                                             << ""
                                             << "no answer within 300 ms";
    }
    void answers() {
        QFETCH(HttpResponse, answer);
        QFETCH(int, status);
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        QFETCH(QString, error);

        LocalHttpServer server;
        server.route(QStringLiteral("/search"), answer);
        QNetworkAccessManager network;
        ManualClock clock;
        GeocodingUsagePolicy policy(clock, 0ms);
        GeocodingClient client(network, server.url(), policy);
        GeocodingOptions options = withContact();
        // Holds for all rows, and its value appears in the text expected for the slow one, so the
        // two have to change together.
        options.timeout = 300ms;

        const Outcome outcome = run(client, QStringLiteral("Domkloster 4, Köln"), options);
        if (status < 0) {
            QVERIFY(!outcome.response);
            QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
            return;
        }
        QVERIFY2(outcome.response, qPrintable(outcome.error));
        QCOMPARE(outcome.response->statusCode, status);
        // An empty latitude in the table means that a response arrived but named no place.
        QCOMPARE(outcome.response->place.has_value(), !lat.isEmpty());
        if (!lat.isEmpty()) {
            // The texts are compared besides the numbers, because a value such as 50.9375311 must
            // survive as written.
            QCOMPARE(outcome.response->place->latitudeText, lat);
            QCOMPARE(outcome.response->place->longitudeText, lon);
            QCOMPARE(outcome.response->place->latitude, lat.toDouble());
            QCOMPARE(outcome.response->place->longitude, lon.toDouble());
        }
    }

    // Up to five hits to choose from when asked for, with the kind of place in
    // German; one when not; a broken later hit is left out, a broken first one is not.
    void candidates_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("hits"); // in the answer; more than asked for is cut
        QTest::addColumn<QStringList>("kinds");
        // Same order as the first five entries of classes in candidates(), so a cut after n hits
        // leaves the first n names.
        const QStringList five{"Hausnummer", "Straße", "Ort", "Ortsteil", "Sonstiger Treffer"};
        QTest::newRow("asked for 1, none") << 1 << 0 << QStringList();
        QTest::newRow("asked for 1, one") << 1 << 1 << five.mid(0, 1);
        QTest::newRow("asked for 5, none") << 5 << 0 << QStringList();
        QTest::newRow("asked for 5, one") << 5 << 1 << five.mid(0, 1);
        QTest::newRow("asked for 5, five") << 5 << 5 << five;
        QTest::newRow("asked for 5, seven sent") << 5 << 7 << five;
        QTest::newRow("asked for 1, five sent") << 1 << 5 << five.mid(0, 1);
        // Two caps meet here: the request asks for 5 instead of 9, and of the seven hits sent five
        // remain.
        QTest::newRow("asked for 9: five at most") << 9 << 7 << five;
    }
    void candidates() {
        QFETCH(int, limit);
        QFETCH(int, hits);
        QFETCH(QStringList, kinds);
        // Power and tower have no German name of their own and fall back to the general one. The
        // last two pairs serve the rows with seven hits and must not be shown. More than seven
        // hits would read past the end of the list.
        const QList<std::pair<const char*, const char*>> classes{
            {"place", "house"}, {"highway", "residential"}, {"place", "village"},       {"place", "suburb"},
            {"power", "tower"}, {"building", "yes"},        {"amenity", "fire_station"}};
        QJsonArray answer;
        // The values count up with the hit: for n = 2 they are latitude 52, longitude 13 and the
        // name Treffer 3.
        for (int n = 0; n < hits; ++n)
            answer.append(QJsonObject{{"lat", QString::number(50.0 + n)},
                                      {"lon", QString::number(11.0 + n)},
                                      {"display_name", QStringLiteral("Treffer %1").arg(n + 1)},
                                      {"class", classes.at(n).first},
                                      {"type", classes.at(n).second}});
        LocalHttpServer server;
        server.route(QStringLiteral("/search"), HttpResponse::json(QJsonDocument(answer).toJson()));
        QNetworkAccessManager network;
        ManualClock clock;
        GeocodingUsagePolicy policy(clock, 0ms);
        GeocodingClient client(network, server.url(), policy);
        GeocodingOptions options = withContact();
        options.limit = limit;

        const Outcome outcome = run(client, QStringLiteral("Markt 1"), options);
        QVERIFY2(outcome.response, qPrintable(outcome.error));
        // The limit is capped before it is sent, so 9 becomes limit=5 while 1 stays 1.
        QVERIFY(server.requests().first().target.endsWith(
            "&format=json&limit=" + QByteArray::number(std::min(limit, 5)) + "&countrycodes=de"));
        QStringList shown;
        for (const GeocodedPlace& place : outcome.response->candidates)
            shown.append(PlaceKind::germanName(place.placeClass, place.placeType));
        QCOMPARE(shown, kinds);
        QCOMPARE(outcome.response->place.has_value(), hits > 0);
        if (hits > 0) {
            // The single place and the list must agree: the place is the first candidate.
            QCOMPARE(*outcome.response->place, outcome.response->candidates.first());
            // The number in the last name shows that the surplus was cut from the end: seven hits
            // with a limit of five end at Treffer 5.
            QCOMPARE(outcome.response->candidates.last().displayName,
                     QStringLiteral("Treffer %1").arg(kinds.size()));
        }
    }

    void brokenLaterHitIsLeftOut() {
        // Calls the parser directly, without a server. Of the five entries the second has no
        // numeric latitude, the third is not an object and the fourth lies beyond 90 degrees, so
        // the first and the fifth remain.
        const GeocodingResponse response = GeocodingClient::parseAnswer(
            R"([{"lat":"50.1","lon":"11.1"},{"lat":"nord","lon":"11"},"x",{"lat":"95","lon":"1"},)"
            R"({"lat":"50.3","lon":"11.3","class":"highway","type":"primary"}])",
            5);
        QCOMPARE(response.candidates.size(), 2);
        QCOMPARE(response.candidates.last().latitudeText, QStringLiteral("50.3"));
        QCOMPARE(PlaceKind::germanName(response.candidates.last().placeClass,
                                       response.candidates.last().placeType),
                 QStringLiteral("Straße"));
        // The same out-of-range latitude in first position is an error for the whole answer.
        QVERIFY_THROWS_EXCEPTION(GeocodingError,
                                 GeocodingClient::parseAnswer(R"([{"lat":"95","lon":"1"}])", 5));
    }

    void noServerThrows() {
        quint16 port;
        {
            // The server lives just long enough to be given a port. Once it is gone nothing
            // listens there, and the connection fails without relying on a fixed port number.
            LocalHttpServer gone;
            port = gone.port();
        }
        QNetworkAccessManager network;
        ManualClock clock;
        GeocodingUsagePolicy policy(clock, 0ms);
        GeocodingClient client(network, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), policy);
        const Outcome outcome = run(client, QStringLiteral("Markt 1"));
        QVERIFY(!outcome.response);
        // The wording is left open, since it may depend on the network layer.
        QVERIFY(!outcome.error.isEmpty());
    }

    void answersAreKeptForTheProgramsLife() {
        LocalHttpServer server;
        server.setHandler([](const auto& request) {
            return request.query().queryItemValue(QStringLiteral("q")) == QStringLiteral("Nirgendwo")
                       ? HttpResponse::json("[]")
                       : HttpResponse::json(kFound);
        });
        QNetworkAccessManager network;
        ManualClock clock;
        // The third argument is the pause after which a failure may be asked again; it is kept
        // tiny here so that the advance below goes well past it.
        GeocodingUsagePolicy policy(clock, 0ms, 1ms);
        GeocodingClient client(network, server.url(), policy);

        const Outcome first = run(client, QStringLiteral("Domkloster 4"));
        clock.advance(20ms); // longer than the failure pause: answers are no failures
        const Outcome again = run(client, QStringLiteral("Domkloster 4"));
        QCOMPARE(again.response, first.response);
        QVERIFY(run(client, QStringLiteral("Nirgendwo")).response);
        // Finding nothing is an answer as well, so the empty result is kept like a hit.
        QVERIFY(!run(client, QStringLiteral("Nirgendwo")).response->place);
        // Four searches, two requests: one for each address.
        QCOMPARE(server.requests().size(), 2);

        // Another client (another window) of the same program asks nothing either.
        GeocodingClient other(network, server.url(), policy);
        QCOMPARE(run(other, QStringLiteral("Domkloster 4")).response, first.response);
        QCOMPARE(server.requests().size(), 2);
        // The text is the key: another spelling is another lookup.
        QVERIFY(run(client, QStringLiteral("domkloster 4")).response);
        // Only the first letter's case differs, and that is enough for a third request.
        QCOMPARE(server.requests().size(), 3);
    }

    void failuresAreRepeatedAfterAPauseOnly() {
        LocalHttpServer server;
        server.route(QStringLiteral("/search"), HttpResponse::json("[]", 503));
        QNetworkAccessManager network;
        ManualClock clock;
        GeocodingUsagePolicy policy(clock, 0ms, 400ms);
        GeocodingClient client(network, server.url(), policy);

        // The first call asks the server, the second gets the stored 503, which is why one request
        // is counted.
        QCOMPARE(run(client, QStringLiteral("Markt 1")).response->statusCode, 503);
        QCOMPARE(run(client, QStringLiteral("Markt 1")).response->statusCode, 503);
        QCOMPARE(server.requests().size(), 1);

        // The server now fails in another way, so the result tells whether it was asked again or
        // the stored 503 was returned.
        server.route(QStringLiteral("/search"), HttpResponse::json("{kaputt"));
        clock.advance(399ms);
        QCOMPARE(run(client, QStringLiteral("Markt 1")).response->statusCode, 503);
        // The pause ends at exactly 400 ms: at 399 the old 503 still comes back, at 400 the server
        // is asked.
        clock.advance(1ms);
        const QString error = run(client, QStringLiteral("Markt 1")).error;
        QVERIFY(error.contains(QStringLiteral("not JSON")));
        QCOMPARE(run(client, QStringLiteral("Markt 1")).error, error); // same failure, no request
        QCOMPARE(server.requests().size(), 2);

        server.route(QStringLiteral("/search"), HttpResponse::json(kFound));
        // The pause is counted from the newest failure, the one at 400 ms, so the next request is
        // due at 800.
        clock.advance(400ms);
        QVERIFY(run(client, QStringLiteral("Markt 1")).response->place);
        QCOMPARE(server.requests().size(), 3);
    }

    // A failure belongs to its server: once the server is corrected, the same
    // address is asked there at once, not answered with the old error.
    void aCorrectedServerIsAskedAtOnce() {
        LocalHttpServer wrong;
        wrong.route(QStringLiteral("/search"), HttpResponse::json("[]", 503));
        LocalHttpServer right;
        right.route(QStringLiteral("/search"), HttpResponse::json(kFound));
        QNetworkAccessManager network;
        ManualClock clock;
        // A long pause on a clock that never moves: if the failure counted for both servers, the
        // second client would certainly receive it.
        GeocodingUsagePolicy policy(clock, 0ms, 60000ms);
        GeocodingClient before(network, wrong.url(), policy);
        QCOMPARE(run(before, QStringLiteral("Markt 1")).response->statusCode, 503);

        GeocodingClient after(network, right.url(), policy);
        QVERIFY(run(after, QStringLiteral("Markt 1")).response->place);
        QCOMPARE(right.requests().size(), 1);
        // The wrong server's failure stays in force for its own client, whose second search adds
        // no request.
        QCOMPARE(run(before, QStringLiteral("Markt 1")).response->statusCode, 503);
        QCOMPARE(wrong.requests().size(), 1);
    }

    void oneRequestPerSecondForTheProgram() {
        LocalHttpServer server;
        server.route(QStringLiteral("/search"), HttpResponse::json(kFound));
        QNetworkAccessManager network;
        ManualClock clock;
        GeocodingUsagePolicy policy(clock); // the service's rule: 1 s apart
        GeocodingClient workspace(network, server.url(), policy);
        GeocodingClient settingsCard(network, server.url(), policy);

        int done = 0;
        // The address is taken by value, because a coroutine that waits outlives the temporary it
        // was called with. The client can be a reference, as it lives until the end of the test.
        const auto search = [&](GeocodingClient& client, QString address) -> QCoro::Task<> {
            co_await client.search(std::move(address), withContact());
            ++done;
        };
        // All three start before the event loop runs. The first may go out at once; the other two
        // have to wait for the clock.
        const auto a = search(workspace, QStringLiteral("A-Straße 1"));
        const auto b = search(settingsCard, QStringLiteral("B-Straße 2"));
        const auto c = search(workspace, QStringLiteral("C-Straße 3"));
        QTRY_COMPARE(done, 1);
        // Each slot opens exactly a second after the one before, in the order asked.
        for (const int expected : {2, 3}) {
            clock.advance(999ms);
            // Gives a waiting search the chance to go out too early; without it the count below
            // would prove nothing.
            QCoreApplication::processEvents();
            QCOMPARE(server.requests().size(), expected - 1);
            // Completes the 1000 ms, and the next search has to be sent and answered without a
            // further advance.
            clock.advance(1ms);
            QTRY_COMPARE(done, expected);
        }
        const auto& requests = server.requests();
        // The second search came from the other client and still goes before the third, so the
        // order holds across clients.
        QCOMPARE(requests[1].query().queryItemValue(QStringLiteral("q")), QStringLiteral("B-Straße 2"));
        QCOMPARE(requests[2].query().queryItemValue(QStringLiteral("q")), QStringLiteral("C-Straße 3"));
    }

    void networkGoneWhileWaiting() {
        LocalHttpServer server;
        HttpResponse slow = HttpResponse::json(kFound);
        // Longer than the search's own timeout of 500 ms, so no answer can arrive before the
        // network manager is destroyed.
        slow.delayMs = 2000;
        server.route(QStringLiteral("/search"), slow);
        // Held by pointer so that it can be destroyed in the middle of a search, ahead of the
        // client that refers to it.
        auto network = std::make_unique<QNetworkAccessManager>();
        ManualClock clock;
        GeocodingUsagePolicy policy(clock, 0ms);
        GeocodingClient client(*network, server.url(), policy);
        GeocodingOptions options = withContact();
        options.timeout = 500ms;

        QString error;
        bool finished = false;
        // Written out here instead of using run(), because the test has to step in between the
        // start and the end of the search.
        const auto body = [&]() -> QCoro::Task<> {
            try {
                co_await client.search(QStringLiteral("Markt 1"), options);
            } catch (const GeocodingError& e) {
                error = QString::fromUtf8(e.what());
            }
            finished = true;
        };
        const auto task = body();
        // The request must have reached the server first; otherwise the manager would go before
        // there is a reply under way.
        QVERIFY(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 5000));
        // Destroying the manager also deletes the replies it owns, so the search loses the object
        // it is waiting for.
        network.reset();
        // The search must still come to an end, with a GeocodingError, rather than stay suspended
        // for good.
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QVERIFY(!error.isEmpty());
    }
};

// A core application is enough, as nothing here draws or uses images; its event loop drives the
// network and the coroutines.
QTEST_GUILESS_MAIN(TestGeocodingClient)
#include "tst_geocoding_client.moc"
