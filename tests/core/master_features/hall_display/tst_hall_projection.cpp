// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_projection.h"
#include "support/record_builders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Checks what HallProjection::state turns units, incidents and alarms into: the JSON object a hall
// display shows. The tests build records, pass them in together with this fixed moment and compare
// the resulting cards. As the time is an argument, ages and limits come out exact and no clock or
// server is needed. Optional inputs are the last alarm per incident, the expected times and the
// radio channels; left out or empty, they switch off the parts that depend on them.
const QDateTime kNow(QDate(2025, 3, 1), QTime(10, 0));

// The id is the time in milliseconds, so entries of one incident need different times to stay
// distinct.
TimelineEntry line(const Incident& i, const QDateTime& at, const QString& message) {
    return TimelineEntry{QString::number(at.toMSecsSinceEpoch()), i.id, at, message};
}

// Give each alarm its own serial when a test uses several. With secondsAgo 80 and kNow at
// 10:00:00, the alarm was raised at 09:58:40.
HallAlarm alarmFor(const Incident& i, qint64 secondsAgo, quint64 serial = 1) {
    HallAlarm a;
    a.serial = serial;
    a.incidentId = i.id;
    a.raisedAt = kNow.addSecs(-secondsAgo);
    return a;
}

// Collects one value from every object, in order. A missing or non-text value becomes an empty
// string, so the list keeps its length and a gap shows up in the comparison.
QStringList field(const QJsonArray& list, const char* key) {
    QStringList values;
    for (const QJsonValue& v : list)
        values << v.toObject().value(QLatin1String(key)).toString();
    return values;
}

} // namespace

// Each test calls the projection afresh with records of its own, so they share nothing but kNow
// and can run in any order.
class TestHallProjection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a caller gave the control desk leaves it: no reporter, phone, remarks
    // or settings, wherever they are stored.
    void carriesNoPersonalData() {
        Incident fire =
            makeIncident(QStringLiteral("E-1"), QStringLiteral("B3 Wohnungsbrand"), IncidentStatus::Active);
        // Distinctive words are placed in the fields that must stay behind, to be searched for in
        // the finished text.
        fire.reporter = QStringLiteral("Erika Beispiel, 0171 5550199");
        fire.remarks = QStringLiteral("Nachbarin hat Schlüssel, Hund im Haus");
        fire.timeline = {line(fire, kNow.addSecs(-60), QStringLiteral("Einsatz übernommen / gestartet."))};
        const Unit hlf =
            makeUnit(QStringLiteral("Florian 1"), QStringLiteral("HLF"), fire.id, FmsStatus::Status3Assigned);
        // The unit is assigned and the alarm is 5 s old, so the unit card, the incident entry and
        // the alarm card are all filled and all get searched.
        const QJsonObject state = HallProjection::state({hlf}, {fire}, {alarmFor(fire, 5)}, {}, kNow);
        const QByteArray text = QJsonDocument(state).toJson();
        // Looks for the values and for the field names as well, so that even an empty reporter
        // field would be noticed.
        for (const char* secret : {"Erika", "0171", "Nachbarin", "Hund", "reporter", "remarks", "settings"})
            QVERIFY2(!text.contains(secret), secret);
        // Guards against passing for the wrong reason: an empty state would contain no personal
        // data either. The street is cut before its ß to keep the search text plain ASCII.
        QVERIFY(text.contains("B3 Wohnungsbrand"));
        QVERIFY(text.contains("Hauptstra"));
    }

    void unitCards() {
        const Incident active =
            makeIncident(QStringLiteral("E-7"), QStringLiteral("TH1"), IncidentStatus::Active);
        // Made without a status, which leaves it in preparation; Florian 3 is bound to it to show
        // the difference from an active incident.
        const Incident draft = makeIncident(QStringLiteral("E-8"), QStringLiteral("B1"));
        // Deliberately not in the order of the cards, so the sorting has something to do.
        const QList<Unit> units{
            makeUnit(QStringLiteral("Florian 2"), QStringLiteral("LF"), active.id,
                     FmsStatus::Status2ReadyStation),
            makeUnit(QStringLiteral("Florian 10"), QStringLiteral("DLK"), active.id,
                     FmsStatus::Status4OnScene),
            makeUnit(QStringLiteral("Florian 3"), QStringLiteral("MTW"), draft.id,
                     FmsStatus::Status3Assigned),
            makeUnit(QStringLiteral("Florian 4"), QStringLiteral("RTW"), std::nullopt,
                     FmsStatus::Status5RequestSpeak),
            makeUnit(QStringLiteral("Florian 5"), QStringLiteral("ELW"), std::nullopt,
                     FmsStatus::Status6OutOfService),
        };
        const QJsonArray cards =
            HallProjection::state(units, {active, draft}, {}, {}, kNow)["units"].toArray();
        // Character order, as on the monitor: 10 before 2.
        QCOMPARE(field(cards, "callsign"),
                 QStringList({"Florian 10", "Florian 2", "Florian 3", "Florian 4", "Florian 5"}));
        // After sorting, the first card is Florian 10, which is units[1] in the input; the time
        // below is therefore compared with that index.
        const QJsonObject dlk = cards[0].toObject();
        QCOMPARE(dlk["statusText"].toString(), QStringLiteral("STATUS 4 - EINSATZORT AN"));
        // Two separate colours on one card: for status 4 the accent is yellow while the status
        // itself is red.
        QCOMPARE(dlk["accent"].toString(), QStringLiteral("#f1c40f"));
        QCOMPARE(dlk["statusColor"].toString(), QStringLiteral("#e74c3c"));
        QCOMPARE(dlk["incident"].toString(), QStringLiteral("E-7 | TH1"));
        QCOMPARE(dlk["since"].toDouble(), double(units[1].statusTimestamp.toMSecsSinceEpoch()));
        // Status 2 at an active incident: the incident, no running time.
        QCOMPARE(cards[1].toObject()["incident"].toString(), QStringLiteral("E-7 | TH1"));
        QVERIFY(cards[1].toObject()["since"].isNull());
        QCOMPARE(cards[1].toObject()["accent"].toString(), QStringLiteral("#2ecc71"));
        // Bound to an incident in preparation: busy, but no incident box.
        QVERIFY(cards[2].toObject()["incident"].isNull());
        // The running time follows the unit's own status, so it is there even though the incident
        // box is not.
        QVERIFY(!cards[2].toObject()["since"].isNull());
        // Status 5, the request to speak, sets the flag; the unit in status 4 is the
        // counter-check.
        QVERIFY(cards[3].toObject()["speech"].toBool());
        QVERIFY(!cards[0].toObject()["speech"].toBool());
        QCOMPARE(cards[4].toObject()["accent"].toString(), QStringLiteral("#e74c3c"));
    }

    // Every card carries its status time and the moments of its expected times,
    // so the page shows the age and marks the unit by its own clock.
    void unitCardsCarryAgeAndOverdueMoments() {
        // In its status for an hour but alarmed only now. The two times differ so that the test
        // can tell which of them a value was counted from.
        Unit alarmed =
            makeUnit(QStringLiteral("Florian 1"), {.since = kNow.addSecs(-3600), .incidentId = "i"});
        alarmed.alarmedAt = kNow;
        const Unit free = makeUnit(QStringLiteral("Florian 2"), {.since = kNow.addSecs(-60)});
        const QJsonArray cards =
            HallProjection::state({alarmed, free}, {}, {}, {}, kNow, ExpectedTimes{})["units"].toArray();
        const QJsonObject one = cards[0].toObject();
        QCOMPARE(one["statusSince"].toDouble(), double(kNow.addSecs(-3600).toMSecsSinceEpoch()));
        // Alarmed and not yet in status 3, so exactly one expectation is open.
        const QJsonArray moments = one["overdue"].toArray();
        QCOMPARE(moments.size(), 1);
        QCOMPARE(moments[0]["text"].toString(), QString::fromUtf8("Status 3 überfällig"));
        // Counted from alarmedAt: late at 10:02, red at 10:04. Counted from the status time, both
        // moments would already lie almost an hour back.
        QCOMPARE(moments[0]["lateAt"].toDouble(), double(kNow.addSecs(120).toMSecsSinceEpoch()));
        QCOMPARE(moments[0]["redAt"].toDouble(), double(kNow.addSecs(240).toMSecsSinceEpoch()));
        // A unit without an alarm has nothing to be late for; it gets an empty list.
        QCOMPARE(cards[1].toObject()["overdue"].toArray().size(), 0);
        // Switched off in the settings: nothing to mark.
        const QJsonArray off =
            HallProjection::state({alarmed}, {}, {}, {}, kNow,
                                  ExpectedTimes{.status3AfterAlarm = std::nullopt})["units"]
                .toArray();
        QCOMPARE(off[0].toObject()["overdue"].toArray().size(), 0);
    }

    // The recorded alarm gives the time, whatever the log says; an incident
    // alarmed before alarms were recorded falls back to its first line.
    void activeIncidentsSinceTheirAlarm() {
        // Three possible times, 3600, 600 and 60 s ago. The first line is too old, and the wording
        // of the second does not say what it is by any fixed phrase, so the time can only come
        // from the recorded alarm.
        Incident reopened = makeIncident(QStringLiteral("E-1"), QStringLiteral("B2"), IncidentStatus::Active);
        reopened.timeline = {
            line(reopened, kNow.addSecs(-3600), QStringLiteral("Einsatz übernommen / gestartet.")),
            line(reopened, kNow.addSecs(-600), QStringLiteral("Alarm, anders formuliert")),
            line(reopened, kNow.addSecs(-60), QStringLiteral("Statusänderung: Florian 1"))};
        const QHash<QString, QDateTime> lastAlarms{{reopened.id, kNow.addSecs(-600)}};
        // No entry in lastAlarms, so its only log line, 90 s old, gives the time although it does
        // not speak of an alarm.
        Incident unlogged = makeIncident(QStringLiteral("E-2"), QStringLiteral("TH"), IncidentStatus::Active);
        unlogged.timeline = {line(unlogged, kNow.addSecs(-90), QStringLiteral("Manuell: Lage unklar"))};
        // Neither a recorded alarm nor a log line: it is still listed, with null as its time.
        const Incident bare =
            makeIncident(QStringLiteral("E-3"), QStringLiteral("RD"), IncidentStatus::Active);
        const Incident closed =
            makeIncident(QStringLiteral("E-4"), QStringLiteral("B1"), IncidentStatus::Closed);
        // The closed incident stands second in the input and drops out; the others keep their
        // order.
        const QJsonArray list =
            HallProjection::state({}, {reopened, closed, unlogged, bare}, {}, lastAlarms, kNow)["incidents"]
                .toArray();
        QCOMPARE(field(list, "number"), QStringList({"E-1", "E-2", "E-3"}));
        QCOMPARE(list[0].toObject()["since"].toDouble(), double(kNow.addSecs(-600).toMSecsSinceEpoch()));
        QCOMPARE(list[1].toObject()["since"].toDouble(), double(kNow.addSecs(-90).toMSecsSinceEpoch()));
        QVERIFY(list[2].toObject()["since"].isNull());
    }

    // The channel's name, as it is named now; none without a channel or when the
    // channel was deleted meanwhile.
    void activeIncidentsNameTheirChannel() {
        RadioChannel two = makeChannel(QStringLiteral("Kanal 2"));
        Incident withChannel =
            makeIncident(QStringLiteral("E-1"), QStringLiteral("B2"), IncidentStatus::Active);
        // The incident stores only the id, so the name has to be looked up when the state is
        // built.
        withChannel.radioChannelId = two.id;
        Incident deletedChannel =
            makeIncident(QStringLiteral("E-2"), QStringLiteral("TH"), IncidentStatus::Active);
        // An id that matches none of the channels passed in; the result is null, the same as for
        // an incident without a channel.
        deletedChannel.radioChannelId = QStringLiteral("gone");
        const Incident none =
            makeIncident(QStringLiteral("E-3"), QStringLiteral("RD"), IncidentStatus::Active);
        // Renamed after the assignment, so a name copied at that time would show up as "Kanal 2".
        two.name = QStringLiteral("Kanal 2 (Übung)");
        // "Kanal 1" comes first in the list, so simply taking the first channel would fail.
        const QJsonArray list =
            HallProjection::state({}, {withChannel, deletedChannel, none}, {}, {}, kNow, {},
                                  {makeChannel(QStringLiteral("Kanal 1")), two})["incidents"]
                .toArray();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].toObject()["channel"].toString(), QStringLiteral("Kanal 2 (Übung)"));
        QVERIFY(list[1].toObject()["channel"].isNull());
        QVERIFY(list[2].toObject()["channel"].isNull());
    }

    // A card per active incident alarmed within 90 s, from its latest alarm; the
    // newest four at most.
    void alarmCards() {
        QList<Incident> incidents;
        // Numbers and keywords run in step, E-1 with K1 up to E-6 with K6, which lets a card be
        // traced back to its incident. Only the sixth is closed.
        for (int n = 1; n <= 6; ++n)
            incidents << makeIncident(QStringLiteral("E-%1").arg(n), QStringLiteral("K%1").arg(n),
                                      n == 6 ? IncidentStatus::Closed : IncidentStatus::Active);
        // Florian 9 is given before Florian 1 to show that the units on a card are sorted. Florian
        // 5 belongs to E-2 and must not appear on the card of E-1.
        const QList<Unit> units{makeUnit(QStringLiteral("Florian 9"), QStringLiteral("TLF"), incidents[0].id),
                                makeUnit(QStringLiteral("Florian 1"), QStringLiteral("HLF"), incidents[0].id),
                                makeUnit(QStringLiteral("Florian 5"), QStringLiteral("RW"), incidents[1].id)};
        // A second alarm for E-1, which also has one 80 s old. The newer one has to replace it and
        // bring its own flag and sound.
        HallAlarm followUp = alarmFor(incidents[0], 10, 9);
        followUp.followUp = true;
        followUp.sound = QStringLiteral("announcement-3.wav");
        // The alarm of E-2 is exactly 90 s old, which puts it just outside: a card needs an age
        // below the limit.
        const QList<HallAlarm> alarms{alarmFor(incidents[0], 80, 1),
                                      alarmFor(incidents[1], 90, 2),
                                      alarmFor(incidents[2], 60, 3),
                                      alarmFor(incidents[3], 50, 4),
                                      alarmFor(incidents[4], 40, 5),
                                      alarmFor(incidents[5], 5, 6),
                                      followUp};
        const QJsonObject state = HallProjection::state(units, incidents, alarms, {}, kNow);
        const QJsonArray cards = state["alarms"].toArray();
        // The page keeps its cards by the same numbers as the alarm monitor.
        QCOMPARE(state["cardMs"].toInteger(), AlarmCards::kLife.count());
        QCOMPARE(state["mostCards"].toInt(), AlarmCards::kMost);
        // E-2 is past its 90 s, E-6 closed; E-1 shows once, from its follow-up.
        QCOMPARE(field(cards, "number"), QStringList({"E-3", "E-4", "E-5", "E-1"}));
        const QJsonObject card = cards[3].toObject();
        QCOMPARE(card["keyword"].toString(), QStringLiteral("K1"));
        QCOMPARE(card["address"].toString(), QStringLiteral("Hauptstraße 1, Musterstadt"));
        QVERIFY(card["followUp"].toBool());
        QCOMPARE(card["sound"].toString(), QStringLiteral("announcement-3.wav"));
        QCOMPARE(field(card["units"].toArray(), "callsign"), QStringList({"Florian 1", "Florian 9"}));
        QCOMPARE(field(card["units"].toArray(), "vehicleType"), QStringList({"HLF", "TLF"}));
        // An alarm without a sound gives null, which the page can tell from a file name.
        QVERIFY(cards[0].toObject()["sound"].isNull());
    }
};

// Needs no screen: the projection works on plain records and JSON values.
QTEST_GUILESS_MAIN(TestHallProjection)
#include "tst_hall_projection.moc"
