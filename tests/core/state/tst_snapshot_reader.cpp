// SPDX-License-Identifier: GPL-3.0-or-later
// The direct snapshot reader must give exactly what the general way (a JSON
// document and the record readers) gives for the master's own text, leave every
// other form to the general way, and never keep a stale value it shares.
#include "core/database/database_helper.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/log/app_logger.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QJsonDocument>
#include <QTest>

using namespace talvorn;
using test::runTask;

namespace {

// A local time on 8 March 2025: at(9, 7, 300) is written as 2025-03-08T09:07:00.300, a text that
// rows of otherFormsAreLeftToTheGeneralReader_data search for. Change the two together.
QDateTime at(int h, int m, int ms = 0) {
    return QDateTime(QDate(2025, 3, 8), QTime(h, m, 0, ms), Qt::LocalTime);
}

// The rows below edit these values in the master's text; milliseconds, umlauts
// and three distinct crew parts show a field the direct reader skips or misreads.
Unit unit(const QString& id, const QString& callsign) {
    // The type KFZ and the first strength number 9 appear word for word in those rows too, as
    // "vehicleType":"KFZ" and "total":9.
    return test::makeUnit(callsign,
                          {.id = id, .type = S("KFZ"), .since = at(8, 0, 250), .strength = {9, 4, 2}});
}

// The number is derived from the id: i1 becomes 2025-i1.
Incident incident(const QString& id, const QString& keyword) {
    return test::makeIncident(S("2025-") + id, keyword,
                              {.id = id,
                               .priority = IncidentPriority::High,
                               .address = S("Hauptstraße 12"),
                               .reporter = S("Frau Müller")});
}

TimelineEntry line(const QString& id, const QString& incidentId, const QDateTime& when,
                   const QString& message) {
    return {id, incidentId, when, message};
}

} // namespace

// The hub writes the text of a seeded master, and a mirror on m_port reads it with
// updateRemoteDataFromText. That call returns true when the direct reader took the text and false
// when it left it alone. Accepted texts are read a second time through QJsonDocument and the
// results compared; refused ones must leave the mirror empty.
class TestSnapshotReader : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDocuments> m_docs;
    std::unique_ptr<DatabaseHelper> m_db;
    SystemClock m_clock;
    std::unique_ptr<IncidentProvider> m_master;
    std::unique_ptr<AppLogger> m_logger;
    std::unique_ptr<LocalWindowFacility> m_facility;
    std::unique_ptr<WindowPort> m_masterPort;
    std::unique_ptr<WindowPort> m_port;
    std::unique_ptr<MasterHub> m_hub;

    // Builds the text anew from the master's present state on each call. A test that reads a text
    // twice, directly and for comparison, must keep it in a variable.
    QString snapshotText() const { return QString::fromUtf8(m_hub->collectFullStateJson()); }

    // A mirror fed the general way, for comparison.
    void compareWithGeneralReader(const IncidentProvider& direct, const QString& text) {
        // The text must be the one that direct read last, since this second mirror starts empty
        // and knows nothing else.
        IncidentProvider general(*m_port, m_clock);
        general.updateRemoteData(QJsonDocument::fromJson(text.toUtf8()).object());
        // A failing QCOMPARE returns from here, so the loops at the end may index the general
        // lists by the sizes of the direct ones.
        QCOMPARE(direct.incidents(), general.incidents());
        QCOMPARE(direct.units(), general.units());
        QCOMPARE(direct.radioChannels(), general.radioChannels());
        QCOMPARE(direct.alarmLoops(), general.alarmLoops());
        QCOMPARE(direct.getSettings(), general.getSettings());
        QCOMPARE(direct.exercisePlan(), general.exercisePlan());
        QCOMPARE(direct.focusedIncidentId(), general.focusedIncidentId());
        // Equal instants are not enough: the local times must match too.
        for (qsizetype i = 0; i < direct.incidents().size(); ++i)
            for (qsizetype j = 0; j < direct.incidents()[i].timeline.size(); ++j)
                QCOMPARE(direct.incidents()[i].timeline[j].timestamp.toString(Qt::ISODateWithMs),
                         general.incidents()[i].timeline[j].timestamp.toString(Qt::ISODateWithMs));
    }

    // Two incidents with lines, bound and free units, a channel, a loop, settings, a planned alarm.
    void seed() {
        m_db->saveUnit(unit(S("u1"), S("Florian 1")));
        m_db->saveUnit(unit(S("u2"), S("Florian 2")));
        // Saved before the unit, the lines, the channel and the planned alarm that refer to them.
        m_db->saveIncident(incident(S("i1"), S("B2 Brand")));
        m_db->saveIncident(incident(S("i2"), S("TH1")));
        Unit bound = unit(S("u3"), S("HLF 20"));
        bound.assignedIncidentId = S("i1");
        bound.latitude = 53.55;
        // A tiny negative number, to cover a written form that ordinary degrees do not have.
        bound.longitude = -0.000001;
        bound.pagerLoop = S("Zug 1");
        // One millisecond is written as .001, so a reader that drops the leading zeros gives
        // another time.
        bound.alarmedAt = at(9, 0, 1);
        m_db->saveUnit(bound);
        m_db->saveTimelineEntry(line(S("1001"), S("i1"), at(9, 0, 1), S("Einsatz übernommen / gestartet.")));
        m_db->saveTimelineEntry(line(S("1002"), S("i1"), at(9, 5, 20), S("Lage: 2 Personen")));
        m_db->saveTimelineEntry(line(S("1003"), S("i2"), at(9, 7, 300), S("Anfahrt")));
        m_db->saveRadioChannel({S("c1"), S("Kanal 1"), S("i1")});
        m_db->saveAlarmLoop({S("l1"), S("Zug 1"), S(""), {S("u1"), S("u3")}});
        m_db->saveSetting(S("theme_mode"), S("dark"));
        m_db->savePlannedAlarm({S("i2"), at(11, 30)});
        m_master->setFocusedIncident(S("i1"));
    }

private Q_SLOTS:
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_db = std::make_unique<DatabaseHelper>(m_docs->path());
        m_db->initializeDatabase();
        m_master = std::make_unique<IncidentProvider>(*m_db, nullptr, m_clock);
        m_logger = std::make_unique<AppLogger>(m_docs->path(), m_clock);
        m_facility = std::make_unique<LocalWindowFacility>();
        m_masterPort = std::make_unique<WindowPort>(*m_facility, WindowFacility::kMasterId);
        m_port = std::make_unique<WindowPort>(*m_facility, 1);
        // The hub is given the port, the master, the database and the logger, so all of them must
        // exist before it.
        m_hub = std::make_unique<MasterHub>(*m_masterPort, *m_master, *m_db, *m_logger, m_clock,
                                            MasterHub::Outputs{});
    }
    // The hub goes first because it was built on nearly everything else; the folder that holds the
    // database and the log goes last.
    void cleanup() {
        m_hub.reset();
        m_port.reset();
        m_masterPort.reset();
        m_facility.reset();
        m_logger.reset();
        m_master.reset();
        m_db.reset();
        m_docs.reset();
    }

    // Texts that need escapes or more than one UTF-16 unit, numbers of every
    // written form, and absent values.
    void agreesWithGeneralReader_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariant>("weatherTemp"); // invalid: none
        QTest::newRow("plain") << S("Lagemeldung") << QVariant();
        // Covers the quote, the backslash, line feed and tab, and the control character 1, which
        // JSON can carry only as an escape. The slash needs none.
        QTest::newRow("escapes") << S("Er sagte \"Feuer\"\\\n\tC:\\Temp\x01/") << QVariant(-3.5);
        // The fire engine lies outside the basic plane and takes two UTF-16 units. The number 21.0
        // is a double with a whole value.
        QTest::newRow("beyond the basic plane") << S("🚒 Ölspur, Straße gesperrt") << QVariant(21.0);
        // Broken UTF-8 in a push is decoded to replacement characters before either reader sees it.
        QTest::newRow("broken UTF-8, decoded") << S("Fl\x98\x8dian 1/44-1") << QVariant(4.5);
        QTest::newRow("tiny and huge numbers") << S("") << QVariant(1e-7);
        QTest::newRow("exponent") << S("x") << QVariant(1.5e300);
    }
    void agreesWithGeneralReader() {
        QFETCH(QString, message);
        QFETCH(QVariant, weatherTemp);
        seed();
        Incident i = incident(S("i3"), message);
        if (weatherTemp.isValid()) {
            i.weatherTemp = weatherTemp.toDouble();
            // The same numbers as a position; one off the globe is read as none by both.
            i.latitude = 50.9772;
            i.longitude = weatherTemp.toDouble();
        }
        // The same text goes into a field of the incident, a timeline line, a setting and a
        // callsign, so each place where a string is read meets every row.
        i.weatherWindDir = message;
        m_db->saveIncident(i);
        m_db->saveTimelineEntry(line(S("2001"), S("i3"), at(10, 0, 999), message));
        // The message also serves as the key, so that keys with escapes are read as well. An empty
        // message gets the key leer instead.
        m_db->saveSetting(message.isEmpty() ? S("leer") : message, message);
        m_db->saveUnit(unit(S("u9"), message));

        const QString text = snapshotText();
        IncidentProvider mirror(*m_port, m_clock);
        QVERIFY(mirror.updateRemoteDataFromText(text));
        // The two seeded incidents and i3.
        QCOMPARE(mirror.incidents().size(), 3);
        // Compared with the text that was saved and not only with the general reader, since both
        // readers could get it wrong in the same way.
        QCOMPARE(mirror.findIncident(S("i3"))->timeline.first().message, message);
        QCOMPARE(mirror.findUnit(S("u9"))->callsign, message);
        QCOMPARE(mirror.exercisePlan(), (QList<PlannedAlarm>{{S("i2"), at(11, 30)}}));
        compareWithGeneralReader(mirror, text);
    }

    // Anything but the master's exact form goes the general way, and the mirror
    // stays untouched until it does.
    void otherFormsAreLeftToTheGeneralReader_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Still valid JSON that means the same, but not as the master writes it. Such rows show
        // that the direct reader goes by the exact form and not by the meaning.
        QTest::newRow("white space") << S("{\"focused_incident_id\"") << S("{ \"focused_incident_id\"");
        QTest::newRow("trailing text") << S("}]}") << S("}]} ");
        QTest::newRow("keys in another order") << S("\"callsign\":\"Florian 1\",\"vehicleType\":\"KFZ\"")
                                               << S("\"vehicleType\":\"KFZ\",\"callsign\":\"Florian 1\"");
        // The old list moves to the key x, so the text stays well formed and only the null is
        // unusual.
        QTest::newRow("a list that is null") << S("\"alarm_loops\":[") << S("\"alarm_loops\":null,\"x\":[");
        QTest::newRow("negative zero") << S("\"latitude\":null") << S("\"latitude\":-0");
        QTest::newRow("leading zero") << S("\"total\":9") << S("\"total\":09");
        QTest::newRow("fractional strength") << S("\"total\":9") << S("\"total\":9.5");
        // These are the two halves of the fire engine, written as escapes. The master's text has
        // the character itself.
        QTest::newRow("escaped surrogate pair") << S("Anfahrt") << S("\\ud83d\\ude92");
        QTest::newRow("escaped nul") << S("Anfahrt") << S("\\u0000");
        QTest::newRow("unknown escape") << S("Anfahrt") << S("\\x41");
        QTest::newRow("raw control character") << S("Anfahrt") << S("An\tfahrt");
        // Half of a surrogate pair cannot come out of decoded UTF-8, so it is put into the QString
        // directly.
        QTest::newRow("lone surrogate") << S("Anfahrt") << QString(QChar(0xD83D));
        QTest::newRow("unreadable time") << S("2025-03-08T09:07:00.300") << S("gestern");
        QTest::newRow("time as a number") << S("\"2025-03-08T09:07:00.300\"") << S("5");
        QTest::newRow("unit without id") << S("\"id\":\"u1\"") << S("\"id\":null");
        // Only the last brace is gone, so the error shows up after all the records were read. The
        // mirror may take nothing over before the end is reached.
        QTest::newRow("cut short") << S("}]}") << S("}]");
        // The key after the id is part of the search, so that it hits the planned alarm and not
        // another record that names i2.
        QTest::newRow("planned alarm without id")
            << S("\"incidentId\":\"i2\",\"plannedAt\"") << S("\"incidentId\":null,\"plannedAt\"");
        QTest::newRow("plan missing") << S(",\"exercise_plan\":[") << S(",\"plan\":[");
    }
    void otherFormsAreLeftToTheGeneralReader() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        seed();
        QString text = snapshotText();
        // Edits the last place where the text occurs. The rows that search for }]} need this to be
        // the very end, which holds while the text closes with a filled list of records.
        const qsizetype where = text.lastIndexOf(from);
        // Without this check a renamed key or changed seed value would leave the text unedited,
        // and the row would no longer test its form.
        QVERIFY2(where >= 0, qPrintable(from));
        text.replace(where, from.size(), to);

        IncidentProvider mirror(*m_port, m_clock);
        // False asks the caller to go the general way; the mirror does not do so by itself, as the
        // empty lists below show.
        QVERIFY(!mirror.updateRemoteDataFromText(text));
        QVERIFY(mirror.incidents().isEmpty() && mirror.units().isEmpty() && mirror.getSettings().isEmpty() &&
                mirror.exercisePlan().isEmpty());
    }

    // Unchanged records share the mirror's values; changed, added, removed and
    // reordered ones are read afresh.
    void sharesOnlyWhatIsUnchanged() {
        seed();
        IncidentProvider mirror(*m_port, m_clock);
        QVERIFY(mirror.updateRemoteDataFromText(snapshotText()));
        // This copy also keeps the string's buffer alive. The address compared below can therefore
        // not match by chance because freed memory was used again.
        const TimelineEntry first = mirror.findIncident(S("i1"))->timeline.first();

        QVERIFY(mirror.updateRemoteDataFromText(snapshotText()));
        const TimelineEntry again = mirror.findIncident(S("i1"))->timeline.first();
        QCOMPARE(again, first);
        // Equal text would also result from reading it again. Only the same buffer address shows
        // that the value was kept.
        QVERIFY(again.message.constData() == first.message.constData());

        // A line's text and time change under the same id; a unit changes status
        // time; an incident is deleted ahead of the others, one is added.
        m_db->saveTimelineEntry(line(S("1003"), S("i2"), at(9, 7, 301), S("Anfahrt verzögert")));
        Unit u2 = unit(S("u2"), S("Florian 2"));
        u2.statusTimestamp = at(8, 0, 251);
        u2.currentStatus = FmsStatus::Status6OutOfService;
        m_db->saveUnit(u2);
        // With i1 gone and i0 new, the places in the list no longer match those the mirror holds,
        // so records must be found by more than their position.
        m_db->deleteIncident(S("i1"));
        m_db->saveIncident(incident(S("i0"), S("B1")));
        const QString changed = snapshotText();
        QVERIFY(mirror.updateRemoteDataFromText(changed));
        compareWithGeneralReader(mirror, changed);
        // The unit's time also differs by one millisecond only, .250 against .251, and is checked
        // against the value saved.
        QCOMPARE(mirror.findUnit(S("u2"))->statusTimestamp, at(8, 0, 251));
        QCOMPARE(mirror.findUnit(S("u2"))->currentStatus, FmsStatus::Status6OutOfService);
        QCOMPARE(mirror.findIncident(S("i2"))->timeline.first().message, S("Anfahrt verzögert"));

        // i1 returns after the mirror has dropped it, with one line where it had two, so nothing
        // of its earlier form may come back.
        m_db->saveIncident(incident(S("i1"), S("B2 Brand")));
        m_db->saveTimelineEntry(line(S("1001"), S("i1"), at(9, 0, 1), S("Einsatz übernommen / gestartet.")));
        const QString back = snapshotText();
        QVERIFY(mirror.updateRemoteDataFromText(back));
        compareWithGeneralReader(mirror, back);

        // A log that only grows or shrinks at its end.
        const QList<TimelineEntry> before = mirror.findIncident(S("i2"))->timeline;
        m_db->saveTimelineEntry(line(S("1004"), S("i1"), at(9, 30), S("Feuer aus")));
        const QString grown = snapshotText();
        QVERIFY(mirror.updateRemoteDataFromText(grown));
        compareWithGeneralReader(mirror, grown);
        // Only the log of i1 grew. The list of i2 must still be the same memory, which the copy in
        // before holds on to.
        QVERIFY(mirror.findIncident(S("i2"))->timeline.constData() == before.constData());
        m_db->clearTimelineForIncident(S("i1"));
        m_db->saveTimelineEntry(line(S("1001"), S("i1"), at(9, 0, 1), S("Einsatz übernommen / gestartet.")));
        const QString shrunk = snapshotText();
        QVERIFY(mirror.updateRemoteDataFromText(shrunk));
        compareWithGeneralReader(mirror, shrunk);
        QCOMPARE(mirror.findIncident(S("i1"))->timeline.size(), 1);
    }
};

// Needs no display either. The moc output is included here because the Q_OBJECT class stands in
// this .cpp file.
QTEST_GUILESS_MAIN(TestSnapshotReader)
#include "tst_snapshot_reader.moc"
