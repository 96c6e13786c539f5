// SPDX-License-Identifier: GPL-3.0-or-later
// The location card against a local address-search server, and its service
// addresses.
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/state/incident_provider.h"
#include "support/local_http_server.h"
#include "support/run_task.h"
#include "support/settings_window.h"
#include "ui/settings/location_card.h"
#include "ui/settings/service_addresses_section.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/text_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Drives the location card with a local HTTP server in place of the address search, so each
// answer, delay and request is under the test's control. An address goes from the field to the
// server as a query; the coordinates in the reply travel through the master's store and back to
// the card's labels. The tests look at all of these ends, and at the snack bar for the message.
// Further tests cover the required contact, the radar source and the service addresses, which are
// checked before they are stored. Where something must not be stored or sent, the test lets the
// card settle with the master first and only then looks.
QString setting(UiHarness& h, const char* key) {
    return h.masterStore().getSettings().value(QLatin1String(key)).toString();
}

// Gives an empty string when no bar is shown, so a comparison with a real message simply fails
// instead of reaching through a null pointer.
QString snackText(const QWidget* w) {
    SnackBar* bar = SnackBar::current(w);
    // Without the invisible break chances the bar puts into long words.
    return bar ? bar->text().remove(QChar(0x200B)) : QString();
}

} // namespace

// The server lives as long as the test object and is shared by its test functions, so recorded
// requests add up. A test that counts requests or expects none clears them first, and a test that
// needs an answer sets its own route.
class LocationCardTest : public QObject {
    Q_OBJECT

    LocalHttpServer m_server;

private Q_SLOTS:
    // Qt Test runs lookup() once for each row here. The latitude column tells whether the answer
    // was taken: 50.9777412 comes from the reply, while 51.1 is the value lookup() puts into the
    // settings beforehand and must survive each failed search.
    void lookup_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("message"); // a prefix; empty: no message
        QTest::addColumn<QString>("latitude");
        const QByteArray hit = R"([{"lat":"50.9777412","lon":"11.0280305","display_name":"Markt 1"}])";
        QTest::newRow("found") << "Markt 1, Morlenstedt" << 200 << hit << 0
                               << "Standort erfolgreich gespeichert und geocodiert."
                               << "50.9777412";
        QTest::newRow("nothing found keeps the coordinates")
            << "Nirgendwo 0" << 200 << QByteArray("[]") << 0 << "Adresse konnte nicht geocodiert werden."
            << "51.1";
        // The empty message means that no snack bar may appear at all, unlike the other failures,
        // which must be reported.
        QTest::newRow("503 is silent") << "Markt 2, Morlenstedt" << 503 << QByteArray("busy") << 0 << ""
                                       << "51.1";
        QTest::newRow("malformed JSON") << "Markt 3, Morlenstedt" << 200 << QByteArray("[{") << 0
                                        << "Fehler bei der Verbindung zum Geocoding-Dienst: "
                                        << "51.1";
        // The body is a valid hit, but it arrives after 2000 ms while lookup() allows the card 500
        // ms. If the limit did not work, the latitude would turn into 50.9777412 and the row would
        // fail.
        QTest::newRow("time limit") << "Markt 4, Morlenstedt" << 200 << hit << 2000
                                    << "Fehler bei der Verbindung zum Geocoding-Dienst: "
                                    << "51.1";
    }

    void lookup() {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(QString, message);
        QFETCH(QString, latitude);
        HttpResponse response = HttpResponse::json(body, status);
        response.delayMs = delayMs;
        m_server.route(QStringLiteral("/search"), response);
        // Drops what earlier rows and tests left behind; the count of exactly one request below
        // depends on it.
        m_server.clearRequests();

        // The old coordinates show whether a failed search leaves them alone. The contact is
        // needed because without it the card sends no search.
        UiHarness h({{"geocoding_url", m_server.baseUrl()},
                     {"home_lat", "51.1"},
                     {"home_lon", "10.4"},
                     {"service_contact", "leitstelle@jf-morlenstedt.de"}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<LocationCard>(view, "location");
        QVERIFY(card);
        // Short enough to keep the delayed row quick, and well below its 2000 ms; the other rows
        // are answered without delay.
        card->setLookupTimeout(std::chrono::milliseconds(500));
        QVERIFY(card->saveButton()->isVisible());
        // Its label whole, in the bold of its raised style.
        QFont bold = card->saveButton()->font();
        bold.setBold(true);
        // A lower bound: the bold text, the icon and 32 pixels of room must fit, and a wider
        // button passes too. Measuring with the normal weight would let a slightly clipped label
        // through.
        QVERIFY(card->saveButton()->width() >=
                QFontMetrics(bold).horizontalAdvance(QStringLiteral("Speichern")) +
                    card->saveButton()->iconSize().width() + 32);
        QCOMPARE(card->latitudeLabel()->text(), QStringLiteral("Breitengrad (Lat): 51.1"));

        // Blanks on both sides, so that the query and the stored address can show that they were
        // trimmed. "  Markt 1, Morlenstedt " must arrive as "Markt 1, Morlenstedt".
        card->addressField()->setText(QStringLiteral("  ") + address + QStringLiteral(" "));
        // Return in the field has to start the search just as the button does, which the other
        // tests click.
        QTest::keyClick(card->addressField()->lineEdit(), Qt::Key_Return);
        // Waits for the start before waiting for the end. Otherwise the second wait could succeed
        // at once, before the search has begun, and the busy state would go unchecked.
        QVERIFY(waitUntil([&] { return card->isLookingUp(); }));
        QVERIFY(card->head()->isBusy());
        QVERIFY(!card->saveButton()->isEnabled());
        QVERIFY(waitUntil([&] { return !card->isLookingUp(); }, 8000));
        QVERIFY(card->saveButton()->isEnabled());
        QVERIFY(!card->head()->isBusy());

        // Exactly one also for the 503 and for the time limit: by the time the card is idle again,
        // it has not repeated the search on its own.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/search")).size(), 1);
        const HttpRequestRecord request = m_server.requestsTo(QStringLiteral("/search")).first();
        // Blanks and commas may travel percent-encoded, so the value is decoded fully before it is
        // compared with the plain address.
        QCOMPARE(request.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), address);
        QCOMPARE(request.header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+leitstelle@jf-morlenstedt.de)"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));

        // The address is stored trimmed whatever the answer.
        QVERIFY(waitUntil([&] { return setting(h, "home_address") == address; }));
        QVERIFY(waitUntil([&] { return setting(h, "home_lat") == latitude; }));
        // Handled apart because startsWith() with an empty text is true for any message, so a bar
        // shown by mistake would go unnoticed.
        if (message.isEmpty())
            QVERIFY(!SnackBar::current(view));
        else
            QVERIFY2(snackText(view).startsWith(message), qPrintable(snackText(view)));
        // The label follows the store, so it is polled as well; for the failed searches it must
        // still read 51.1.
        QVERIFY(waitUntil([&] {
            return card->latitudeLabel()->text() == QStringLiteral("Breitengrad (Lat): ") + latitude;
        }));
    }

    // The window closes once the master holds the latitude, while the card
    // still awaits that answer: the longitude arrives all the same and the
    // closed window's freed store is never touched (AddressSanitizer).
    void closingTheWindowDuringTheLookupKeepsThePair() {
        m_server.route(QStringLiteral("/search"),
                       HttpResponse::json(R"([{"lat":"50.9777412","lon":"11.0280305"}])", 200));
        UiHarness h({{"geocoding_url", m_server.baseUrl()},
                     {"home_lat", "51.1"},
                     {"home_lon", "10.4"},
                     {"service_contact", "leitstelle@jf-morlenstedt.de"}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<LocationCard>(view, "location");
        QVERIFY(card);
        // Becomes null when the window is deleted, not merely closed. The wait below relies on
        // this to know that the window and what belongs to it are gone.
        QPointer<QWidget> window = card->window();
        // The signal also comes for other settings, so the latitude is compared each time and the
        // window closes at the first change that shows the new value. Using the window as context
        // object ends the connection when it is deleted, and the null check covers a late call.
        QObject::connect(&h.masterStore(), &IncidentProvider::changed, window, [&] {
            if (window && setting(h, "home_lat") == QStringLiteral("50.9777412"))
                window->close();
        });
        card->addressField()->setText(QStringLiteral("Markt 1, Morlenstedt"));
        card->saveButton()->click();
        QVERIFY(waitUntil([&] { return !window; }, 8000));
        // The longitude started as 10.4, so this value can only come from the answer. Without it
        // the store would hold a new latitude with an old longitude, a place that nobody entered.
        QVERIFY(waitUntil([&] { return setting(h, "home_lon") == QStringLiteral("11.0280305"); }));
        QCOMPARE(setting(h, "home_address"), QStringLiteral("Markt 1, Morlenstedt"));
    }

    // No search without "Kontakt für Kartendienste": the card says so and sends
    // nothing; a wrong contact is refused in the field, a good one stored and used.
    void contactIsRequiredBeforeTheFirstSearch() {
        m_server.route(QStringLiteral("/search"), HttpResponse::json(R"([{"lat":"52.1","lon":"13.1"}])"));
        m_server.clearRequests();
        // This state is shared across the process, and earlier tests have searched for the same
        // address. It is emptied so that the request count here does not depend on which tests ran
        // before.
        GeocodingUsagePolicy::shared().clear();
        UiHarness h({{"geocoding_url", m_server.baseUrl()}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<LocationCard>(view, "location");
        QVERIFY(card);
        TextField* contact = card->contactField();
        QVERIFY(
            contact->noticeText().startsWith(QStringLiteral("Ohne Kontakt sucht Talvorn keine Adressen")));

        card->addressField()->setText(QStringLiteral("Markt 1, Morlenstedt"));
        card->saveButton()->click();
        // The card is also idle before the search starts, so idleness alone could end the wait too
        // early; the snack bar shows that the click has been dealt with.
        QVERIFY(waitUntil([&] { return !card->isLookingUp() && SnackBar::current(view); }, 8000));
        QVERIFY2(snackText(view).contains(QStringLiteral("Kontakt für Kartendienste")),
                 qPrintable(snackText(view)));
        QVERIFY(m_server.requests().isEmpty());

        // A name without a mail address is refused as contact. The notice about the missing
        // contact goes as soon as there is text, while the error appears only when editing is
        // finished.
        contact->setText(QStringLiteral("Jugendfeuerwehr Morlenstedt"));
        QVERIFY(contact->noticeText().isEmpty());
        Q_EMIT contact->lineEdit()->editingFinished();
        QVERIFY(contact->hasError());
        // That nothing was stored cannot be polled for, as it is true from the start. Letting
        // pending work finish first gives a wrong save time to show up.
        QVERIFY(settleWithMaster(card));
        QVERIFY(!h.masterStore().getSettings().contains("service_contact"));

        contact->setText(QStringLiteral(" jugendfeuerwehr@morlenstedt.de "));
        Q_EMIT contact->lineEdit()->editingFinished();
        // Stored without the blanks around it; the User-Agent below carries the same trimmed
        // contact.
        QVERIFY(waitUntil([&] { return setting(h, "service_contact") == "jugendfeuerwehr@morlenstedt.de"; }));
        // The address is still in the field from the refused attempt, so a second click is enough.
        // The count of one also confirms that the first click sent nothing.
        card->saveButton()->click();
        QVERIFY(waitUntil([&] { return m_server.requestsTo(QStringLiteral("/search")).size() == 1; }, 8000));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/search")).first().header("User-Agent"),
                 QByteArray("Talvorn/" TALVORN_VERSION " (+jugendfeuerwehr@morlenstedt.de)"));
    }

    void blankAddressSendsNothing() {
        m_server.clearRequests();
        UiHarness h({{"geocoding_url", m_server.baseUrl()}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<LocationCard>(view, "location");
        // With no coordinates in the settings the labels show a dash, not 0, which would be a real
        // place.
        QCOMPARE(card->latitudeLabel()->text(), QStringLiteral("Breitengrad (Lat): -"));
        QCOMPARE(card->longitudeLabel()->text(), QStringLiteral("Längengrad (Lon): -"));
        card->addressField()->setText(QStringLiteral("   "));
        card->saveButton()->click();
        // Checked directly after the click and not polled: blanks only must not even start a
        // search.
        QVERIFY(!card->isLookingUp());
        QVERIFY(settleWithMaster(card));
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(!h.masterStore().getSettings().contains("home_address"));
    }

    void radarSourceIsChosen() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<LocationCard>(view, "location");
        QComboBox* source = card->radarSourceBox();
        QCOMPARE(source->accessibleName(), QStringLiteral("Regenradar-Quelle"));
        QCOMPARE(source->count(), 2);
        QCOMPARE(source->currentText(), QStringLiteral("RainViewer"));
        source->setFocus();
        // Choosing by keyboard counts as a choice: Down moves from the first of the two entries to
        // the second, and that alone must store "dwd".
        QTest::keyClick(source, Qt::Key_Down);
        QCOMPARE(source->currentText(), QStringLiteral("DWD (Deutschland)"));
        QVERIFY(waitUntil([&] { return setting(h, "radar_source") == QStringLiteral("dwd"); }));
        QCOMPARE(snackText(card), QStringLiteral("Regenradar-Quelle gespeichert."));
        // Switched back elsewhere: the card follows.
        runTask(h.masterStore().saveSetting(QStringLiteral("radar_source"), QStringLiteral("rainviewer")));
        QVERIFY(waitUntil([&] { return source->currentText() == QStringLiteral("RainViewer"); }));
    }

    void serviceAddressesAreCheckedAndReset() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<LocationCard>(view, "location");
        ServiceAddressesSection* advanced = card->advanced();
        // The section is folded at first: its fields exist but stay hidden until the toggle is
        // clicked.
        QVERIFY(!advanced->field(QLatin1StringView("map_tile_url"))->isVisible());
        advanced->toggle()->click();
        TextField* tiles = advanced->field(QLatin1StringView("map_tile_url"));
        QVERIFY(tiles->isVisible());
        QVERIFY(tiles->lineEdit()->placeholderText().contains("basemaps.cartocdn.com"));

        tiles->setText(QStringLiteral("https://tiles.example.org/karte.png"));
        // save() reports a refusal by returning false and leaves the reason at the field. This
        // address is well formed but lacks {z}, {x} and {y}, without which each map tile would
        // have the same address.
        QVERIFY(!advanced->save(QLatin1StringView("map_tile_url")));
        QCOMPARE(tiles->errorText(), QStringLiteral("Die Vorlage braucht die Platzhalter {z}, {x} und {y}."));
        tiles->setText(QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"));
        QVERIFY(advanced->save(QLatin1StringView("map_tile_url")));
        QVERIFY(waitUntil([&] {
            return setting(h, "map_tile_url") == QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png");
        }));

        TextField* geocoding = advanced->field(QLatin1StringView("geocoding_url"));
        // A well-formed URL, but with the file scheme instead of http or https; it must be refused
        // and leave no entry in the settings.
        geocoding->setText(QStringLiteral("file:///etc/passwd"));
        QVERIFY(!advanced->save(QLatin1StringView("geocoding_url")));
        QVERIFY(settleWithMaster(advanced));
        QVERIFY(!h.masterStore().getSettings().contains("geocoding_url"));

        // The tactic monitor's servers stand beside them, with their defaults as hints.
        for (const char* key : {"weather_url", "radar_index_url", "radar_tile_url"})
            QVERIFY2(advanced->field(QLatin1StringView(key))->isVisible(), key);
        TextField* weather = advanced->field(QLatin1StringView("weather_url"));
        QCOMPARE(weather->lineEdit()->placeholderText(), QStringLiteral("https://api.open-meteo.com"));
        // Plain http with a port of its own is accepted, as for a server in the local network, and
        // the blanks around it are cut off before storing.
        weather->setText(QStringLiteral(" http://wetter.uebung.local:8080 "));
        QVERIFY(advanced->save(QLatin1StringView("weather_url")));
        QVERIFY(waitUntil([&] { return setting(h, "weather_url") == "http://wetter.uebung.local:8080"; }));

        // The map server of the DWD radar, and its layer: a name, not an address.
        TextField* wms = advanced->field(QLatin1StringView("radar_wms_url"));
        QCOMPARE(wms->lineEdit()->placeholderText(), QStringLiteral("https://maps.dwd.de/geoserver/dwd/wms"));
        TextField* layer = advanced->field(QLatin1StringView("radar_wms_layer"));
        QCOMPARE(layer->lineEdit()->placeholderText(), QStringLiteral("dwd:Niederschlagsradar"));
        // In the query of a map request, "&" would end the layer name and "TIME=1" would become a
        // parameter of its own, so such characters are refused. The colon in "eigen:Radar" below
        // is allowed, as the default name has one too.
        layer->setText(QStringLiteral("radar&TIME=1"));
        QVERIFY(!advanced->save(QLatin1StringView("radar_wms_layer")));
        QVERIFY(layer->errorText().startsWith(QStringLiteral("Bitte nur Buchstaben")));
        layer->setText(QStringLiteral("eigen:Radar"));
        QVERIFY(advanced->save(QLatin1StringView("radar_wms_layer")));
        QVERIFY(waitUntil([&] { return setting(h, "radar_wms_layer") == QStringLiteral("eigen:Radar"); }));

        // Reset has to empty both the stored value and the field; with the field empty, its
        // placeholder shows the default address again.
        advanced->reset(QLatin1StringView("map_tile_url"));
        QVERIFY(waitUntil([&] { return h.masterStore().getSettings().value("map_tile_url") == QString(); }));
        QVERIFY(tiles->text().isEmpty());
    }
};

QTEST_MAIN(LocationCardTest)
#include "tst_location_card.moc"
