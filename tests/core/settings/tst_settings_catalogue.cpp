// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings_catalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace talvorn;
namespace SC = talvorn::SettingsCatalogue;

// Pins down how stored settings are read, one table row for each combination of settings object
// and reader. Readers return text, flags, numbers, lists or structs, so the test turns each result
// into one string and compares that. Several keys have two readers, for the settings card and for
// the printed side, whose defaults or parsing differ on purpose of the table; rows for both stand
// next to each other. Further tests cover the order of the cards, the list of keys and the pause
// flag of the exercise plan.
class TstSettingsCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every reader with its own default, for unset, stored-empty and odd values.
    void readers_data() {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("expected");

        // Two kinds of nothing: here the keys are absent, in the object below they are stored with
        // an empty text. Defaults apply to the first only.
        const QJsonObject none;
        const QJsonObject empty{{"depesche_org_name", ""},
                                {"depesche_header_title", ""},
                                {"depesche_callback_phone", ""},
                                {"printer_names", ""}};
        // The same key has two defaults: documents get "Jugendfeuerwehr", the card a longer text.
        // Using one reader in place of the other would put the card's wording on paper.
        QTest::newRow("org unset: documents") << none << "orgDocs"
                                              << "Jugendfeuerwehr";
        QTest::newRow("org unset: card") << none << "orgCard"
                                         << "Organisation / Jugendfeuerwehr";
        // A stored empty text is a value and is returned as it stands; falling back to the default
        // would make it impossible to leave the field blank.
        QTest::newRow("org stored empty: documents") << empty << "orgDocs"
                                                     << "";
        QTest::newRow("org stored empty: card") << empty << "orgCard"
                                                << "";
        QTest::newRow("title unset: documents") << none << "titleDocs"
                                                << "Berufsfeuerwehrtag";
        QTest::newRow("title unset: card") << none << "titleCard"
                                           << "Anlass / Event-Titel";
        QTest::newRow("title stored empty") << empty << "titleDocs"
                                            << "";
        QTest::newRow("callback unset: sheet") << none << "callbackSheet"
                                               << "Leitstelle / Kanal 2";
        QTest::newRow("callback unset: card") << none << "callbackCard"
                                              << "Telefonnummer / Rückruf / Funkkanal";
        QTest::newRow("callback stored empty") << empty << "callbackSheet"
                                               << "";
        // A default-constructed QJsonValue is JSON null. It is treated like a missing key, unlike
        // the empty text above.
        QTest::newRow("org null counts as unset")
            << QJsonObject{{"depesche_org_name", QJsonValue()}} << "orgDocs"
            << "Jugendfeuerwehr";

        QTest::newRow("fax unset: sheet") << none << "faxSheet"
                                          << "false";
        QTest::newRow("fax unset: card") << none << "faxCard"
                                         << "false";
        // The two fax readers differ on capitals: "True" switches the sheet on but leaves the card
        // off. Merging them would change one of the two.
        QTest::newRow("fax True: sheet on") << QJsonObject{{"fax_mode", "True"}} << "faxSheet"
                                            << "true";
        QTest::newRow("fax True: card off") << QJsonObject{{"fax_mode", "True"}} << "faxCard"
                                            << "false";
        QTest::newRow("fax false: sheet off") << QJsonObject{{"fax_mode", "false"}} << "faxSheet"
                                              << "false";
        // A JSON boolean counts as on for the card as well, although the text "True" does not.
        QTest::newRow("fax stored as bool") << QJsonObject{{"fax_mode", true}} << "faxCard"
                                            << "true";

        // Split at the commas this gives four pieces: " Wache 1 ", two blanks, "Büro" and an empty
        // one after the last comma. The sheet trims them and drops the two that end up empty. The
        // card keeps all four untouched, which is why its expected text ends with a bar.
        const QJsonObject printers{{"printer_names", " Wache 1 ,  ,Büro,"}};
        QTest::newRow("printers: sheet trims and drops empty") << printers << "printersSheet"
                                                               << "Wache 1|Büro";
        QTest::newRow("printers: card keeps pieces") << printers << "printersCard"
                                                     << " Wache 1 |  |Büro|";
        QTest::newRow("printers empty: card has none") << empty << "printersCard"
                                                       << "";
        QTest::newRow("printers unset: sheet has none") << none << "printersSheet"
                                                        << "";

        QTest::newRow("port unset") << none << "port"
                                    << "COM4";
        // -1 stands for no usable rate, both when nothing is stored and when the text is not a
        // number, as in the next row.
        QTest::newRow("baud unset") << none << "baud"
                                    << "-1";
        QTest::newRow("baud abc") << QJsonObject{{"com_baud_rate", "abc"}} << "baud"
                                  << "-1";
        QTest::newRow("baud 38400") << QJsonObject{{"com_baud_rate", "38400"}} << "baud"
                                    << "38400";
        // The rate may be stored as text or as a JSON number; both give the same result.
        QTest::newRow("baud stored as number") << QJsonObject{{"com_baud_rate", 9600}} << "baud"
                                               << "9600";

        // Only the exact lower-case text counts, so "TRUE" in the next row reads as not connected.
        QTest::newRow("cul connected exactly true") << QJsonObject{{"cul_connected_state", "true"}} << "cul"
                                                    << "true";
        QTest::newRow("cul connected TRUE is not") << QJsonObject{{"cul_connected_state", "TRUE"}} << "cul"
                                                   << "false";
        QTest::newRow("firmware unset") << none << "firmware"
                                        << "Nicht verbunden";
        QTest::newRow("firmware null") << QJsonObject{{"cul_firmware_string", QJsonValue()}} << "firmware"
                                       << "Nicht verbunden";

        QTest::newRow("lat unset shows dash") << none << "latDisplay"
                                              << "-";
        // The display keeps the stored digits. Passing them through a number and QString::number
        // would shorten this one to 52.52.
        QTest::newRow("lat shown as stored") << QJsonObject{{"home_lat", "52.5200066"}} << "latDisplay"
                                             << "52.5200066";
        // Both coordinates must be present and readable. Otherwise the whole pair is replaced by
        // 51.16,10.45, as the next two rows show, so a stored latitude is never combined with a
        // default longitude.
        QTest::newRow("home both set") << QJsonObject{{"home_lat", "52.52"}, {"home_lon", "13.405"}} << "home"
                                       << "52.52,13.405";
        QTest::newRow("home one missing") << QJsonObject{{"home_lat", "52.52"}} << "home"
                                          << "51.16,10.45";
        QTest::newRow("home not a number") << QJsonObject{{"home_lat", "x"}, {"home_lon", "13.4"}} << "home"
                                           << "51.16,10.45";

        QTest::newRow("contact unset") << none << "contact"
                                       << "";
        QTest::newRow("contact trimmed")
            << QJsonObject{{"service_contact", " wehr@morlenstedt.de "}} << "contact"
            << "wehr@morlenstedt.de";

        QTest::newRow("theme unset") << none << "theme"
                                     << "dark";
        // Only the exact text "light" gives the light theme; a capital letter or an unknown name
        // falls back to dark.
        QTest::newRow("theme light") << QJsonObject{{"theme_mode", "light"}} << "theme"
                                     << "light";
        QTest::newRow("theme Light") << QJsonObject{{"theme_mode", "Light"}} << "theme"
                                     << "dark";
        QTest::newRow("theme blue") << QJsonObject{{"theme_mode", "blue"}} << "theme"
                                    << "dark";

        // Status 3, status 4, radio contact; "-" is not watched.
        QTest::newRow("expected unset") << none << "expected"
                                        << "2 10 -";
        // All three differ from the defaults 2, 10 and none, so a reader that mixed up two keys
        // would be noticed.
        QTest::newRow("expected set") << QJsonObject{{"expected_status3_minutes", "3"},
                                                     {"expected_status4_minutes", "15"},
                                                     {"expected_radio_contact_minutes", "20"}}
                                      << "expected"
                                      << "3 15 20";
        // Zero switches a time off, which is not the same as leaving it unset: status 3 turns from
        // 2 into "-", while the untouched status 4 keeps its 10. Radio contact is off in either
        // case.
        QTest::newRow("expected 0 is off")
            << QJsonObject{{"expected_status3_minutes", "0"}, {"expected_radio_contact_minutes", "0"}}
            << "expected"
            << "- 10 -";
        // The two bad values end differently. "bald" is no number, so the default 2 applies;
        // "9999" is one, so it is cut to the upper limit of 240 and does not return to the default
        // 10.
        QTest::newRow("expected unreadable, too long")
            << QJsonObject{{"expected_status3_minutes", "bald"}, {"expected_status4_minutes", "9999"}}
            << "expected"
            << "2 240 -";
    }

    // Picks the reader by the name in the row and brings its result into text form: flags become
    // "true" or "false", lists are joined with a bar, and missing times become "-". A new reader
    // needs a branch here as well as its rows; a name without a branch fails the test instead of
    // comparing an empty text.
    void readers() {
        QFETCH(QJsonObject, settings);
        QFETCH(QString, reader);
        QFETCH(QString, expected);
        auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        QString actual;
        if (reader == "orgDocs")
            actual = SC::orgNameForDocuments(settings);
        else if (reader == "orgCard")
            actual = SC::orgNameForCard(settings);
        else if (reader == "titleDocs")
            actual = SC::headerTitleForDocuments(settings);
        else if (reader == "titleCard")
            actual = SC::headerTitleForCard(settings);
        else if (reader == "callbackSheet")
            actual = SC::callbackForSheet(settings);
        else if (reader == "callbackCard")
            actual = SC::callbackForCard(settings);
        else if (reader == "faxSheet")
            actual = flag(SC::faxModeForSheet(settings));
        else if (reader == "faxCard")
            actual = flag(SC::faxModeForCard(settings));
        else if (reader == "printersSheet")
            actual = SC::printerNamesForSheet(settings).join('|');
        else if (reader == "printersCard")
            actual = SC::printerNamesForCard(settings).join('|');
        else if (reader == "port")
            actual = SC::comPort(settings);
        else if (reader == "baud")
            actual = QString::number(SC::comBaudRate(settings));
        else if (reader == "cul")
            actual = flag(SC::culConnected(settings));
        else if (reader == "firmware")
            actual = SC::culFirmware(settings);
        else if (reader == "latDisplay")
            actual = SC::homeLatitudeDisplay(settings);
        else if (reader == "home") {
            // QString::number writes six significant digits by default, enough for the coordinates
            // in these rows; a row with more digits would be compared in rounded form.
            const auto home = SC::tacticMonitorHome(settings);
            actual = QString::number(home.latitude) + ',' + QString::number(home.longitude);
        } else if (reader == "contact")
            actual = SC::serviceContact(settings);
        else if (reader == "theme")
            actual = SC::themeModeName(SC::storedText(settings, SC::kThemeMode));
        else if (reader == "expected") {
            const auto t = SC::expectedTimes(settings);
            // An empty optional means the time is not watched. Writing it as "-" keeps it apart
            // from a real number, including 0.
            auto m = [](std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("-"); };
            actual = m(t.status3AfterAlarm) + ' ' + m(t.status4AfterStatus3) + ' ' + m(t.radioContact);
        } else
            QFAIL("unknown reader");
        QCOMPARE(actual, expected);
    }

    // The stored order is JSON text inside a string value, not a JSON array. Known ids come first
    // in their stored order, then those not mentioned follow in default order, so each result
    // lists all eleven cards. A new card has to be added to each expected text here.
    void cardOrder_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unset") << QJsonValue()
                               << "about,location,master_data,radio,loops,alarm,pronunciation,appearance,"
                                  "hall_display,exercise_day,backup";
        // "unknown" is dropped, which leaves loops and about at the front; the other nine follow
        // in default order.
        QTest::newRow("unknown dropped, missing appended")
            << QJsonValue(R"(["loops","unknown","about"])")
            << "loops,about,location,master_data,radio,alarm,pronunciation,appearance,hall_display,exercise_"
               "day,backup";
        // Both names are known ids, but a plain comma list does not parse as JSON, so nothing of
        // it is used.
        QTest::newRow("not JSON") << QJsonValue("loops,about")
                                  << "about,location,master_data,radio,loops,alarm,pronunciation,appearance,"
                                     "hall_display,exercise_day,backup";
        QTest::newRow("not an array") << QJsonValue(R"({"a":1})")
                                      << "about,location,master_data,radio,loops,alarm,pronunciation,"
                                         "appearance,hall_display,exercise_day,backup";
        // One element that is not text discards the whole array: alarm does not move to the front,
        // and the default order applies.
        QTest::newRow("array with a number") << QJsonValue(R"(["alarm",3])")
                                             << "about,location,master_data,radio,loops,alarm,pronunciation,"
                                                "appearance,hall_display,exercise_day,backup";
        // The second alarm is skipped. Alarm and radio lead, and the remaining nine are appended,
        // so no card shows up twice.
        QTest::newRow("repeated id once") << QJsonValue(R"(["alarm","alarm","radio"])")
                                          << "alarm,radio,about,location,master_data,loops,pronunciation,"
                                             "appearance,hall_display,exercise_day,backup";
    }

    void cardOrder() {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, expected);
        QJsonObject settings;
        // In the first row null stands for unset, so the key is left out altogether and the reader
        // meets a missing key.
        if (!stored.isNull())
            settings.insert(SC::kSettingsCardOrder, stored);
        QCOMPARE(SC::cardOrder(settings).join(','), expected);
    }

    void everyKeyListedOnce() {
        // The number is fixed on purpose of noticing changes: whoever adds or removes a key must
        // adjust it here too.
        QCOMPARE(SC::allKeys().size(), 36);
        QStringList keys = SC::allKeys();
        // removeDuplicates() returns how many entries it removed, so 0 means that every key was
        // unique. It changes the list, hence the local copy.
        QCOMPARE(keys.removeDuplicates(), 0);
    }

    // The plan is paused only by the exact text "true". An empty settings object and the
    // capitalised "True" both leave it running, so whatever stores this flag has to write it in
    // lower case.
    void exercisePlanHold() {
        QVERIFY(!SC::exercisePlanPaused({}));
        QVERIFY(SC::exercisePlanPaused({{"exercise_plan_paused", "true"}}));
        QVERIFY(!SC::exercisePlanPaused({{"exercise_plan_paused", "True"}}));
    }
};

QTEST_GUILESS_MAIN(TstSettingsCatalogue)
#include "tst_settings_catalogue.moc"
