// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/json_writer.h"
#include "core/model/alarm_loop.h"
#include "core/model/date_time.h"
#include "core/model/enums.h"
#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/record_error.h"
#include "core/model/timeline_entry.h"
#include "core/model/unit.h"
#include "core/model/unit_strength.h"
#include "core/platform/local_time_zone.h"
#include "support/german_time_zone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <ctime>
#include <optional>

using namespace talvorn;

namespace {

// Parses a fixture and aborts the whole run if it is no JSON object. A typing error in a test
// would otherwise pass as an empty map, which some records accept and fill with defaults.
QJsonObject obj(const char* json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad fixture: %s", json);
    return doc.object();
}

// The zone of the process decides which instant this is. The values are therefore only right after
// initTestCase() has set German time; data functions run after it as well.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Works for each record that has a writeJson(), and gives the exact bytes. Tests of key order need
// these, because a parsed QJsonObject no longer knows the order.
template <typename R> QByteArray written(const R& record) {
    JsonWriter w;
    record.writeJson(w);
    return w.take();
}

// The keys of the top-level object of a JSON text, in the order written.
QStringList topLevelKeys(const QByteArray& json) {
    QStringList keys;
    // Counts open objects and arrays together. Depth 1 is the inside of the outermost object, so
    // keys of nested units or timeline entries are left out.
    int depth = 0;
    bool inString = false;
    QString current;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the string. The callsign of sampleUnit() contains one; without this step the scan
            // would take text for structure from there on.
            if (c == '\\') {
                current += QLatin1Char(json[++i]);
                continue;
            }
            if (c == '"') {
                inString = false;
                // A string is a key if a colon follows directly. In {"id":"a"} that holds for id
                // but not for a, which is followed by a brace. The check relies on the writer
                // putting no space before the colon.
                if (depth == 1 && i + 1 < json.size() && json[i + 1] == ':')
                    keys << current;
                continue;
            }
            current += QLatin1Char(c);
            continue;
        }
        if (c == '"') {
            inString = true;
            // A new string starts empty, whether it turns out to be a key or a value.
            current.clear();
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return keys;
}

// Filled with values that are easy to damage: quotes, a backslash, a line break, a tab and a
// control character in the texts, 7 ms that need leading zeros, and a negative longitude. The
// alarm time stays unset, so an absent optional is covered too.
Unit sampleUnit() {
    Unit u;
    u.id = QStringLiteral("0b6f1c4e-2f64-4c1b-9f0e-2a7d7c1e5a01");
    u.callsign = QStringLiteral("HLF 1 \"Florian\"\\Nord");
    u.vehicleType = QStringLiteral("HLF 20");
    u.currentStatus = FmsStatus::Status4OnScene;
    u.statusTimestamp = local(2025, 3, 8, 9, 5, 0, 7);
    u.strength = {9, 3, 4};
    u.assignedIncidentId = QStringLiteral("inc-1");
    u.latitude = 53.5511;
    u.longitude = -9.99;
    u.pagerLoop = QStringLiteral("Schleife\n12\t\x01");
    return u;
}

// Contains a sample unit and a timeline entry, so the nested records go through each conversion as
// well. The keyword has umlauts and an emoji, which takes two UTF-16 units. Weather condition and
// position stay unset.
Incident sampleIncident() {
    Incident i;
    i.id = QStringLiteral("inc-1");
    i.incidentNumber = QStringLiteral("2025-0007");
    i.keyword = QStringLiteral("B2 Küchenbrand 🔥");
    i.address = QStringLiteral("Hauptstraße 1");
    i.priority = IncidentPriority::High;
    i.reporter = QStringLiteral("Frau Müller");
    i.remarks = QString();
    i.status = IncidentStatus::Active;
    i.radioChannelId = QStringLiteral("ch-1");
    i.timeline = {TimelineEntry{QStringLiteral("1741421100000"), QStringLiteral("inc-1"),
                                local(2025, 3, 8, 9, 5, 0),
                                QStringLiteral("Einsatz übernommen / gestartet.")}};
    i.assignedUnits = {sampleUnit()};
    i.weatherTemp = 12.5;
    i.weatherWindSpeed = 3;
    i.weatherWindDir = QStringLiteral("NW");
    return i;
}

} // namespace

// Checks the records in both directions, from and to their map and JSON forms, and the date-time
// texts they are stored with. All local times in it assume the German zone that is set once for
// the whole run.
class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A zone away from UTC, so offsets and "Z" really have to be converted.
        m_zone.emplace();
        // A failure here stops the run before the first test. Without the German zone many of the
        // expected times below would be wrong, each with a misleading message.
        QVERIFY2(test::GermanTimeZone::inEffect(), "local time is not German time");
    }
    void cleanupTestCase() { m_zone.reset(); }

    // The index counts from 0 and is what fmsStatusFromIndex() takes, while the row names are the
    // status numbers from 1 to 6.
    void enumTables_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        // The colour as alpha, red, green and blue, one byte each; FF in front means opaque.
        QTest::addColumn<uint>("argb");
        QTest::newRow("1") << 0 << "status1ReadyRadio"
                           << "Frei unter Funk" << 0xFF2ECC71u;
        QTest::newRow("2") << 1 << "status2ReadyStation"
                           << "Frei auf Wache" << 0xFF27AE60u;
        QTest::newRow("3") << 2 << "status3Assigned"
                           << "Einsatz übernommen" << 0xFFF1C40Fu;
        QTest::newRow("4") << 3 << "status4OnScene"
                           << "Einsatzort an" << 0xFFE74C3Cu;
        QTest::newRow("5") << 4 << "status5RequestSpeak"
                           << "Sprechfunk" << 0xFF3498DBu;
        QTest::newRow("6") << 5 << "status6OutOfService"
                           << "Außer Dienst" << 0xFF7F8C8Du;
    }
    void enumTables() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(uint, argb);
        const auto s = fmsStatusFromIndex(index);
        QVERIFY(s);
        // The namespace is written out because the local variables name and label hide the
        // functions of the same names.
        QCOMPARE(talvorn::name(*s), name);
        QCOMPARE(talvorn::label(*s), label);
        QCOMPARE(color(*s).rgba(), argb);
        QCOMPARE(statusNumber(*s), index + 1);
        // The text form puts the type name in front, as in FmsStatus.status4OnScene. Reading by
        // name, in the next line, takes the bare name.
        QCOMPARE(textForm(*s), QStringLiteral("FmsStatus.") + name);
        QCOMPARE(fmsStatusFromName(name), s);
    }

    void otherEnums() {
        QCOMPARE(textForm(IncidentPriority::High), QStringLiteral("IncidentPriority.high"));
        QCOMPARE(textForm(IncidentStatus::Active), QStringLiteral("IncidentStatus.active"));
        QCOMPARE(label(IncidentPriority::Low), QStringLiteral("Niedrig"));
        QCOMPARE(label(IncidentPriority::Medium), QStringLiteral("Mittel"));
        QCOMPARE(label(IncidentPriority::High), QStringLiteral("Hoch"));
        QCOMPARE(label(IncidentStatus::Dispatched), QStringLiteral("In Vorbereitung"));
        QCOMPARE(label(IncidentStatus::Active), QStringLiteral("Aktiv"));
        QCOMPARE(label(IncidentStatus::Closed), QStringLiteral("Beendet"));
        // The first values outside the range of 0 to 5 on either side give no status.
        QVERIFY(!fmsStatusFromIndex(-1));
        QVERIFY(!fmsStatusFromIndex(6));
        // Only the FMS names are matched loosely.
        QVERIFY(!priorityFromName(QStringLiteral("High")));
        // For an FMS status the space in front would be ignored; here it makes the name unknown.
        QVERIFY(!incidentStatusFromName(QStringLiteral(" active")));
    }

    // ---- map form, both ways ----------------------------------------------

    void roundTrips() {
        const Unit u = sampleUnit();
        // The second argument is the time used when the map has no readable one. It is invalid
        // here, so a status time lost on the way would not go unnoticed.
        QCOMPARE(Unit::fromMap(u.toMap(), {}), u);
        Unit bare;
        // The last millisecond of a year: rounding or a shift by the zone would change even the
        // year.
        bare.statusTimestamp = local(2024, 12, 31, 23, 59, 59, 999);
        QCOMPARE(Unit::fromMap(bare.toMap(), {}), bare);

        const Incident i = sampleIncident();
        QCOMPARE(Incident::fromMap(i.toMap(), {}), i);
        // The same incident with its optional fields and lists emptied, to show that absent values
        // come back as absent and not as zeros or empty texts.
        Incident plain = i;
        plain.radioChannelId.reset();
        plain.weatherTemp.reset();
        plain.weatherWindSpeed.reset();
        plain.weatherWindDir.reset();
        plain.timeline.clear();
        plain.assignedUnits.clear();
        QCOMPARE(Incident::fromMap(plain.toMap(), {}), plain);

        const RadioChannel c{QStringLiteral("ch"), QStringLiteral("Kanal 1"), std::nullopt};
        QCOMPARE(RadioChannel::fromMap(c.toMap()), c);
        // One target id contains a comma. A list that was stored as plain comma text would come
        // back with three ids instead of two.
        const AlarmLoop l{QStringLiteral("l"),
                          QStringLiteral("Zug 1"),
                          QStringLiteral("nachts"),
                          {QStringLiteral("a"), QStringLiteral("b,c")}};
        QCOMPARE(AlarmLoop::fromMap(l.toMap()), l);
        const TimelineEntry e = i.timeline.first();
        QCOMPARE(TimelineEntry::fromMap(e.toMap()), e);
    }

    // The ordered writer and toMap must describe the same value, and the writer
    // keeps the documented key order that QJsonObject cannot.
    void writerMatchesMapAndKeepsKeyOrder() {
        const Incident i = sampleIncident();
        const Unit u = sampleUnit();
        const RadioChannel c{QStringLiteral("ch"), QStringLiteral("K\"1"), QStringLiteral("inc-1")};
        const AlarmLoop l{QStringLiteral("l"), QStringLiteral("Zug"), QString(), {QStringLiteral("a")}};

        // Parsing the written text drops the key order, so these lines compare the values alone.
        // The order is checked separately below.
        QCOMPARE(QJsonDocument::fromJson(written(i)).object(), i.toMap());
        QCOMPARE(QJsonDocument::fromJson(written(u)).object(), u.toMap());
        QCOMPARE(QJsonDocument::fromJson(written(c)).object(), c.toMap());
        QCOMPARE(QJsonDocument::fromJson(written(l)).object(), l.toMap());
        QCOMPARE(QJsonDocument::fromJson(written(i.timeline.first())).object(), i.timeline.first().toMap());

        // The sample has no weather condition and no position, yet their keys are expected: the
        // set of keys does not depend on which values are present.
        QCOMPARE(
            topLevelKeys(written(i)),
            QStringList({"id", "incidentNumber", "keyword", "address", "priority", "reporter", "remarks",
                         "status", "radioChannelId", "timeline", "assignedUnits", "weatherTemp",
                         "weatherWindSpeed", "weatherWindDir", "weatherCondition", "latitude", "longitude"}));
        QCOMPARE(topLevelKeys(written(u)),
                 QStringList({"id", "callsign", "vehicleType", "currentStatus", "statusTimestamp", "strength",
                              "assignedIncidentId", "latitude", "longitude", "pagerLoop", "alarmedAt"}));
        // The strength is also written on its own here, since its keys inside a unit are nested
        // and topLevelKeys() skips them.
        QCOMPARE(topLevelKeys(written(u.strength)), QStringList({"total", "youth", "agt"}));
        QCOMPARE(topLevelKeys(written(c)), QStringList({"id", "name", "assignedIncidentId"}));
        QCOMPARE(topLevelKeys(written(l)), QStringList({"id", "name", "remarks", "targetUnitIds"}));
        QCOMPARE(topLevelKeys(written(i.timeline.first())),
                 QStringList({"id", "incidentId", "timestamp", "message"}));

        // Absent optionals are written as null, not left out.
        Unit bare;
        bare.statusTimestamp = local(2025, 1, 1, 0, 0, 0);
        const QByteArray bareJson = written(bare);
        QVERIFY2(bareJson.contains("\"assignedIncidentId\":null,\"latitude\":null,\"longitude\":null,"
                                   "\"pagerLoop\":null,\"alarmedAt\":null}"),
                 bareJson.constData());
        // Midnight is written in full, with seconds and three digits of milliseconds and without a
        // zone.
        QVERIFY(bareJson.contains("\"statusTimestamp\":\"2025-01-01T00:00:00.000\""));
    }

    void writerNumbersAndEscapes() {
        JsonWriter w;
        w.beginArray();
        w.value(3.0);
        w.value(0.1);
        // A small number that is usually written with an exponent; it has to read back as exactly
        // the same double.
        w.value(-2.5e-7);
        // JSON has no way to write infinity. The writer puts null, so the text stays valid.
        w.value(std::numeric_limits<double>::infinity());
        // The letters between the escapes are there for a reason: a hex escape runs on as long as
        // hex digits follow, and i and j are none. The text covers the characters with a short
        // escape, two control characters without one, a slash and characters beyond ASCII.
        w.value(QStringLiteral("a\"b\\c\nd\re\tf\bg\fh\x01i\x1fj/ü😀"));
        w.null();
        w.value(std::optional<double>{});
        w.endArray();
        const QByteArray out = w.take();
        // A whole number is written without a decimal part: 3.0 becomes 3.
        QVERIFY2(out.startsWith("[3,"), out.constData());
        // Control characters without a short escape need the four-digit form, as JSON does not
        // allow them bare inside a string.
        QVERIFY(out.contains("\\u0001") && out.contains("\\u001f"));
        const QJsonArray back = QJsonDocument::fromJson(out).array();
        // One element for each value, including those written as null; a dropped one would move
        // all that follow.
        QCOMPARE(back.size(), 7);
        QCOMPARE(back[1].toDouble(), 0.1);
        QCOMPARE(back[2].toDouble(), -2.5e-7);
        QVERIFY(back[3].isNull());
        QCOMPARE(back[4].toString(), QStringLiteral("a\"b\\c\nd\re\tf\bg\fh\x01i\x1fj/ü😀"));
        QVERIFY(back[5].isNull() && back[6].isNull());

        // A lone surrogate cannot be encoded: it becomes U+FFFD, as toUtf8() does.
        JsonWriter lone;
        // The literal is in two pieces because b is a hex digit: in one piece it would become part
        // of the escape before it. The same holds for the expected bytes below, where EF BF BD is
        // U+FFFD in UTF-8.
        lone.value(QStringView(u"a\xD800"
                               u"b"));
        QCOMPARE(lone.take(), QByteArray("\"a\xEF\xBF\xBD"
                                         "b\""));
    }

    void unitFromMap_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<QString>("vehicleType");
        QTest::addColumn<int>("status");
        // True where the map gives no usable time, so that the unit must carry the time of reading
        // instead.
        QTest::addColumn<bool>("timestampIsNow");
        QTest::addColumn<QList<int>>("strength"); // total, youth, agt
        QTest::addColumn<QString>("assigned");    // "" = none
        // A QVariant, because a plain double could not say that there is no latitude; 0 is a valid
        // one.
        QTest::addColumn<QVariant>("latitude");   // invalid = none

        const QList<int> zero{0, 0, 0};
        // A unit can be read from nothing at all. The defaults are status 2, which has index 1, a
        // placeholder callsign and vehicle type, and a strength of zero.
        QTest::newRow("empty map") << QByteArray("{}") << ""
                                   << "Unbekannt"
                                   << "KFZ" << 1 << true << zero << "" << QVariant();
        // Spaces around the name and its case are ignored, so this is status 4 with index 3.
        QTest::newRow("status in capitals with spaces")
            << QByteArray(
                   R"({"currentStatus":"  STATUS4ONSCENE ","statusTimestamp":"2025-03-08T09:05:00.000"})")
            << ""
            << "Unbekannt"
            << "KFZ" << 3 << false << zero << "" << QVariant();
        QTest::newRow("status naming no value") << QByteArray(R"({"currentStatus":"status7"})") << ""
                                                << "Unbekannt"
                                                << "KFZ" << 1 << true << zero << "" << QVariant();
        // A status of the wrong kind falls back to the default just like an unknown name, whereas
        // a callsign of the wrong kind is an error in recordsRejectWrongKinds().
        QTest::newRow("status not a text") << QByteArray(R"({"currentStatus":3})") << ""
                                           << "Unbekannt"
                                           << "KFZ" << 1 << true << zero << "" << QVariant();
        QTest::newRow("timestamp no date") << QByteArray(R"({"statusTimestamp":"gestern"})") << ""
                                           << "Unbekannt"
                                           << "KFZ" << 1 << true << zero << "" << QVariant();
        QTest::newRow("timestamp not a text") << QByteArray(R"({"statusTimestamp":12})") << ""
                                              << "Unbekannt"
                                              << "KFZ" << 1 << true << zero << "" << QVariant();
        // The two forms are not mixed: as soon as the nested map is there, the columns beside it
        // are not used, and the result is 9, 2, 4.
        QTest::newRow("nested strength wins over row columns")
            << QByteArray(R"({"strength":{"total":9,"youth":2,"agt":4},"strength_total":1,"strength_agt":1})")
            << ""
            << "Unbekannt"
            << "KFZ" << 1 << true << QList<int>{9, 2, 4} << "" << QVariant();
        // The flat form of a database row. A null column counts as 0, so the result is 6, 5, 0.
        QTest::newRow("row columns") << QByteArray(
                                            R"({"strength_total":6,"strength_youth":5,"strength_agt":null})")
                                     << ""
                                     << "Unbekannt"
                                     << "KFZ" << 1 << true << QList<int>{6, 5, 0} << "" << QVariant();
        // The text "9" is neither read as a number nor refused; the total of 2 comes from the
        // column.
        QTest::newRow("strength not a map falls back to columns")
            << QByteArray(R"({"strength":"9","strength_total":2})") << ""
            << "Unbekannt"
            << "KFZ" << 1 << true << QList<int>{2, 0, 0} << "" << QVariant();
        // The latitude is a whole number in the JSON and must still arrive as the double 53.0. The
        // time has no milliseconds, which is accepted as well.
        QTest::newRow("full row form")
            << QByteArray(
                   R"({"id":"u1","callsign":"LF 2","vehicleType":"LF","currentStatus":"status1ReadyRadio",)"
                   R"("statusTimestamp":"2025-03-08T09:05:00","assignedIncidentId":"i","latitude":53,)"
                   R"("longitude":10.5,"pagerLoop":"7"})")
            << "u1"
            << "LF 2"
            << "LF" << 0 << false << zero << "i" << QVariant(53.0);
        // An explicit null gives the same defaults as a missing key, also for fields that refuse
        // other wrong kinds.
        QTest::newRow("nulls are absent")
            << QByteArray(R"({"id":null,"callsign":null,"assignedIncidentId":null,"latitude":null})") << ""
            << "Unbekannt"
            << "KFZ" << 1 << true << zero << "" << QVariant();
    }
    void unitFromMap() {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, callsign);
        QFETCH(QString, vehicleType);
        QFETCH(int, status);
        QFETCH(bool, timestampIsNow);
        QFETCH(QList<int>, strength);
        QFETCH(QString, assigned);
        QFETCH(QVariant, latitude);

        // A fixed time unlike any in the rows, so a fallback can be told from a time that was
        // really read.
        const QDateTime readAt = local(2026, 1, 2, 3, 4, 5);
        const Unit u = Unit::fromMap(QJsonDocument::fromJson(json).object(), readAt);
        QCOMPARE(u.id, id);
        QCOMPARE(u.callsign, callsign);
        QCOMPARE(u.vehicleType, vehicleType);
        QCOMPARE(index(u.currentStatus), status);
        if (timestampIsNow)
            QCOMPARE(u.statusTimestamp, readAt);
        else
            QCOMPARE(u.statusTimestamp, local(2025, 3, 8, 9, 5, 0));
        QCOMPARE(QList<int>({u.strength.total, u.strength.youth, u.strength.agt}), strength);
        // Absent and empty are the same in this column, as an empty text stands for no incident.
        QCOMPARE(u.assignedIncidentId.value_or(QString()), assigned);
        QCOMPARE(u.latitude.has_value(), latitude.isValid());
        if (latitude.isValid())
            QCOMPARE(*u.latitude, latitude.toDouble());
        // Two fields without a column of their own; they are checked only for the row where they
        // must be absent.
        if (QTest::currentDataTag() == QLatin1String("empty map")) {
            QVERIFY(!u.longitude && !u.pagerLoop);
        }
    }

    // In each row one thing is wrong, and the message of the error has to name its key. That keeps
    // a row from passing because of some other fault in its fixture.
    void recordsRejectWrongKinds_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("unit callsign number") << "unit" << QByteArray(R"({"callsign":5})") << "callsign";
        QTest::newRow("unit latitude text") << "unit" << QByteArray(R"({"latitude":"53.1"})") << "latitude";
        // Strengths are whole numbers; 2.5 is refused and not rounded.
        QTest::newRow("unit strength column real")
            << "unit" << QByteArray(R"({"strength_total":2.5})") << "strength_total";
        QTest::newRow("unit nested strength text")
            << "unit" << QByteArray(R"({"strength":{"agt":"4"}})") << "agt";
        QTest::newRow("unit pager loop flag") << "unit" << QByteArray(R"({"pagerLoop":true})") << "pagerLoop";
        // The inside of an object without its braces and without remarks. The first row closes it
        // as it is, so the missing key is the only fault; the later rows add remarks and then
        // their own error.
        const QByteArray incidentBase =
            R"("id":"i","incidentNumber":"1","keyword":"k","address":"a","priority":"low","reporter":"r","status":"active")";
        QTest::newRow("incident without remarks") << "incident"
                                                  << "{" + incidentBase + "}"
                                                  << "remarks";
        QTest::newRow("incident keyword number")
            << "incident"
            << QByteArray(R"({"id":"i","incidentNumber":"1","keyword":3,"address":"a","priority":"low",)"
                          R"("reporter":"r","remarks":"","status":"active"})")
            << "keyword";
        // A missing priority is an error, while an unknown one is read as medium in
        // incidentFromMap().
        QTest::newRow("incident without priority")
            << "incident"
            << QByteArray(R"({"id":"i","incidentNumber":"1","keyword":"k","address":"a",)"
                          R"("reporter":"r","remarks":"","status":"active"})")
            << "priority";
        QTest::newRow("incident weather text")
            << "incident"
            << "{" + incidentBase + R"(,"remarks":"","weatherTemp":"warm"})"
            << "weatherTemp";
        // An element that is no map has no key of its own, so the error names the list.
        QTest::newRow("incident timeline element not a map")
            << "incident"
            << "{" + incidentBase + R"(,"remarks":"","timeline":[1]})"
            << "timeline";
        // The fault lies one level deeper here, and the error names the key inside the entry.
        QTest::newRow("incident timeline entry bad date")
            << "incident"
            << "{" + incidentBase +
                   R"(,"remarks":"","timeline":[{"id":"1","incidentId":"i","timestamp":"x","message":"m"}]})"
            << "timestamp";
        QTest::newRow("channel without name") << "channel" << QByteArray(R"({"id":"c"})") << "name";
        QTest::newRow("channel id number") << "channel" << QByteArray(R"({"id":1,"name":"n"})") << "id";
        QTest::newRow("entry without message")
            << "entry" << QByteArray(R"({"id":"1","incidentId":"i","timestamp":"2025-03-08T09:05:00"})")
            << "message";
        // Unlike the status time of a unit, the time of an entry has no fallback: an unreadable
        // one refuses the record.
        QTest::newRow("entry date unparsable")
            << "entry" << QByteArray(R"({"id":"1","incidentId":"i","timestamp":"08.03.2025","message":"m"})")
            << "timestamp";
        QTest::newRow("loop name number") << "loop" << QByteArray(R"({"name":1})") << "name";
        // Whole numbers beyond the range of the field are refused, not cut.
        QTest::newRow("unit strength above int")
            << "unit" << QByteArray(R"({"strength":{"agt":2147486492}})") << "agt";
        // Cut to 32 bits this would become 624809056, a positive number that nothing later could
        // recognise as wrong.
        QTest::newRow("unit strength far above int")
            << "unit" << QByteArray(R"({"strength":{"total":9214743648}})") << "total";
        // One below the smallest int, which is -2147483648. Cut to 32 bits it would turn into the
        // largest positive one.
        QTest::newRow("unit strength below int")
            << "unit" << QByteArray(R"({"strength":{"youth":-2147483649}})") << "youth";
        // Too large for any integer type. Converting such a double is undefined in C++, so the
        // range has to be checked before the conversion.
        QTest::newRow("unit strength column above int")
            << "unit" << QByteArray(R"({"strength_total":1e300})") << "strength_total";
        // A time whose local year leaves 1...9999 could not be written back. Two
        // hours east: year 0 in German local time both by the zone's history
        // (+0:53 then) and by Windows' rules (+1:00 for every year).
        QTest::newRow("entry timestamp in the year 0 here")
            << "entry"
            << QByteArray(
                   R"({"id":"1","incidentId":"i","timestamp":"0001-01-01T00:00:00+02:00","message":"m"})")
            << "timestamp";
    }
    void recordsRejectWrongKinds() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        const QJsonObject map = QJsonDocument::fromJson(json).object();
        // Broken JSON in a row would give an empty map. That could raise an error as well, but for
        // the wrong reason.
        QVERIFY2(!map.isEmpty(), json.constData());
        try {
            if (record == QLatin1String("unit"))
                Unit::fromMap(map, {});
            else if (record == QLatin1String("incident"))
                Incident::fromMap(map, {});
            else if (record == QLatin1String("channel"))
                RadioChannel::fromMap(map);
            else if (record == QLatin1String("entry"))
                TimelineEntry::fromMap(map);
            else
                AlarmLoop::fromMap(map);
            // Reached only if no record raised an error; the test then fails and returns from
            // here.
            QFAIL("no error raised");
        } catch (const RecordFormatError& e) {
            // Only a RecordFormatError is caught. An exception of another type is not accepted as
            // a refusal.
            QVERIFY2(QString::fromUtf8(e.what()).contains(key), e.what());
        }
    }

    void incidentFromMap() {
        // Priority and status have the right kind but unknown values. These fall back to medium
        // and dispatched instead of refusing the incident.
        const QJsonObject base = obj(
            R"({"id":"i","incidentNumber":"1","keyword":"k","address":"a","priority":"urgent","reporter":"r",)"
            R"("remarks":"","status":"finished","weatherTemp":7,"weatherWindDir":null})");
        const Incident i = Incident::fromMap(base, {});
        QCOMPARE(i.priority, IncidentPriority::Medium);
        QCOMPARE(i.status, IncidentStatus::Dispatched);
        // The 7 is a whole number in the JSON; the optional must hold it as a double.
        QCOMPARE(i.weatherTemp, std::optional<double>(7.0));
        QVERIFY(!i.weatherWindDir && !i.radioChannelId);
        QVERIFY(i.timeline.isEmpty() && i.assignedUnits.isEmpty());

        // The loaded lists fill in only for keys the map does not hold.
        const QList<TimelineEntry> loadedTimeline{{QStringLiteral("5"), QStringLiteral("i"),
                                                   local(2025, 1, 1, 8, 0, 0), QStringLiteral("geladen")}};
        Unit loadedUnit;
        loadedUnit.id = QStringLiteral("loaded");
        const QList<Unit> loadedUnits{loadedUnit};
        // The map has neither list here, so both come from the pointers. In the calls without them
        // the lists stay empty.
        const Incident filled = Incident::fromMap(base, {}, &loadedTimeline, &loadedUnits);
        QCOMPARE(filled.timeline, loadedTimeline);
        QCOMPARE(filled.assignedUnits, loadedUnits);

        QJsonObject own = base;
        // An empty list is still a list the map holds, so the loaded timeline must not replace it.
        // Otherwise entries would appear in an incident that has none.
        own.insert(QStringLiteral("timeline"), QJsonArray());
        own.insert(QStringLiteral("assignedUnits"), QJsonArray{obj(R"({"id":"own"})")});
        const Incident mapWins = Incident::fromMap(own, {}, &loadedTimeline, &loadedUnits);
        QVERIFY(mapWins.timeline.isEmpty());
        QCOMPARE(mapWins.assignedUnits.size(), 1);
        QCOMPARE(mapWins.assignedUnits.first().id, QStringLiteral("own"));
    }

    // ---- copies ------------------------------------------------------------

    void incidentCopyWith() {
        const Incident i = sampleIncident();
        // A copy with no changes is equal in every compared field, which is the basis for the
        // cases below.
        QCOMPARE(i.copyWith({}), i);

        // Both a new channel and the flag to clear it are given: the flag wins.
        const Incident cleared =
            i.copyWith({.radioChannelId = QStringLiteral("ch-2"), .clearRadioChannel = true});
        QVERIFY(!cleared.radioChannelId);

        // A field that is left out keeps its value, but an empty list that is given replaces the
        // units. The two must not be confused, or units could never be removed.
        const Incident moved = i.copyWith({.keyword = QStringLiteral("TH1"),
                                           .status = IncidentStatus::Closed,
                                           .radioChannelId = QStringLiteral("ch-2"),
                                           .assignedUnits = QList<Unit>{}});
        QCOMPARE(moved.keyword, QStringLiteral("TH1"));
        QCOMPARE(moved.status, IncidentStatus::Closed);
        QCOMPARE(moved.radioChannelId, std::optional<QString>(QStringLiteral("ch-2")));
        QVERIFY(moved.assignedUnits.isEmpty());
        // Always kept.
        QCOMPARE(moved.id, i.id);
        QCOMPARE(moved.incidentNumber, i.incidentNumber);
        // Number, timeline and weather stay even though the status goes to closed in the same
        // copy.
        QCOMPARE(moved.timeline, i.timeline);
        QCOMPARE(moved.weatherTemp, i.weatherTemp);
        QCOMPARE(moved.weatherWindDir, i.weatherWindDir);
        QCOMPARE(moved.address, i.address);
        QCOMPARE(moved.priority, i.priority);
    }

    void unitCopyWith() {
        const Unit u = sampleUnit();
        const QDateTime old = u.statusTimestamp;

        // Naming the status the unit already has is no change: no time is demanded, and the old
        // one stays, so the age of the status does not start again.
        const Unit same = u.copyWith({.currentStatus = u.currentStatus});
        QCOMPARE(same.statusTimestamp, old);
        QCOMPARE(same, u);

        const QDateTime at = old.addSecs(90);
        // A real change needs its time in the same call. The 90 seconds make the new time differ
        // from the old one.
        const Unit changed = u.copyWith({.currentStatus = FmsStatus::Status2ReadyStation, .statusTime = at});
        QCOMPARE(changed.currentStatus, FmsStatus::Status2ReadyStation);
        QCOMPARE(changed.statusTimestamp, at);
        // A new status is never timed by a clock the caller did not choose.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 u.copyWith({.currentStatus = FmsStatus::Status2ReadyStation}));

        QCOMPARE(u.copyWith({}).assignedIncidentId, u.assignedIncidentId); // no id does not clear
        // As with the channel of an incident, the flag to clear wins over an id given beside it.
        QVERIFY(!u.copyWith({.assignedIncidentId = QStringLiteral("x"), .clearAssignment = true})
                     .assignedIncidentId);
        const Unit rebound = u.copyWith({.assignedIncidentId = QStringLiteral("inc-2")});
        QCOMPARE(rebound.assignedIncidentId, std::optional<QString>(QStringLiteral("inc-2")));
        // A new incident is no new status, so the time of the status must not move.
        QCOMPARE(rebound.statusTimestamp, old);
        QCOMPARE(rebound.callsign, u.callsign);
        QCOMPARE(rebound.strength, u.strength);
        QCOMPARE(rebound.latitude, u.latitude);
        QCOMPARE(rebound.pagerLoop, u.pagerLoop);
    }

    void strengthFormatted() {
        // The youth count of 2 does not appear in the text; only the total and the AGT number do.
        QCOMPARE((UnitStrength{9, 2, 4}).formatted(), QStringLiteral("9 (AGT: 4)"));
        QCOMPARE(UnitStrength{}.formatted(), QStringLiteral("0 (AGT: 0)"));
    }

    // ---- date-times ----------------------------------------------------------

    void isoReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: rejected
        // In March German time is one hour ahead of UTC, so this is 08:05 UTC. The rows with an
        // offset all describe this same instant.
        const QDateTime base = local(2025, 3, 8, 9, 5, 0);
        QTest::newRow("canonical") << "2025-03-08T09:05:00.123" << base.addMSecs(123);
        // Digits beyond the third are cut off, as a QDateTime holds milliseconds: .123456 becomes
        // 123 ms.
        QTest::newRow("six fraction digits") << "2025-03-08T09:05:00.123456" << base.addMSecs(123);
        // A fraction is read by its place value: .5 is 500 ms, not 5.
        QTest::newRow("one fraction digit") << "2025-03-08T09:05:00.5" << base.addMSecs(500);
        QTest::newRow("no fraction") << "2025-03-08T09:05:00" << base;
        QTest::newRow("no seconds") << "2025-03-08T09:05" << base;
        QTest::newRow("space separator") << "2025-03-08 09:05:00.000" << base;
        QTest::newRow("date only") << "2025-03-08" << local(2025, 3, 8, 0, 0, 0);
        QTest::newRow("utc in winter") << "2025-03-08T08:05:00Z" << base;
        // In July the difference is two hours, so 10:00 UTC is 12:00 here. A fixed offset of one
        // hour would pass the winter row and fail this one.
        QTest::newRow("utc in summer") << "2025-07-01T10:00:00.250Z" << local(2025, 7, 1, 12, 0, 0, 250);
        QTest::newRow("offset with colon") << "2025-03-08T11:05:00+03:00" << base;
        // 04:35 plus 3 h 30 min gives 08:05 UTC. The minutes of an offset have to count with the
        // same sign as its hours.
        QTest::newRow("offset without colon") << "2025-03-08T04:35:00-0330" << base;
        QTest::newRow("offset hours only") << "2025-03-08T10:05:00+02" << base;
        QTest::newRow("basic form") << "20250308T090500" << base;
        QTest::newRow("not a date") << "gestern" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("month 13") << "2025-13-01T00:00:00" << QDateTime();
        // The digits have the right form, but the day does not exist. It is refused and not
        // carried over into March.
        QTest::newRow("30 February") << "2025-02-30T00:00:00" << QDateTime();
        QTest::newRow("hour 25") << "2025-03-08T25:00:00" << QDateTime();
        QTest::newRow("German form") << "08.03.2025 09:05" << QDateTime();
        // The text itself is within range, but in German time it is already 00:30 on 1 January
        // 10000. The limit applies to the local year, since that is what would be written.
        QTest::newRow("local year 10000") << "9999-12-31T23:30:00Z" << QDateTime();
        QTest::newRow("local year 0") << "0001-01-01T00:30:00+02:00" << QDateTime();
        QTest::newRow("year 1 in range") << "0001-01-01T12:00:00" << local(1, 1, 1, 12, 0, 0);
    }
    void isoReading() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = parseIsoDateTime(text);
        if (!expected.isValid()) {
            QVERIFY2(!parsed, qPrintable(parsed ? parsed->toString(Qt::ISODateWithMs) : QString()));
            return;
        }
        QVERIFY(parsed);
        // Instants are compared here and the kind of time in the next line: a text in UTC has to
        // come back as local time and still mean the same moment.
        QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }

    // The pinned zone is the system's own: local times do not move.
    void pinnedZoneKeepsLocalTimes() {
        // Kept so that the zone the other tests rely on can be put back at the end.
        const QByteArray saved = qgetenv("TZ");
        qunsetenv("TZ");
        // The C library takes over a changed TZ for certain only with this call. Here it makes the
        // system's own zone apply before the reference times are taken.
        tzset();
        // One date in winter and one in summer, so that a zone with a wrong or missing summer time
        // would be noticed as well.
        const QDateTime winter(QDate(2025, 1, 15), QTime(12, 0), Qt::LocalTime);
        const QDateTime summer(QDate(2025, 7, 15), QTime(12, 0), Qt::LocalTime);
        const qint64 w = winter.toMSecsSinceEpoch(), s = summer.toMSecsSinceEpoch();
        pinLocalTimeZone();
#ifdef Q_OS_LINUX
        // The leading colon tells the C library that a file follows and not a rule for the zone.
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
#else
        QVERIFY(qgetenv("TZ").isEmpty()); // the system's zone without TZ already
#endif
        // The same wall-clock times are converted again after the pinning and must give the same
        // instants as before.
        QCOMPARE(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch(), w);
        QCOMPARE(QDateTime(QDate(2025, 7, 15), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch(), s);
        pinLocalTimeZone(); // set already: left alone
        qputenv("TZ", saved);
        // Makes the restored zone take effect for the tests that follow.
        tzset();
    }

    void isoWriting() {
        // Milliseconds always have three digits: 7 becomes .007.
        QCOMPARE(toIsoText(local(2025, 3, 8, 9, 5, 0, 7)), QStringLiteral("2025-03-08T09:05:00.007"));
        // An instant in another zone is written as local time, without zone.
        const QDateTime utc(QDate(2025, 7, 1), QTime(10, 0), Qt::UTC);
        QCOMPARE(toIsoText(utc), QStringLiteral("2025-07-01T12:00:00.000"));
        // The year is filled up to four digits, so the texts keep one length and sort by time.
        QCOMPARE(toIsoText(local(987, 12, 31, 23, 59, 59, 999)), QStringLiteral("0987-12-31T23:59:59.999"));
        // An invalid time gives an empty text, which parseIsoDateTime() refuses again.
        QCOMPARE(toIsoText(QDateTime()), QString());
    }

    // Europe/Berlin: clocks jump 02:00 -> 03:00 on 30 March 2025 and go back
    // 03:00 -> 02:00 on 26 October 2025.
    // A unit's unreadable status time becomes the reader's time, never one that
    // cannot be written back.
    void unitTimeBeyondTheYear9999() {
        // In German time this instant lies an hour later by the clock, in the year 10000. The
        // reader refuses it, and the unit takes the second argument as its time.
        const Unit u = Unit::fromMap(
            QJsonDocument::fromJson(R"({"statusTimestamp":"9999-12-31T23:59:59.999Z"})").object(),
            local(2026, 1, 2, 3, 4, 5));
        QVERIFY(u.statusTimestamp.date().year() <= 9999);
        // Writing the time and reading it again has to work for whatever time the unit ended up
        // with.
        QVERIFY(parseIsoDateTime(toIsoText(u.statusTimestamp)));
    }

    void clockChanges() {
        // 02:30 does not exist on this day. It is read with the winter offset that applied before
        // the jump, which gives 01:30 UTC, or 03:30 on the clock.
        const auto gap = parseIsoDateTime(QStringLiteral("2025-03-30T02:30:00.000"));
        QVERIFY(gap && gap->isValid());
        QCOMPARE(gap->toUTC(), QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::UTC));

        // The clocks go back at 01:00 UTC. 00:50 UTC is 02:50 in summer time and 01:10 UTC is
        // 02:10 in winter time, so the later instant shows the earlier wall-clock time.
        const QDateTime firstPass = QDateTime(QDate(2025, 10, 26), QTime(0, 50), Qt::UTC).toLocalTime();
        const QDateTime secondPass = QDateTime(QDate(2025, 10, 26), QTime(1, 10), Qt::UTC).toLocalTime();
        // In the hour that occurs twice the wall-clock time alone is ambiguous. Only there is the
        // offset written as well; the time an hour earlier, 01:30, goes without.
        QCOMPARE(toIsoText(firstPass), QStringLiteral("2025-10-26T02:50:00.000+02:00"));
        QCOMPARE(toIsoText(secondPass), QStringLiteral("2025-10-26T02:10:00.000+01:00"));
        const QDateTime before =
            QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC).addSecs(-3600).toLocalTime();
        QCOMPARE(toIsoText(before), QStringLiteral("2025-10-26T01:30:00.000"));
        for (const QDateTime& t : {before, firstPass, secondPass}) {
            // With the offset in the text both passes come back as their own instant. Without it,
            // one of them would move by an hour.
            const auto back = parseIsoDateTime(toIsoText(t));
            QVERIFY(back);
            QCOMPARE(back->toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
            QCOMPARE(back->timeSpec(), Qt::LocalTime);
        }
    }

    // The stored form, read on and around the days of the clock changes and at
    // the ends of the writable years: the very value the system's own
    // conversion of that wall-clock time gives.
    void canonicalReadingMatchesTheSystem_data() {
        QTest::addColumn<QString>("text");
        // The times lie next to the clock changes but not inside the skipped or the repeated hour,
        // where one wall-clock time does not give exactly one instant.
        for (const char* text :
             {"2025-03-29T23:59:59.999", "2025-03-30T00:00:00.000", "2025-03-30T01:59:59.999",
              "2025-03-30T03:00:00.000", "2025-03-30T23:59:59.999", "2025-03-31T00:00:00.000",
              "2025-10-25T23:59:59.999", "2025-10-26T01:59:59.999", "2025-10-26T03:00:00.000",
              "2025-10-27T00:00:00.001", "2025-07-01T12:34:56.789", "2025-01-15T08:00:00.000",
              "0001-01-01T12:00:00.000", "9999-12-31T23:59:59.999"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void canonicalReadingMatchesTheSystem() {
        QFETCH(QString, text);
        // Qt's own reading is the reference. A text without a zone is local time there too.
        const QDateTime system = QDateTime::fromString(text, Qt::ISODateWithMs);
        QVERIFY(system.isValid());
        const auto parsed = parseIsoDateTime(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
        QCOMPARE(parsed->date(), system.date());
        QCOMPARE(parsed->time(), system.time());
        QCOMPARE(parsed->toMSecsSinceEpoch(), system.toMSecsSinceEpoch());
        // Equal offsets show that the same side of a clock change was chosen, as they also decide
        // how the value is shown.
        QCOMPARE(parsed->offsetFromUtc(), system.offsetFromUtc());
        // The stored form must survive reading and writing without a changed character.
        QCOMPARE(toIsoText(*parsed), text);
    }

    // ---- alarm loops ---------------------------------------------------------

    void alarmLoopTargets_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("list") << QByteArray(R"({"targetUnitIds":["a","b"]})") << QStringList{"a", "b"};
        // The value is a text that itself contains a JSON list, so the quotes are escaped twice in
        // the source.
        QTest::newRow("json text of a list")
            << QByteArray("{\"targetUnitIds\":\"[\\\"a\\\",\\\"b\\\"]\"}") << QStringList{"a", "b"};
        // Empty pieces are dropped and do not become an empty id.
        QTest::newRow("comma text with empty piece")
            << QByteArray(R"({"targetUnitIds":"a,,b"})") << QStringList{"a", "b"};
        QTest::newRow("pieces are not trimmed")
            << QByteArray(R"({"targetUnitIds":"a, b,"})") << QStringList{"a", " b"};
        QTest::newRow("empty text") << QByteArray(R"({"targetUnitIds":""})") << QStringList{};
        // The text is valid JSON but no list. It gives no targets and is not split at commas
        // either.
        QTest::newRow("json text of an object")
            << QByteArray("{\"targetUnitIds\":\"{\\\"a\\\":1}\"}") << QStringList{};
        QTest::newRow("json text of a number") << QByteArray(R"({"targetUnitIds":"5"})") << QStringList{};
        QTest::newRow("json text of a text")
            << QByteArray("{\"targetUnitIds\":\"\\\"a\\\"\"}") << QStringList{};
        // A list that holds anything but texts does not count as a JSON list, so the text is split
        // at its comma like any other. The pieces keep their brackets and quotes.
        QTest::newRow("json list with a number")
            << QByteArray("{\"targetUnitIds\":\"[\\\"a\\\",2]\"}") << QStringList{"[\"a\"", "2]"};
        QTest::newRow("absent") << QByteArray("{}") << QStringList{};
        // A value of the wrong kind means no targets here, while a wrong kind for the name refuses
        // the loop.
        QTest::newRow("a number") << QByteArray(R"({"targetUnitIds":5})") << QStringList{};
    }
    void alarmLoopTargets() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        const AlarmLoop l = AlarmLoop::fromMap(QJsonDocument::fromJson(json).object());
        QCOMPARE(l.targetUnitIds, expected);
    }

    void alarmLoopDefaults() {
        // A loop can be read from an empty map, unlike a radio channel, which must have a name.
        const AlarmLoop l = AlarmLoop::fromMap({});
        QCOMPARE(l.id, QString());
        QCOMPARE(l.name, QStringLiteral("Unbenannte Schleife"));
        QCOMPARE(l.remarks, QString());
    }

private:
    // Optional so that the zone begins in initTestCase() and ends in cleanupTestCase(), not with
    // the lifetime of the test object.
    std::optional<test::GermanTimeZone> m_zone;
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
