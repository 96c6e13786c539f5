// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_helper.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/model/record_error.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/theme/theme_provider.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/recording_services.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using test::incidentWithId;
using test::makeUnit;
using test::runTask;
using test::unitWithId;

namespace {

// Fixed day in local time, so the status history, which is read back per day, does not depend on
// when the suite runs.
QDateTime at(int h, int m) {
    return QDateTime(QDate(2025, 3, 8), QTime(h, m), Qt::LocalTime);
}

// Keeps the order of the entries, so a comparison against a literal list checks the order of the
// log lines as well as their text.
QStringList messages(const QList<TimelineEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.message;
    return out;
}

// Keeps the order of the list it is given; the report check in closeRules relies on that.
QStringList ids(const QList<Unit>& units) {
    QStringList out;
    for (const auto& u : units)
        out << u.id;
    return out;
}

// Saving a unit replaces its row, which moves it to the end of the table's
// order; where only membership matters, compare sorted.
QStringList sortedIds(const QList<Unit>& units) {
    QStringList out = ids(units);
    out.sort();
    return out;
}

// Must run before the call that logs: QTest matches messages as they arrive and fails the test if
// an announced one never comes. The pattern is anchored at the start and leaves the tail open,
// since several messages end in an error text. Escaping is needed because prefixes such as
// "[Provider]" would otherwise be read as a character class.
void expectDebug(const QString& prefix) {
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
}

} // namespace

// Runs the store against a real database file in temporary documents, with a recording report
// writer in place of the real one and a clock moved by hand. Most tests call seed(), carry out
// operations through runTask() and then compare the store's lists, the log and the status history.
// The later tests build a store on a window port instead, which is fed with JSON snapshots, and
// the last pair covers the theme setting.
class TestIncidentProvider : public QObject {
    Q_OBJECT

private:
    // Not recreated by init(), so an advance made in one test is still in effect in the next.
    // Tests therefore take the expected time from m_clock.now() and do not assume 9:30. Declared
    // first so that it outlives the store that is built on it.
    test::ManualClock m_clock{at(9, 30)};
    std::unique_ptr<test::TempDocuments> m_docs;
    std::unique_ptr<DatabaseHelper> m_db;
    std::unique_ptr<test::RecordingReportWriter> m_report;
    std::unique_ptr<IncidentProvider> m_store;

    IncidentProvider& store() { return *m_store; }
    // Returns a copy, so a test can keep it as a "before" picture while the store moves on. The
    // lookup is dereferenced unchecked: call this, and storedUnit(), only with an id that exists.
    Incident stored(const QString& id) { return *store().findIncident(id); }
    Unit storedUnit(const QString& id) { return *store().findUnit(id); }

    // Units a, b, hlf; channel x; incident i (a, hlf bound, channel x) with one line.
    void seed() {
        // Units and channel are saved before the incident that refers to them. None of the seeding
        // shows up in the status history, so the expected histories in the tests begin with the
        // first operation after seed().
        for (const Unit& u :
             {unitWithId("a"), unitWithId("b"),
              makeUnit(QStringLiteral("HLF 1"), {.id = "hlf", .status = FmsStatus::Status1ReadyRadio})})
            runTask(store().saveUnit(u));
        runTask(store().saveRadioChannel({QStringLiteral("x"), QStringLiteral("Kanal X"), {}}));
        runTask(store().saveIncident(incidentWithId(
            QStringLiteral("i"), {unitWithId("a"), makeUnit(QStringLiteral("HLF 1"), {.id = "hlf"})},
            QStringLiteral("x"))));
        // The padding is deliberate: tests expect the line as "Lagemeldung", which shows that
        // manual entries are trimmed before they are stored.
        runTask(store().addManualLogEntry(QStringLiteral("  Lagemeldung  "), QStringLiteral("i")));
    }

private Q_SLOTS:
    // QTest calls this before each test function and again before each data row, so every row of
    // closeRules starts from an empty database.
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_db = std::make_unique<DatabaseHelper>(m_docs->path());
        // Has to come before the store is used: on a helper that was not initialised, saving ends
        // in DatabaseStateError, as failuresOfAClosedStoreRaise shows.
        m_db->initializeDatabase();
        m_report = std::make_unique<test::RecordingReportWriter>();
        // The store gets the report writer as a plain pointer and does not own it; m_report has to
        // stay alive for as long as the store does.
        m_store = std::make_unique<IncidentProvider>(*m_db, m_report.get(), m_clock);
    }
    // Tears down in the reverse order of init(): the store works on the database and the report
    // writer, and the database on a path inside the temporary documents, so each goes before what
    // it depends on.
    void cleanup() {
        m_store.reset();
        m_report.reset();
        m_db.reset();
        m_docs.reset();
    }

    // Every status change of a unit lands in the history with its incident, and
    // the incident's own start and end; nothing is recorded for a status kept.
    void statusChangesAreRecorded() {
        seed();
        const QDate today = m_clock.now().date();
        runTask(store().activateIncident(QStringLiteral("i")));
        // The incident is already active, so b is recorded as "followUpAlarm" and not as "alarm",
        // once for the incident and once for the unit.
        runTask(store().assignAdditionalUnits({QStringLiteral("b")}, QStringLiteral("i")));
        runTask(store().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status3Assigned));
        // Repeats the status a already has. The expected list holds a single "a status3Assigned
        // i", so the repetition must leave no row.
        runTask(store().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status3Assigned));
        runTask(store().updateUnitFmsStatus(QStringLiteral("hlf"), FmsStatus::Status4OnScene));
        // The row for this release still names incident i, although the unit is no longer bound to
        // it afterwards.
        runTask(store().unassignUnit(QStringLiteral("hlf")));
        // Brings a back to status 1, because closing is refused while a bound unit is in status 3.
        // Closing then sets a to status 2, which gives the second of its two last rows; b gets no
        // row there because its status does not change.
        runTask(store().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status1ReadyRadio));
        store().selectIncidentForPreparation(stored(QStringLiteral("i")));
        QVERIFY(runTask(store().closeActiveIncident()));
        // The unit management setting a status by hand.
        runTask(store().saveUnit(
            storedUnit(QStringLiteral("b"))
                .copyWith({.currentStatus = FmsStatus::Status6OutOfService, .statusTime = m_clock.now()})));

        // Each row becomes "unit status incident", with "-" for an id that is not set. Rows about
        // the incident itself have no unit, as in "- closed i"; the change made by hand on the
        // released unit b has no incident, as in "b status6OutOfService -".
        QStringList recorded;
        for (const StatusChange& c : m_db->readStatusHistory(today))
            recorded << QStringLiteral("%1 %2 %3")
                            .arg(c.unitId.value_or(QStringLiteral("-")), c.status,
                                 c.incidentId.value_or(QStringLiteral("-")));
        // The alarm is recorded with the units it called.
        QCOMPARE(recorded,
                 QStringList({"- active i", "- alarm i", "a alarm i", "hlf alarm i", "- followUpAlarm i",
                              "b followUpAlarm i", "a status3Assigned i", "hlf status4OnScene i",
                              "hlf status2ReadyStation i", "a status1ReadyRadio i", "a status2ReadyStation i",
                              "- closed i", "b status6OutOfService -"}));
        // The existing records and log lines stay as they were.
        QCOMPARE(messages(stored(QStringLiteral("i")).timeline).first(), QStringLiteral("Lagemeldung"));
    }

    // The history, the status times and the log lines are timed by the window's
    // clock, not the wall clock: the day report reads them against that clock.
    void historyFollowsTheWindowsClock() {
        seed();
        test::ManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        // A second store on the same database, with its own clock set to another year. Any time
        // taken from the fixture's clock or from the system would fall outside the day that is
        // read back below.
        IncidentProvider timed(*m_db, nullptr, clock);
        const auto minute = [](int m) { return QDateTime(QDate(2024, 5, 6), QTime(9, m)); };
        runTask(timed.activateIncident(QStringLiteral("i")));
        clock.advance(std::chrono::minutes(2));
        runTask(timed.updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status3Assigned));
        clock.advance(std::chrono::minutes(3));
        runTask(timed.unassignUnit(QStringLiteral("hlf")));
        clock.advance(std::chrono::minutes(5));
        timed.selectIncidentForPreparation(*timed.findIncident(QStringLiteral("i")));
        runTask(timed.updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status1ReadyRadio));
        QVERIFY(runTask(timed.closeActiveIncident()));

        QList<QDateTime> times;
        for (const StatusChange& c : m_db->readStatusHistory(QDate(2024, 5, 6)))
            times << c.changedAt;
        // Nine rows: four at minute 0 from activating (active, alarm, and the alarm of a and of
        // hlf), a to status 3 at minute 2, hlf released at 2 + 3 = 5, and three at 5 + 5 = 10 for
        // a to status 1, a to status 2 and the closing.
        QCOMPARE(times, (QList<QDateTime>{minute(0), minute(0), minute(0), minute(0), minute(2), minute(5),
                                          minute(10), minute(10), minute(10)}));
        QCOMPARE(timed.findUnit(QStringLiteral("hlf"))->statusTimestamp, minute(5));
        // Closing sets the status of a once more, at the same minute 10 as the change to status 1
        // before it.
        QCOMPARE(timed.findUnit(QStringLiteral("a"))->statusTimestamp, minute(10));
        QList<QDateTime> lineTimes;
        const Incident closed = *timed.findIncident(QStringLiteral("i"));
        for (const TimelineEntry& e : closed.timeline)
            if (e.message.startsWith(QStringLiteral("Statusänderung")))
                lineTimes << e.timestamp;
        // Two lines, although more statuses changed: releasing hlf writes a line with a different
        // text, which the prefix filter leaves out, and closing writes none.
        QCOMPARE(lineTimes, (QList<QDateTime>{minute(2), minute(10)}));
    }

    // Deleting an incident sets its bound units to status 2: recorded too.
    void deletingRecordsTheReleasedUnits() {
        seed();
        runTask(store().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status3Assigned));
        runTask(store().deleteIncident(QStringLiteral("i")));
        const QList<StatusChange> history = m_db->readStatusHistory(m_clock.now().date());
        QCOMPARE(history.size(), 3); // a to 3; a and hlf to 2
        // The history keeps the id of the incident even though the incident itself is gone by now.
        QCOMPARE(history.last().incidentId, std::optional<QString>(QStringLiteral("i")));
        QCOMPARE(history.last().fmsStatus(), std::optional(FmsStatus::Status2ReadyStation));
    }

    void recordOperationsWriteAndReload() {
        QSignalSpy changed(&store(), &IncidentProvider::changed);
        runTask(store().saveUnit(unitWithId("a")));
        // The ids 3, 1, 2 are saved in an order that matches neither the ids nor the names, so the
        // comparison below can only succeed if the store sorts by name.
        runTask(store().saveRadioChannel({QStringLiteral("3"), QStringLiteral("b-Kanal"), {}}));
        runTask(store().saveRadioChannel({QStringLiteral("1"), QStringLiteral("Z-Kanal"), {}}));
        runTask(store().saveRadioChannel({QStringLiteral("2"), QStringLiteral("A-Kanal"), {}}));
        runTask(store().saveAlarmLoop(
            {QStringLiteral("l"), QStringLiteral("Zug"), QString(), {QStringLiteral("a")}}));
        runTask(store().saveSetting(QStringLiteral("fax_mode"), true));
        runTask(store().saveSetting(QStringLiteral("volume"), 80));
        runTask(store().saveSetting(QStringLiteral("name"), QStringLiteral("Wache 1")));
        QCOMPARE(ids(store().units()), QStringList({"a"}));
        QStringList names;
        for (const auto& c : store().radioChannels())
            names << c.name;
        QCOMPARE(names, QStringList({"A-Kanal", "Z-Kanal", "b-Kanal"})); // character codes: upper case first
        QCOMPARE(store().alarmLoops().size(), 1);
        // Settings come back as text whatever type was saved: true is read as "true" and 80 as
        // "80". A reader has to convert them itself.
        const QJsonObject settings = store().getSettings();
        QCOMPARE(settings.value(QStringLiteral("fax_mode")), QJsonValue(QStringLiteral("true")));
        QCOMPARE(settings.value(QStringLiteral("volume")), QJsonValue(QStringLiteral("80")));
        QCOMPARE(settings.value(QStringLiteral("name")), QJsonValue(QStringLiteral("Wache 1")));
        // The notification after a load is queued, so the event loop has to run before the spy
        // sees anything; QTRY_VERIFY does that while it waits.
        QTRY_VERIFY(changed.count() > 0);

        runTask(store().deleteUnit(QStringLiteral("a")));
        runTask(store().deleteRadioChannel(QStringLiteral("1")));
        runTask(store().deleteAlarmLoop(QStringLiteral("l")));
        QVERIFY(store().units().isEmpty());
        QCOMPARE(store().radioChannels().size(), 2);
        QVERIFY(store().alarmLoops().isEmpty());
    }

    // A null value clears the setting in the file, so readers see it unset
    // (and use their default) instead of the text "null".
    void savingNullRemovesTheSetting() {
        runTask(store().saveSetting(QStringLiteral("home_address"), QStringLiteral("Hauptstraße 1")));
        // A default-constructed QJsonValue is JSON null, which is different from an empty string.
        runTask(store().saveSetting(QStringLiteral("home_address"), QJsonValue()));
        QVERIFY(!store().getSettings().contains(QStringLiteral("home_address")));
        // Opens the same file a second time, so the check reads what was written to disk and not
        // what the first helper or the store may hold in memory.
        DatabaseHelper reopened(m_docs->path());
        reopened.initializeDatabase();
        QVERIFY(!reopened.getSettings().contains(QStringLiteral("home_address")));
    }

    // One notification after the current work, however many loads ran.
    void notificationIsScheduledOnce() {
        QSignalSpy changed(&store(), &IncidentProvider::changed);
        store().loadInitialData();
        store().loadInitialData();
        // Both loads have returned, yet nothing is emitted until the event loop runs; the two
        // requests then arrive as one signal.
        QCOMPARE(changed.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);

        // Local operations notify at once.
        store().selectIncidentForPreparation(std::nullopt);
        QCOMPARE(changed.count(), 2);
        expectDebug(QStringLiteral("[Provider] Fokus-Einsatz gewechselt auf: i"));
        store().setFocusedIncident(QStringLiteral("i"));
        QCOMPARE(changed.count(), 3);
        store().setFocusedIncident(QStringLiteral("i")); // unchanged: nothing
        QCOMPARE(changed.count(), 3);
        QTest::ignoreMessage(QtDebugMsg, "[Provider] Formular-Isolationsmodus gesetzt auf: true");
        // Isolation is a plain switch and emits no change signal, which is why the count stays at
        // 3.
        store().setEditingStatus(true);
        QVERIFY(store().formIsolation());
        QCOMPARE(changed.count(), 3);
    }

    void failuresOfAClosedStoreRaise() {
        test::TempDocuments docs;
        // The helper is constructed but never initialised; this is the closed state that the test
        // needs. Building a store on it is allowed, and the error surfaces when something is to be
        // written.
        DatabaseHelper closed(docs.path());
        IncidentProvider s(closed, nullptr, m_clock);
        QVERIFY_THROWS_EXCEPTION(DatabaseStateError, runTask(s.saveUnit(unitWithId("a"))));
        QVERIFY_THROWS_EXCEPTION(DatabaseStateError, runTask(s.saveSetting(QStringLiteral("k"), 1)));
        // Gives the log entry below a target. Without an active incident, addManualLogEntry()
        // without an id returns quietly and would never reach the database that has to raise the
        // error.
        s.selectIncidentForPreparation(incidentWithId(QStringLiteral("i")));
        QVERIFY_THROWS_EXCEPTION(DatabaseStateError, runTask(s.addManualLogEntry(QStringLiteral("m"))));
        // Selecting an incident makes it the active one but does not add it to the list of
        // incidents.
        QVERIFY(s.incidents().isEmpty());
    }

    void activateWritesLineAndKeepsLog() {
        seed();
        // Puts a into status 3 before activating, so that an activation which reset unit statuses
        // would be noticed.
        runTask(store().updateUnitFmsStatus(QStringLiteral("a"), FmsStatus::Status3Assigned));
        runTask(store().activateIncident(QStringLiteral("i")));
        const Incident i = stored(QStringLiteral("i"));
        QCOMPARE(i.status, IncidentStatus::Active);
        QCOMPARE(store().activeIncident()->id, QStringLiteral("i"));
        QCOMPARE(store().activeIncident()->status, IncidentStatus::Active);
        QCOMPARE(messages(i.timeline),
                 QStringList({"Lagemeldung", "Statusänderung: Florian a ist jetzt Status Einsatz übernommen",
                              "Einsatz übernommen / gestartet."}));
        // Bindings and statuses as they were.
        QCOMPARE(sortedIds(i.assignedUnits), QStringList({"a", "hlf"}));
        QCOMPARE(storedUnit(QStringLiteral("a")).currentStatus, FmsStatus::Status3Assigned);
        QCOMPARE(i.radioChannelId, std::optional<QString>("x"));

        // Activating again, as any incident can be: one more line, nothing lost.
        runTask(store().activateIncident(QStringLiteral("i")));
        // The three lines from above plus one more for the second start.
        QCOMPARE(stored(QStringLiteral("i")).timeline.size(), 4);
    }

    void activateUnknownChangesNothing() {
        seed();
        const QList<Incident> before = store().incidents();
        // An unknown id is logged and swallowed: the task ends normally, so a caller learns of the
        // failure only by looking at the state.
        expectDebug(QStringLiteral("Could not activate incident with id nope: "));
        runTask(store().activateIncident(QStringLiteral("nope")));
        QCOMPARE(store().incidents(), before);
        QVERIFY(!store().activeIncident());
    }

    // Closing needs the bound units in status 1 or 2. The numbers are zero-based indexes, so
    // status 4 is row value 3. Status 6, out of service, blocks closing just like the statuses 3
    // to 5.
    void closeRules_data() {
        QTest::addColumn<int>("otherStatus"); // index of the second bound unit's status
        QTest::addColumn<bool>("closes");
        QTest::newRow("status 1") << 0 << true;
        QTest::newRow("status 2") << 1 << true;
        QTest::newRow("status 3") << 2 << false;
        QTest::newRow("status 4") << 3 << false;
        QTest::newRow("status 5") << 4 << false;
        QTest::newRow("status 6") << 5 << false;
    }
    void closeRules() {
        QFETCH(int, otherStatus);
        QFETCH(bool, closes);
        seed();
        runTask(store().saveSetting(QStringLiteral("station_name"), QStringLiteral("Wache Nord")));
        runTask(store().activateIncident(QStringLiteral("i")));
        // The status of the row goes to unit a, while hlf stays in status 1 throughout. One unit
        // that is not ready is therefore enough to refuse the closing.
        runTask(store().updateUnitFmsStatus(QStringLiteral("a"), *fmsStatusFromIndex(otherStatus)));
        store().setFocusedIncident(QStringLiteral("i"));
        // Copies taken before closing serve both outcomes: a refusal must leave the lists equal to
        // them, and after a success they give the units that the report should have received.
        const QList<Incident> incidentsBefore = store().incidents();
        const QList<Unit> unitsBefore = store().units();

        const bool result = runTask(store().closeActiveIncident());
        QCOMPARE(result, closes);
        // A refusal has no side effects: the report is not written, no unit is released and the
        // incident stays active.
        if (!closes) {
            QCOMPARE(store().incidents(), incidentsBefore);
            QCOMPARE(store().units(), unitsBefore);
            QVERIFY(m_report->calls.isEmpty());
            QCOMPARE(store().activeIncident()->id, QStringLiteral("i"));
            return;
        }

        // The report sees the incident as it was, with its log and units.
        QCOMPARE(m_report->calls.size(), 1);
        const auto& call = m_report->calls.first();
        QCOMPARE(call.incident.status, IncidentStatus::Active);
        QCOMPARE(call.incident.id, QStringLiteral("i"));
        // The expected order is worked out from the unit list because changing the status of a may
        // have moved its row behind hlf. The sorted comparison that follows pins the membership,
        // which this one alone would not do if both lists were empty.
        QStringList boundInListOrder;
        for (const Unit& u : unitsBefore)
            if (u.assignedIncidentId == QStringLiteral("i"))
                boundInListOrder << u.id;
        QCOMPARE(ids(call.units), boundInListOrder);
        QCOMPARE(sortedIds(call.units), QStringList({"a", "hlf"}));
        // The report has to get the units before they are released: in the row "status 1" it sees
        // a in status 1, while the store shows status 2 once closing is done.
        for (const Unit& u : call.units)
            QCOMPARE(u.currentStatus, u.id == QLatin1String("a") ? *fmsStatusFromIndex(otherStatus)
                                                                 : FmsStatus::Status1ReadyRadio);
        QCOMPARE(call.settings.value(QStringLiteral("station_name")),
                 QJsonValue(QStringLiteral("Wache Nord")));
        // The protocol is compared with the whole log of the database, line by line and in the
        // same order, with the fixed sender "Leitstelle" on each line.
        const QList<TimelineEntry> log = m_db->getAllTimelineEntries();
        QCOMPARE(call.protocol.size(), log.size());
        for (int k = 0; k < log.size(); ++k) {
            QCOMPARE(call.protocol[k].timestamp, log[k].timestamp);
            QCOMPARE(call.protocol[k].sender, QStringLiteral("Leitstelle"));
            QCOMPARE(call.protocol[k].message, log[k].message);
        }

        const Incident closed = stored(QStringLiteral("i"));
        QCOMPARE(closed.status, IncidentStatus::Closed);
        QVERIFY(closed.assignedUnits.isEmpty());
        // The radio channel stays bound from both sides after closing; units are released,
        // channels are not.
        QCOMPARE(closed.radioChannelId, std::optional<QString>("x"));
        QCOMPARE(store().radioChannels().first().assignedIncidentId, std::optional<QString>("i"));
        for (const char* id : {"a", "hlf"}) {
            QCOMPARE(storedUnit(id).currentStatus, FmsStatus::Status2ReadyStation);
            QVERIFY(!storedUnit(id).assignedIncidentId);
        }
        QVERIFY(!store().activeIncident());
        // Closing ends the active incident but leaves the focus on it, unlike deleting, which
        // clears both.
        QCOMPARE(store().focusedIncidentId(), std::optional<QString>("i"));
        QCOMPARE(closed.timeline.size(), log.size()); // closing writes no line
    }

    void closeWithoutActiveIsRefused() {
        seed();
        QCOMPARE(runTask(store().closeActiveIncident()), false);
        // The seeded incident exists but was never activated or selected, so there is nothing to
        // close and its status is untouched.
        QCOMPARE(stored(QStringLiteral("i")).status, IncidentStatus::Dispatched);
        QVERIFY(m_report->calls.isEmpty());
    }

    void failedReportDoesNotStopClosing() {
        seed();
        runTask(store().activateIncident(QStringLiteral("i")));
        // Makes the recording writer fail. The store logs the error and carries on, so a report
        // that cannot be written never keeps an incident open.
        m_report->fail = true;
        expectDebug(
            QStringLiteral("[INCIDENT PROVIDER] Fehler beim Erstellen des Einsatzberichts: PDF kaputt"));
        QVERIFY(runTask(store().closeActiveIncident()));
        QCOMPARE(stored(QStringLiteral("i")).status, IncidentStatus::Closed);
    }

    void statusChangeLines() {
        seed();
        // Bound unit: the line goes to its incident.
        m_clock.advance(std::chrono::minutes(5));
        // Taken before the change so that the log line and the unit can both be held against the
        // same instant.
        const QDateTime changedAt = m_clock.now();
        runTask(store().updateUnitFmsStatus(QStringLiteral("hlf"), FmsStatus::Status4OnScene));
        QCOMPARE(stored(QStringLiteral("i")).timeline.last().message,
                 QStringLiteral("Statusänderung: HLF 1 ist jetzt Status Einsatzort an"));
        // Line and status take the store's clock.
        QCOMPARE(stored(QStringLiteral("i")).timeline.last().timestamp, changedAt);
        QCOMPARE(storedUnit(QStringLiteral("hlf")).statusTimestamp, changedAt);

        // Unbound unit, no active incident: status changes, no line anywhere.
        const int lines = m_db->getAllTimelineEntries().size();
        runTask(store().updateUnitFmsStatus(QStringLiteral("b"), FmsStatus::Status6OutOfService));
        QCOMPARE(storedUnit(QStringLiteral("b")).currentStatus, FmsStatus::Status6OutOfService);
        QCOMPARE(m_db->getAllTimelineEntries().size(), lines);

        // Unbound unit with an active incident: the line goes there.
        runTask(store().saveIncident(incidentWithId(QStringLiteral("j"))));
        // Selecting for preparation is enough to make an incident active here; it need not have
        // been started with activateIncident(). That is why the line of the unbound unit b goes to
        // j.
        store().selectIncidentForPreparation(stored(QStringLiteral("j")));
        runTask(store().updateUnitFmsStatus(QStringLiteral("b"), FmsStatus::Status1ReadyRadio));
        QCOMPARE(messages(stored(QStringLiteral("j")).timeline),
                 QStringList({"Statusänderung: Florian b ist jetzt Status Frei unter Funk"}));

        // An unknown unit fails to the caller, nothing changes.
        const QList<Unit> before = store().units();
        // Here the error reaches the caller, whereas unassignUnit() only logs an unknown unit.
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(store().updateUnitFmsStatus(
                                                     QStringLiteral("ghost"), FmsStatus::Status3Assigned)));
        QCOMPARE(store().units(), before);
    }

    void unassignReleases() {
        seed();
        runTask(store().updateUnitFmsStatus(QStringLiteral("hlf"), FmsStatus::Status4OnScene));
        runTask(store().unassignUnit(QStringLiteral("hlf")));
        const Unit hlf = storedUnit(QStringLiteral("hlf"));
        QCOMPARE(hlf.currentStatus, FmsStatus::Status2ReadyStation);
        QVERIFY(!hlf.assignedIncidentId);
        // The line goes to the incident the unit has just left, so the incident must be determined
        // before the binding is removed.
        QCOMPARE(stored(QStringLiteral("i")).timeline.last().message,
                 QStringLiteral("Fahrzeug aus Einsatz entlassen: HLF 1"));
        QCOMPARE(ids(stored(QStringLiteral("i")).assignedUnits), QStringList({"a"}));

        // A unit bound to nothing: status 2, no line.
        runTask(store().updateUnitFmsStatus(QStringLiteral("b"), FmsStatus::Status6OutOfService));
        const int lines = m_db->getAllTimelineEntries().size();
        runTask(store().unassignUnit(QStringLiteral("b")));
        QCOMPARE(storedUnit(QStringLiteral("b")).currentStatus, FmsStatus::Status2ReadyStation);
        QCOMPARE(m_db->getAllTimelineEntries().size(), lines);

        expectDebug(QStringLiteral("Could not unassign unit with id ghost: "));
        runTask(store().unassignUnit(QStringLiteral("ghost")));
    }

    void assignAdditionalUnits() {
        seed();
        // A status other than the seeded one shows further down that assigning a unit changes its
        // binding and not its status.
        runTask(store().updateUnitFmsStatus(QStringLiteral("b"), FmsStatus::Status3Assigned));
        runTask(store().saveIncident(incidentWithId(QStringLiteral("j"))));
        const int lines = m_db->getAllTimelineEntries().size();

        // Neither an id nor an active incident: nothing.
        runTask(store().assignAdditionalUnits({QStringLiteral("b")}));
        QVERIFY(!storedUnit(QStringLiteral("b")).assignedIncidentId);

        expectDebug(QStringLiteral("Konnte Fahrzeug mit ID ghost für Zuweisung nicht finden: "));
        // The unknown id stands first on purpose: b is still assigned, so one missing unit is
        // logged and skipped and does not end the loop.
        runTask(store().assignAdditionalUnits({QStringLiteral("ghost"), QStringLiteral("b")},
                                              QStringLiteral("j")));
        QCOMPARE(storedUnit(QStringLiteral("b")).assignedIncidentId, std::optional<QString>("j"));
        QCOMPARE(storedUnit(QStringLiteral("b")).currentStatus, FmsStatus::Status3Assigned);
        QCOMPARE(m_db->getAllTimelineEntries().size(), lines); // no line

        // Without an id the active incident is the target; a unit can move.
        store().selectIncidentForPreparation(stored(QStringLiteral("i")));
        // Moves b from j to i. A unit has a single binding, so j loses it without any call to
        // unassignUnit().
        runTask(store().assignAdditionalUnits({QStringLiteral("b")}));
        QCOMPARE(sortedIds(stored(QStringLiteral("i")).assignedUnits), QStringList({"a", "b", "hlf"}));
        QVERIFY(stored(QStringLiteral("j")).assignedUnits.isEmpty());
    }

    void manualLogEntries() {
        seed();
        runTask(store().saveIncident(incidentWithId(QStringLiteral("j"))));
        // Neither target: nothing.
        const int lines = m_db->getAllTimelineEntries().size();
        runTask(store().addManualLogEntry(QStringLiteral("verloren")));
        QCOMPARE(m_db->getAllTimelineEntries().size(), lines);

        // The given id wins over the active incident.
        store().selectIncidentForPreparation(stored(QStringLiteral("i")));
        // Incident i is active at this point, but the line with an explicit id goes to j and
        // leaves i alone.
        runTask(store().addManualLogEntry(QStringLiteral("nach j"), QStringLiteral("j")));
        // Tabs and line breaks at the ends are trimmed as well as spaces.
        runTask(store().addManualLogEntry(QStringLiteral("\tnach i\n")));
        QCOMPARE(messages(stored(QStringLiteral("j")).timeline), QStringList({"nach j"}));
        QCOMPARE(stored(QStringLiteral("i")).timeline.last().message, QStringLiteral("nach i"));
    }

    // Lines written faster than the clock ticks keep distinct millisecond ids.
    void timelineIdsStayUniqueAndNumeric() {
        // The clock stands still: every id after the first is taken by counting on.
        const qint64 start = m_clock.now().toMSecsSinceEpoch();
        seed();
        for (int n = 0; n < 25; ++n)
            runTask(store().addManualLogEntry(QStringLiteral("Zeile %1").arg(n), QStringLiteral("i")));
        // A second store on the same file (a restarted master) must not reuse ids either.
        IncidentProvider second(*m_db, nullptr, m_clock);
        for (int n = 0; n < 5; ++n)
            runTask(second.addManualLogEntry(QStringLiteral("zweiter %1").arg(n), QStringLiteral("i")));

        const QList<TimelineEntry> all = m_db->getAllTimelineEntries();
        // One line from seed(), 25 from the first store and 5 from the second.
        QCOMPARE(all.size(), 31);
        QSet<QString> seen;
        for (const auto& e : all) {
            bool ok = false;
            const qint64 ms = e.id.toLongLong(&ok);
            QVERIFY2(ok, qPrintable(e.id));
            // With 31 distinct ids in a range of 31 values, the ids run from start to start + 30
            // without a gap, so counting on goes up by one each time.
            QVERIFY(ms >= start && ms < start + 31);
            QVERIFY2(!seen.contains(e.id), qPrintable(e.id));
            seen.insert(e.id);
        }
    }

    void deleteClearsActiveAndFocus() {
        seed();
        runTask(store().activateIncident(QStringLiteral("i")));
        store().setFocusedIncident(QStringLiteral("i"));
        runTask(store().deleteIncident(QStringLiteral("i")));
        QVERIFY(!store().activeIncident());
        QVERIFY(!store().focusedIncidentId());
        QVERIFY(store().incidents().isEmpty());
        // hlf was never touched by this test itself; the deletion both releases it and sets it to
        // status 2. The radio channel is freed too, which closing does not do.
        QVERIFY(!storedUnit(QStringLiteral("hlf")).assignedIncidentId);
        QCOMPARE(storedUnit(QStringLiteral("hlf")).currentStatus, FmsStatus::Status2ReadyStation);
        QVERIFY(!store().radioChannels().first().assignedIncidentId);

        // Another incident's deletion leaves focus alone.
        runTask(store().saveIncident(incidentWithId(QStringLiteral("j"))));
        runTask(store().saveIncident(incidentWithId(QStringLiteral("k"))));
        store().setFocusedIncident(QStringLiteral("j"));
        runTask(store().deleteIncident(QStringLiteral("k")));
        QCOMPARE(store().focusedIncidentId(), std::optional<QString>("j"));
    }

    void lifecycle() {
        seed();
        runTask(store().activateIncident(QStringLiteral("i")));
        QVERIFY(runTask(store().closeActiveIncident()));
        const int closedLines = stored(QStringLiteral("i")).timeline.size();

        // Reopening leads back to Dispatched and keeps the log as it was, without a line of its
        // own.
        runTask(store().reopenIncident(QStringLiteral("i")));
        QCOMPARE(stored(QStringLiteral("i")).status, IncidentStatus::Dispatched);
        QCOMPARE(stored(QStringLiteral("i")).timeline.size(), closedLines);

        runTask(store().activateIncident(QStringLiteral("i")));
        QVERIFY(runTask(store().closeActiveIncident()));
        // Also leads back to Dispatched, but starts a fresh log: the old lines are gone and a
        // single line about the reuse remains. The radio channel is kept.
        runTask(store().reactivateIncident(QStringLiteral("i")));
        const Incident reused = stored(QStringLiteral("i"));
        QCOMPARE(reused.status, IncidentStatus::Dispatched);
        QCOMPARE(messages(reused.timeline),
                 QStringList({"Einsatz für Wiederverwendung reaktiviert (Zurück in Vorbereitung)."}));
        QCOMPARE(reused.radioChannelId, std::optional<QString>("x"));

        expectDebug(QStringLiteral("Could not reopen incident with id nope: "));
        runTask(store().reopenIncident(QStringLiteral("nope")));
        expectDebug(QStringLiteral("[Provider] Fehler beim Reaktivieren des Einsatzes: "));
        runTask(store().reactivateIncident(QStringLiteral("nope")));
    }

    // A reload refreshes the active incident, or drops it when it is gone.
    void reloadFollowsActiveIncident() {
        seed();
        store().selectIncidentForPreparation(stored(QStringLiteral("i")));
        // Writes past the store, straight into the database. The store has taken over the change
        // by the time the call returns, as no event loop runs before the next check.
        m_db->saveIncident(stored(QStringLiteral("i")).copyWith({.keyword = QStringLiteral("TH2")}));
        QCOMPARE(store().activeIncident()->keyword, QStringLiteral("TH2"));
        m_db->deleteIncident(QStringLiteral("i"));
        QVERIFY(!store().activeIncident());
    }

    // ---- the mirror of a sub-window ------------------------------------------

    void remoteSnapshots() {
        LocalWindowFacility facility; // no master: anything sent would fail
        const WindowPort port(facility, 1);
        // Built on a window port instead of a database, the store has no file of its own and takes
        // its state from updateRemoteData().
        IncidentProvider mirror(port, m_clock);
        QSignalSpy changed(&mirror, &IncidentProvider::changed);

        // Only incidents and units, as a monitor's start argument carries them.
        const QJsonObject partial = QJsonDocument::fromJson(R"({
            "incidents": [{"id":"i","incidentNumber":"1","keyword":"B1","address":"A","priority":"high",
                           "reporter":"r","remarks":"","status":"active"}],
            "units": [{"id":"u","callsign":"LF","assignedIncidentId":"i"}, {"id":"v","callsign":"RW"}]
        })")
                                        .object();
        // The incident comes without a list of units, so the mirror fills it from the units whose
        // assignedIncidentId names it: u is bound to i, v to nothing.
        mirror.updateRemoteData(partial);
        QCOMPARE(mirror.incidents().size(), 1);
        QCOMPARE(ids(mirror.incidents().first().assignedUnits),
                 QStringList({"u"})); // taken from the unit list
        QVERIFY(mirror.radioChannels().isEmpty() && mirror.alarmLoops().isEmpty() &&
                mirror.getSettings().isEmpty());
        QVERIFY(!mirror.focusedIncidentId());
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);

        // Makes i the active incident, so the snapshots below can show what happens to it when it
        // changes and when it disappears.
        mirror.selectIncidentForPreparation(mirror.incidents().first());
        QJsonObject full = partial;
        QJsonObject inc = full[SnapshotKey::kIncidents].toArray().first().toObject();
        inc[QStringLiteral("keyword")] = QStringLiteral("B3");
        // An empty list is not the same as a missing one. Unit u still names i as its incident,
        // but the list given here takes precedence and stays empty.
        inc[QStringLiteral("assignedUnits")] = QJsonArray();
        full[SnapshotKey::kIncidents] = QJsonArray{inc};
        full[SnapshotKey::kFocusedIncidentId] = QStringLiteral("i");
        full[SnapshotKey::kSettings] = QJsonObject{{QStringLiteral("theme_mode"), QStringLiteral("light")}};
        // Sent in the wrong order on purpose: the mirror sorts channels by character code as the
        // database store does, so "B" comes before "b".
        full[SnapshotKey::kRadioChannels] =
            QJsonArray{QJsonObject{{"id", "2"}, {"name", "b"}}, QJsonObject{{"id", "1"}, {"name", "B"}}};
        // The target units travel as one text separated by commas and are split into a list on
        // arrival.
        full[SnapshotKey::kAlarmLoops] = QJsonArray{QJsonObject{{"id", "l"}, {"targetUnitIds", "u,v"}}};
        mirror.updateRemoteData(full);
        QVERIFY(mirror.incidents().first().assignedUnits.isEmpty()); // the map's own list wins
        QCOMPARE(mirror.activeIncident()->keyword, QStringLiteral("B3"));
        QCOMPARE(mirror.focusedIncidentId(), std::optional<QString>("i"));
        QCOMPARE(mirror.radioChannels().first().name, QStringLiteral("B"));
        QCOMPARE(mirror.alarmLoops().first().targetUnitIds, QStringList({"u", "v"}));

        // Without "settings" the old ones stay; an active incident that vanished stays as it was.
        mirror.updateRemoteData(QJsonObject{{QStringLiteral("units"), QJsonArray()}});
        QCOMPARE(mirror.getSettings().value(QStringLiteral("theme_mode")),
                 QJsonValue(QStringLiteral("light")));
        QVERIFY(mirror.incidents().isEmpty());
        QCOMPARE(mirror.activeIncident()->keyword, QStringLiteral("B3"));
        QVERIFY(!mirror.focusedIncidentId());
    }

    // An unreadable record leaves the whole mirror as it was.
    void remoteSnapshotIsAllOrNothing() {
        LocalWindowFacility facility;
        const WindowPort port(facility, 1);
        IncidentProvider mirror(port, m_clock);
        const QJsonObject good = QJsonDocument::fromJson(R"({"focused_incident_id":"i","settings":{"a":"1"},
            "units":[{"id":"u"}],
            "incidents":[{"id":"i","incidentNumber":"1","keyword":"B1","address":"A","priority":"high",
                          "reporter":"r","remarks":"","status":"active"}]})")
                                     .object();
        mirror.updateRemoteData(good);
        // Delivers the notification still queued from the good snapshot before the spy is
        // attached; otherwise it would be counted against the bad one.
        QCoreApplication::processEvents();
        QSignalSpy changed(&mirror, &IncidentProvider::changed);

        // The first unit is well formed and the second has a number as its callsign. Focus,
        // settings and incidents differ from the good snapshot too, so anything applied before the
        // error is found would show in the checks below.
        const QJsonObject bad = QJsonDocument::fromJson(R"({"focused_incident_id":"j","settings":{"a":"2"},
            "units":[{"id":"w"},{"id":"x","callsign":7}],"incidents":[]})")
                                    .object();
        QVERIFY_THROWS_EXCEPTION(RecordFormatError, mirror.updateRemoteData(bad));
        QCOMPARE(mirror.focusedIncidentId(), std::optional<QString>("i"));
        QCOMPARE(mirror.getSettings().value(QStringLiteral("a")), QJsonValue(QStringLiteral("1")));
        QCOMPARE(ids(mirror.units()), QStringList({"u"}));
        QCOMPARE(mirror.incidents().size(), 1);
        QCoreApplication::processEvents(); // a notification would be queued by now
        QCOMPARE(changed.count(), 0);

        // While the form is isolated, snapshots are dropped.
        mirror.setEditingStatus(true);
        // An empty snapshot would clear the list of incidents. It has no effect while isolation is
        // on, and the same object clears the list once isolation is off.
        mirror.updateRemoteData(QJsonObject());
        QCOMPARE(mirror.incidents().size(), 1);
        mirror.setEditingStatus(false);
        mirror.updateRemoteData(QJsonObject());
        QVERIFY(mirror.incidents().isEmpty());

        // A remote store with nothing to target sends nothing (no master here to answer).
        runTask(mirror.assignAdditionalUnits({QStringLiteral("u")}));
        mirror.loadInitialData(); // does nothing remotely
    }

    // ---- theme ---------------------------------------------------------------

    void themeModeFromSetting_data() {
        // An invalid QVariant stands for a setting that does not exist, which keeps it apart from
        // the row with an empty text. The modes are passed as int, so the enum needs no
        // registration with the meta type system.
        QTest::addColumn<QVariant>("stored"); // invalid: no setting
        QTest::addColumn<int>("mode");
        QTest::newRow("absent") << QVariant() << int(ThemeMode::Dark);
        QTest::newRow("light") << QVariant("light") << int(ThemeMode::Light);
        QTest::newRow("system") << QVariant("system") << int(ThemeMode::System);
        QTest::newRow("dark") << QVariant("dark") << int(ThemeMode::Dark);
        // The comparison is exact: neither capitals nor surrounding spaces are forgiven, and
        // whatever is not recognised falls back to dark.
        QTest::newRow("capital Light") << QVariant("Light") << int(ThemeMode::Dark);
        QTest::newRow("padded") << QVariant(" light") << int(ThemeMode::Dark);
        QTest::newRow("other") << QVariant("blau") << int(ThemeMode::Dark);
        QTest::newRow("empty") << QVariant("") << int(ThemeMode::Dark);
    }
    void themeModeFromSetting() {
        // This local variable hides the helper stored() of the class within this method.
        QFETCH(QVariant, stored);
        QFETCH(int, mode);
        const std::optional<QString> value =
            stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
        QCOMPARE(int(ThemeProvider::modeFromSetting(value)), mode);

        ThemeProvider theme;
        QCOMPARE(theme.mode(), ThemeMode::Dark);
        QSignalSpy changed(&theme, &ThemeProvider::changed);
        theme.loadTheme(value);
        QCOMPARE(int(theme.mode()), mode);
        // Loading emits the signal even when the mode stays the same, as in the row "absent",
        // where dark follows dark.
        QCOMPARE(changed.count(), 1); // also when nothing changed
    }
};

// Uses QCoreApplication, so the tests run without a display while queued signals still work. The
// moc include below is needed because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestIncidentProvider)
#include "tst_incident_provider.moc"
