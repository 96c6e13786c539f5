// SPDX-License-Identifier: GPL-3.0-or-later
// A training day as a file: what it carries, what it refuses, and what reading
// it into a store would add, keep or remove.
#include "core/exercise_day/exercise_day.h"
#include "core/exercise_day/exercise_day_import.h"
#include "support/record_builders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;
namespace Import = ExerciseDayImport;

namespace {

// The sources hold umlauts and German quotation marks as UTF-8, so the texts are decoded as such.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A fixed moment instead of the clock: the date ends up in the expected file names, and reading
// and collecting get the same value in each run.
const QDateTime kNow(QDate(2027, 1, 3), QTime(14, 0));

// Members are initialised in the order of their declaration. The incidents copy the units, so the
// units must stay above them.
struct Sample {
    Unit hlf = makeUnit(S("HLF 1"), {.id = S("u1"), .status = FmsStatus::Status3Assigned});
    Unit rtw = makeUnit(S("RTW 1"), {.id = S("u2"), .type = S("RTW")});
    Unit elw = makeUnit(S("ELW 1"), {.id = S("u3"), .type = S("ELW")});
    RadioChannel k1{S("k1"), S("Kanal 401"), std::nullopt};
    // Targets are named by id, so the loop refers to the units without holding copies of them.
    AlarmLoop loop = [] {
        AlarmLoop l;
        l.id = S("l1");
        l.name = S("Löschzug");
        l.targetUnitIds = {S("u1"), S("u2")};
        return l;
    }();
    Incident fire = makeIncident(S("2027-001"), S("B3 Brand Scheune"),
                                 {.id = S("i1"), .channel = S("k1"), .units = {hlf, rtw}});
    Incident rescue = makeIncident(S("2027-002"), S("TH Person eingeklemmt"), {.id = S("i2")});
    // Already active, so the collected day must leave it out, while its unit ELW 1 still belongs
    // to the day's three units.
    Incident running = makeIncident(S("2026-099"), S("B1 Mülltonne"),
                                    {.id = S("i9"), .status = IncidentStatus::Active, .units = {elw}});

    // Gives the state of a store in use: units and channel point back at their incidents. The
    // bindings are set on copies, so the sample itself keeps its units unbound.
    ExerciseDay collect() const {
        Unit boundHlf = hlf;
        boundHlf.assignedIncidentId = fire.id;
        Unit boundRtw = rtw;
        boundRtw.assignedIncidentId = fire.id;
        Unit boundElw = elw;
        boundElw.assignedIncidentId = running.id;
        RadioChannel usedK1 = k1;
        usedK1.assignedIncidentId = fire.id;
        // The plan is passed with the later alarm first. Counted from the earliest, 8:00, the
        // alarm of i2 at 9:30 becomes 90 minutes and that of i1 becomes 0, with the order kept. Of
        // the three settings only the organisation's name may reach the file.
        return collectExerciseDay(S("24-Stunden-Übung"), kNow, {boundHlf, boundRtw, boundElw}, {usedK1},
                                  {loop}, {fire, rescue, running},
                                  {{S("i2"), QDateTime(QDate(2027, 1, 4), QTime(9, 30))},
                                   {S("i1"), QDateTime(QDate(2027, 1, 4), QTime(8, 0))}},
                                  {{S("depesche_org_name"), S("Jugendfeuerwehr Musterstadt")},
                                   {S("printer_names"), S("Wache1")},
                                   {S("hall_display_key"), S("geheim")}});
    }
};

// Turns a good file into one with a single fault. Qt's JSON values are copies, so each change
// below takes an array or object out, alters it and has to put it back, or the file would stay as
// it was.
QByteArray withChange(const QByteArray& file, const std::function<void(QJsonObject&)>& change) {
    QJsonObject root = QJsonDocument::fromJson(file).object();
    change(root);
    return QJsonDocument(root).toJson();
}

} // namespace

class TestExerciseDay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileCarriesThePreparedDay() {
        const QByteArray file = ExerciseDayFile::write(Sample().collect());
        const ExerciseDay day = ExerciseDayFile::read(file, kNow);
        QCOMPARE(day.name, S("24-Stunden-Übung"));
        QCOMPARE(day.units.size(), 3);
        // HLF 1 went in with status 3 and bound to i1, ELW 1 bound to the running i9. A day starts
        // with all of them free and at the station.
        for (const Unit& u : day.units) {
            QCOMPARE(u.currentStatus, FmsStatus::Status2ReadyStation);
            QVERIFY(!u.assignedIncidentId);
        }
        // Only the incidents in preparation, with their units and channel.
        QCOMPARE(day.incidents.size(), 2);
        QCOMPARE(day.incidents[0].incidentNumber, S("2027-001"));
        QCOMPARE(day.incidents[0].radioChannelId, std::optional<QString>(S("k1")));
        QCOMPARE(day.incidents[0].assignedUnits.size(), 2);
        QCOMPARE(day.loops.first().targetUnitIds, (QStringList{S("u1"), S("u2")}));
        // The plan counts from its first minute.
        QCOMPARE(day.plan, (QList<ExerciseDay::PlanEntry>{{S("i2"), 90}, {S("i1"), 0}}));
        // Printers and keys stay at home.
        QCOMPARE(day.settings,
                 (QMap<QString, QString>{{S("depesche_org_name"), S("Jugendfeuerwehr Musterstadt")}}));
        // The same day gives the same bytes.
        QCOMPARE(ExerciseDayFile::write(day), file);
        QVERIFY(QJsonDocument::fromJson(file).isObject());
    }

    void fileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // Umlauts become two letters and spaces become hyphens; the hyphens already in the name
        // stay.
        QTest::newRow("umlauts spelt out")
            << S("24-Stunden-Übung Süd") << S("Uebungstag_24-Stunden-Uebung-Sued_2027-01-03.talvorn-uebung");
        // Leading dots and slashes vanish and the slash between the words becomes a hyphen, so the
        // name cannot lead out of the chosen folder.
        QTest::newRow("no path") << S("../../etc/passwd")
                                 << S("Uebungstag_etc-passwd_2027-01-03.talvorn-uebung");
        // A name of blanks only leaves nothing to use, so a fixed word takes its place.
        QTest::newRow("empty") << S("  ") << S("Uebungstag_Uebung_2027-01-03.talvorn-uebung");
    }
    void fileName() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(ExerciseDayFile::fileName(name, kNow.date()), file);
    }

    // Each row pairs a spoilt file with a part of the message it must give. All but the foreign
    // JSON start from the same good file, so the one change is what gets refused.
    void badFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QByteArray good = ExerciseDayFile::write(Sample().collect());
        QTest::newRow("broken JSON") << good.left(good.size() / 2) << S("kein gültiges JSON");
        QTest::newRow("another program's JSON")
            << QByteArray(R"({"units":[]})") << S("keine Übungstag-Datei");
        QTest::newRow("newer version") << withChange(good, [](QJsonObject& r) { r["version"] = 2; })
                                       << S("Version 2; dieses Programm liest Version 1");
        QTest::newRow("unknown unit in a loop") << withChange(good, [](QJsonObject& r) {
            QJsonArray loops = r["alarmLoops"].toArray();
            QJsonObject l = loops[0].toObject();
            l["unitIds"] = QJsonArray{S("u1"), S("weg")};
            loops[0] = l;
            r["alarmLoops"] = loops;
        }) << S("Alarmschleife „Löschzug“ nennt ein Fahrzeug, das die Datei nicht enthält („weg“)");
        QTest::newRow("duplicate unit id") << withChange(good, [](QJsonObject& r) {
            QJsonArray units = r["units"].toArray();
            units.append(units[0]);
            r["units"] = units;
        }) << S("Die Fahrzeug-ID „u1“ kommt doppelt vor");
        QTest::newRow("duplicate incident number") << withChange(good, [](QJsonObject& r) {
            QJsonArray incidents = r["incidents"].toArray();
            // The copy gets an id of its own. Otherwise the doubled id could be reported before
            // the doubled incident number.
            QJsonObject copy = incidents[0].toObject();
            copy["id"] = S("i7");
            incidents.append(copy);
            r["incidents"] = incidents;
        }) << S("Die Einsatznummer „2027-001“ kommt doppelt vor");
        QTest::newRow("call sign missing") << withChange(good, [](QJsonObject& r) {
            QJsonArray units = r["units"].toArray();
            // The index counts from 0 but the message from 1, so units[1] is reported as "Fahrzeug
            // 2".
            QJsonObject u = units[1].toObject();
            u.remove("callsign");
            units[1] = u;
            r["units"] = units;
        }) << S("Fahrzeug 2: „callsign“ fehlt oder ist kein Text");
        QTest::newRow("plan offset not a whole number") << withChange(good, [](QJsonObject& r) {
            r["plan"] = QJsonArray{QJsonObject{{"incidentId", "i1"}, {"offsetMinutes", 1.5}}};
        }) << S("Planeintrag 1: „offsetMinutes“ ist keine ganze Zahl");
        // i9 exists in the sample as the running incident, but it was not written to the file, so
        // the plan must not name it.
        QTest::newRow("plan names no incident of the file") << withChange(good, [](QJsonObject& r) {
            r["plan"] = QJsonArray{QJsonObject{{"incidentId", "i9"}, {"offsetMinutes", 0}}};
        }) << S("Planeintrag 1 nennt einen Einsatz, den die Datei nicht enthält („i9“)");
        // u1 already belongs to the first incident, i1. Adding it to the second one makes the
        // conflict.
        QTest::newRow("a unit in two incidents") << withChange(good, [](QJsonObject& r) {
            QJsonArray incidents = r["incidents"].toArray();
            QJsonObject second = incidents[1].toObject();
            second["unitIds"] = QJsonArray{S("u1")};
            incidents[1] = second;
            r["incidents"] = incidents;
        }) << S("„HLF 1“ ist mehreren Einsätzen zugeordnet");
        QByteArray huge = good;
        // Blanks after the end are still valid JSON, so only the size can be the reason for
        // refusing this file. The good content comes on top of kMaxBytes, which puts the total
        // over the limit.
        huge.append(QByteArray(ExerciseDayFile::kMaxBytes, ' '));
        QTest::newRow("50 MB of text, cut at the size limit") << huge << S("zu groß");
    }
    void badFilesAreRefused() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        try {
            ExerciseDayFile::read(file, kNow);
            // Reached only when read() returns without throwing. An exception of another type is
            // not caught here and fails the case as well.
            QFAIL("the file was read");
        } catch (const ExerciseDayError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // Adding keeps what the store has and points the day's references at it.
    void addKeepsWhatIsThere() {
        const ExerciseDay day = ExerciseDayFile::read(ExerciseDayFile::write(Sample().collect()), kNow);
        Import::Current current;
        // The store's own HLF 1 (another id), busy in a running incident; a channel of the same name.
        current.units = {makeUnit(S("HLF 1"), {.id = S("mine"), .incidentId = S("x1")})};
        // "other" has the number of the day's second incident under a different id, so the match
        // must go by number. x1 is the running incident that holds the store's HLF 1.
        current.incidents = {
            makeIncident(S("2027-002"), S("Schon da"), {.id = S("other")}),
            makeIncident(S("2026-050"), S("Läuft"), {.id = S("x1"), .status = IncidentStatus::Active})};
        // Written with a small k, while the day has "Kanal 401": names are matched without regard
        // to case.
        current.channels = {{S("kx"), S("kanal 401"), std::nullopt}};
        current.settings = QJsonObject{{S("depesche_org_name"), S("Eigene Wehr")}};
        // The 40 seconds are there to be dropped: the plan below expects 8:00:00.
        const QDateTime start(QDate(2027, 6, 1), QTime(8, 0, 40));
        const Import::Outcome out = Import::plan(day, current, Import::Mode::Add, start);

        QVERIFY(out.refusal.isEmpty());
        // The day's unit is u1 and the store's is "mine", so units are recognised by call sign and
        // not by id.
        QCOMPARE(out.existingUnits, QStringList{S("HLF 1")});
        QCOMPARE(out.newUnits, (QStringList{S("RTW 1"), S("ELW 1")}));
        QCOMPARE(out.existingChannels, QStringList{S("kanal 401")});
        QVERIFY(out.channels.isEmpty());
        // The text shows the keyword from the day, not the "Schon da" of the store's incident with
        // that number.
        QCOMPARE(out.existingIncidents, QStringList{S("2027-002 TH Person eingeklemmt")});
        QCOMPARE(out.newIncidents, QStringList{S("2027-001 B3 Brand Scheune")});
        const Incident& fire = out.incidents.first();
        // The store's HLF 1 is held by the running incident: not taken.
        QCOMPARE(out.heldElsewhere, QStringList{S("HLF 1")});
        // The incident came with HLF 1 and RTW 1. With HLF 1 held elsewhere, only RTW 1 is left,
        // under its own id u2.
        QCOMPARE(fire.assignedUnits.size(), 1);
        QCOMPARE(fire.assignedUnits.first().id, S("u2"));
        // The day's k1 was not added, so the incident must point at the store's channel kx
        // instead.
        QCOMPARE(fire.radioChannelId, std::optional<QString>(S("kx")));
        // u1 is translated to the store's "mine". Being held by a running incident keeps a unit
        // out of the new incident, but not out of the loop.
        QCOMPARE(out.loops.first().targetUnitIds, (QStringList{S("mine"), S("u2")}));
        // Only the added incident is planned, on the chosen start's minute.
        QCOMPARE(out.plan, (QList<PlannedAlarm>{{S("i1"), QDateTime(QDate(2027, 6, 1), QTime(8, 0))}}));
        // A setting the store has stays.
        QVERIFY(out.settings.isEmpty());
        // Adding removes nothing, not even the store's incident whose number clashes.
        QVERIFY(out.removeUnits.isEmpty() && out.removeIncidents.isEmpty());
    }

    void replaceSwapsTheDayAndKeepsTheArchive() {
        const ExerciseDay day = ExerciseDayFile::read(ExerciseDayFile::write(Sample().collect()), kNow);
        Import::Current current;
        // No call sign of the day matches this unit, so replacing has to remove it and bring in
        // all three units of the day.
        current.units = {makeUnit(S("LF 8"), {.id = S("old")})};
        current.loops = {makeLoop(S("Alt"), {S("old")})};
        current.incidents = {
            makeIncident(S("2026-001"), S("Alt"), {.id = S("prep")}),
            makeIncident(S("2027-001"), S("Archiv"), {.id = S("done"), .status = IncidentStatus::Closed})};
        current.settings = QJsonObject{{S("depesche_org_name"), S("Eigene Wehr")}};
        const QDateTime start(QDate(2027, 6, 1), QTime(8, 0));
        const Import::Outcome out = Import::plan(day, current, Import::Mode::Replace, start);

        QVERIFY(out.refusal.isEmpty());
        // Removals are listed by id, unlike the lists of existing and new records, which carry
        // readable names.
        QCOMPARE(out.removeUnits, QStringList{S("old")});
        // Only the incident in preparation goes. The closed one, "done", stays although its number
        // is also in the day.
        QCOMPARE(out.removeIncidents, QStringList{S("prep")});
        // The loop was built without a given id, so only the count is compared.
        QCOMPARE(out.removeLoops.size(), 1);
        QCOMPARE(out.units.size(), 3);
        // The archive holds 2027-001 already.
        QCOMPARE(out.existingIncidents, QStringList{S("2027-001 B3 Brand Scheune")});
        // i1 is skipped as already archived, yet i2 keeps its offset: 8:00 plus 90 minutes is
        // 9:30. The plan does not move up to close the gap.
        QCOMPARE(out.plan, (QList<PlannedAlarm>{{S("i2"), QDateTime(QDate(2027, 6, 1), QTime(9, 30))}}));
        // The day's value wins here, while adding leaves the store's own setting in place.
        QCOMPARE(out.settings.value(S("depesche_org_name")), S("Jugendfeuerwehr Musterstadt"));

        // The same store, now with a running incident: replacing is refused as a whole, with the
        // reason in the outcome instead of an exception.
        current.incidents << makeIncident(S("2027-005"), S("Läuft"), {.status = IncidentStatus::Active});
        QVERIFY(Import::plan(day, current, Import::Mode::Replace, start)
                    .refusal.startsWith(S("Während ein Einsatz läuft")));
        // A running incident blocks only replacing; adding to the same store still goes ahead.
        QVERIFY(Import::plan(day, current, Import::Mode::Add, start).refusal.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExerciseDay)
#include "tst_exercise_day.moc"
