// SPDX-License-Identifier: GPL-3.0-or-later
// A window that follows the master by change forms must hold exactly what one
// that reads every full snapshot holds; a change to a state it does not hold
// must be refused, so that the master sends the full form instead.
#include "core/database/database_helper.h"
#include "core/hub/master_hub.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/snapshot_encoder.h"
#include "core/ipc/window_protocol.h"
#include "core/log/app_logger.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/temp_documents.h"

#include <QRandomGenerator>
#include <QTest>

using namespace talvorn;

namespace {

// A local time on the morning of 8 March 2025: at(5, 250) is 09:05:00.250. The minute must lie in
// 0 to 59 and ms in 0 to 999, which pick(60) and pick(1000) keep to; beyond that QTime is invalid.
QDateTime at(int minute, int ms = 0) {
    return QDateTime(QDate(2025, 3, 8), QTime(9, minute, 0, ms), Qt::LocalTime);
}

} // namespace

// Master and windows live in one process. Changes go in through m_db or m_master, an encoder
// update (take or refresh) picks up the resulting state, and each window is an IncidentProvider on
// m_port that is handed the encoder's texts by direct call. A text must be fetched after the
// update it should show, or the windows are compared at an older state.
class TestSnapshotChange : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDocuments> m_docs;
    std::unique_ptr<DatabaseHelper> m_db;
    SystemClock m_clock;
    std::unique_ptr<IncidentProvider> m_master;
    std::unique_ptr<LocalWindowFacility> m_facility;
    std::unique_ptr<WindowPort> m_port;
    SnapshotEncoder m_encoder;
    // As the hub does it: the records written since the encoder's last update,
    // so that it compares only those (none: every record).
    bool m_hintTouched = false;
    // No value means the written records are unknown and all must be compared; a value with empty
    // sets means that nothing was written. The two must not be mixed up, or a changed record would
    // be passed over.
    std::optional<SnapshotEncoder::Touched> m_touched;

    // With the hint on, a call uses up the collected records, so call it exactly once per encoder
    // update. A second call would report that nothing was written.
    SnapshotEncoder::State state() {
        std::optional<SnapshotEncoder::Touched> touched;
        // Hands over what was collected and leaves empty sets, from which noteTouched goes on
        // collecting. The first call after init hands over no value, so the first update compares
        // every record.
        if (m_hintTouched)
            touched = std::exchange(m_touched, SnapshotEncoder::Touched());
        return {m_master->focusedIncidentId(),
                m_master->incidents(),
                m_master->units(),
                m_master->radioChannels(),
                m_master->alarmLoops(),
                m_master->getSettings(),
                m_master->exercisePlan(),
                touched};
    }
    // Runs on the changes signal of m_db. Several writes can fall between two updates, so their
    // ids are united rather than replaced.
    void noteTouched() {
        const DatabaseHelper::TouchedRecords& written = m_db->lastTouched();
        // Once everything was written, single ids no longer matter: the value stays absent, and
        // later writes skip the branch below, until state() has passed that on and begun new sets.
        if (written.everything) {
            m_touched.reset();
        } else if (m_touched) {
            m_touched->incidents.unite(written.incidents);
            m_touched->units.unite(written.units);
        }
    }
    // QFETCH needs a data row, so only a test whose _data function calls hintRows may call this,
    // and it must do so before its first state() or take().
    void hintTouchedFromData() {
        QFETCH(bool, hintTouched);
        m_hintTouched = hintTouched;
    }
    // Each row runs the whole test after a fresh init. The random generators have fixed seeds, so
    // both rows go through the same changes and differ only in the hint.
    static void hintRows() {
        QTest::addColumn<bool>("hintTouched");
        QTest::newRow("every record compared") << false;
        QTest::newRow("written records compared") << true;
    }
    void take() { m_encoder.take(state()); }

    // A failing QVERIFY2 returns from this function only, not from the test. Loops that call it
    // therefore ask QTest::currentTestFailed() and stop at the first bad step, which the text in
    // where names.
    static void compare(const IncidentProvider& a, const IncidentProvider& b, const QByteArray& where) {
        QVERIFY2(a.incidents() == b.incidents(), where.constData());
        QVERIFY2(a.units() == b.units(), where.constData());
        QVERIFY2(a.radioChannels() == b.radioChannels(), where.constData());
        QVERIFY2(a.alarmLoops() == b.alarmLoops(), where.constData());
        QVERIFY2(a.getSettings() == b.getSettings(), where.constData());
        QVERIFY2(a.exercisePlan() == b.exercisePlan(), where.constData());
        QVERIFY2(a.focusedIncidentId() == b.focusedIncidentId(), where.constData());
    }

    // One change of the master's state, at random.
    void changeSomething(QRandomGenerator& random, int step) {
        // Gives 0 to n - 1.
        const auto pick = [&](int n) { return static_cast<int>(random.bounded(n)); };
        // Only five unit ids and four incident ids exist, so a long run keeps hitting the same
        // records: they are added, overwritten, deleted and added again, and some deletes name a
        // record that is not there.
        const QString unitId = S("u%1").arg(pick(5));
        const QString incidentId = S("i%1").arg(pick(4));
        switch (pick(9)) {
        case 0: {
            Unit u;
            u.id = unitId;
            u.callsign = S("Florian %1").arg(pick(100));
            u.statusTimestamp = at(pick(60), pick(1000));
            // The result is dereferenced unchecked, so the indices 0 to 5 must all name a status.
            u.currentStatus = *fmsStatusFromIndex(pick(6));
            if (pick(2))
                u.assignedIncidentId = incidentId;
            m_db->saveUnit(u);
            break;
        }
        case 1:
            m_db->deleteUnit(unitId);
            break;
        case 2: {
            Incident i;
            i.id = incidentId;
            // The step number makes an incident saved again in a later step differ from its
            // earlier form, even if the keyword is the same.
            i.incidentNumber = S("2025-%1").arg(step);
            // The quotes need escapes in JSON, and the fire engine takes two UTF-16 units.
            i.keyword = pick(2) ? S("B2 \"Brand\"") : S("TH 🚒");
            m_db->saveIncident(i);
            break;
        }
        case 3:
            m_db->deleteIncident(incidentId);
            break;
        case 4:
            // The incident is drawn at random and may not be stored. The refused write must not
            // end the test; the encoder update that follows then has to cope with a step that
            // added no entry.
            try {
                m_db->saveTimelineEntry(
                    {S("%1").arg(step), incidentId, at(pick(60)), S("Zeile\n%1").arg(step)});
            } catch (const DatabaseError&) { // no such incident
            }
            break;
        case 5:
            m_db->saveRadioChannel({S("c%1").arg(pick(3)), S("Kanal %1").arg(pick(9)), std::nullopt});
            break;
        case 6:
            m_db->saveAlarmLoop({S("l%1").arg(pick(2)), S("Zug"), S(""), {unitId}});
            break;
        case 7:
            try {
                // Saves in two cases of three and removes in one, so that the plan is filled for
                // part of the run.
                if (pick(3))
                    m_db->savePlannedAlarm({incidentId, at(pick(60))});
                else
                    m_db->removePlannedAlarm(incidentId);
            } catch (const DatabaseError&) { // no such incident
            }
            break;
        default:
            // Reached with the value 8. The focus is set on the master and not through the
            // database, so it comes with no written record; state() reads it afresh each time.
            if (pick(2))
                m_db->saveSetting(S("theme_mode"), pick(2) ? S("dark") : S("light"));
            else
                m_master->setFocusedIncident(pick(3) ? std::optional<QString>(incidentId) : std::nullopt);
        }
    }

private Q_SLOTS:
    void init() {
        m_docs = std::make_unique<test::TempDocuments>();
        m_db = std::make_unique<DatabaseHelper>(m_docs->path());
        m_db->initializeDatabase();
        m_master = std::make_unique<IncidentProvider>(*m_db, nullptr, m_clock);
        // No value yet, so that the first update compares every record whatever was written
        // before.
        m_touched.reset();
        connect(m_db.get(), &DatabaseHelper::changes, this, &TestSnapshotChange::noteTouched);
        m_facility = std::make_unique<LocalWindowFacility>();
        m_port = std::make_unique<WindowPort>(*m_facility, 1);
        // One test object serves all tests, and an encoder kept from the last one would go on from
        // its state and revision. The test of the full form counts on revision 1.
        m_encoder = SnapshotEncoder();
    }
    // Takes things down in the reverse order of init: the port goes before its facility, and the
    // master before the database it was built on.
    void cleanup() {
        m_port.reset();
        m_facility.reset();
        m_master.reset();
        m_db.reset();
        m_docs.reset();
    }

    void changesKeepAWindowAsTheFullFormDoes_data() { hintRows(); }
    void changesKeepAWindowAsTheFullFormDoes() {
        hintTouchedFromData();
        IncidentProvider byChange(*m_port, m_clock);
        IncidentProvider byFull(*m_port, m_clock);
        QRandomGenerator random(1215);
        int plannedSteps = 0;
        take();
        QVERIFY(!byChange.updateRemoteDataFromChange(m_encoder.changeText())); // holds no state yet
        QVERIFY(byChange.updateRemoteDataFromText(m_encoder.fullText()));
        for (int step = 0; step < 300; ++step) {
            changeSomething(random, step);
            take();
            const QByteArray where = QByteArray("step ") + QByteArray::number(step);
            QVERIFY2(byChange.updateRemoteDataFromChange(m_encoder.changeText()), where.constData());
            QVERIFY2(byFull.updateRemoteDataFromText(m_encoder.fullText()), where.constData());
            compare(byChange, byFull, where);
            // Both windows could agree on the same wrong state, so the full form is also held
            // against the master itself.
            QVERIFY2(byFull.incidents() == m_master->incidents(), where.constData());
            QVERIFY2(byFull.exercisePlan() == m_master->exercisePlan(), where.constData());
            plannedSteps += m_master->exercisePlan().isEmpty() ? 0 : 1;
            if (QTest::currentTestFailed())
                return;
        }
        // Comparing plans proves little if they were empty throughout; this makes sure that some
        // steps had a planned alarm.
        QVERIFY(plannedSteps > 0);
    }

    // Between two pushes the hub refreshes the full form for answers and new
    // windows: the next change must serve a window at any of the states on its
    // way, which then holds what the full form gives.
    void aChangeServesEveryStateOnItsWay_data() { hintRows(); }
    void aChangeServesEveryStateOnItsWay() {
        hintTouchedFromData();
        IncidentProvider pushed(*m_port, m_clock);
        IncidentProvider byFull(*m_port, m_clock);
        QRandomGenerator random(4711);
        take();
        QVERIFY(pushed.updateRemoteDataFromText(m_encoder.fullText()));
        for (int step = 0; step < 100; ++step) {
            const QByteArray where = QByteArray("step ") + QByteArray::number(step);
            // A window opened in between, at a refreshed state.
            std::vector<std::unique_ptr<IncidentProvider>> opened;
            // Opens one to three windows, each after one more change. In step 5 that is three
            // windows, then a fourth change and the take: the single change text must then serve
            // the pushed window and the three new ones, from four points on the way.
            for (int r = 0; r < 1 + step % 3; ++r) {
                changeSomething(random, step);
                // With the hint on, state() names only the records written since the previous
                // refresh. The encoder must keep the earlier ones itself until the take, or the
                // pushed window would miss them.
                m_encoder.refresh(state());
                opened.push_back(std::make_unique<IncidentProvider>(*m_port, m_clock));
                QVERIFY2(opened.back()->updateRemoteDataFromText(m_encoder.fullText()), where.constData());
            }
            // In odd steps the take finds something newer than the last refresh. In even steps it
            // finds nothing new, and the last window opened already holds the final state.
            if (step % 2)
                changeSomething(random, step);
            take();
            QVERIFY2(byFull.updateRemoteDataFromText(m_encoder.fullText()), where.constData());
            QVERIFY2(pushed.updateRemoteDataFromChange(m_encoder.changeText()), where.constData());
            compare(pushed, byFull, where);
            for (const auto& window : opened) {
                QVERIFY2(window->updateRemoteDataFromChange(m_encoder.changeText()), where.constData());
                compare(*window, byFull, where);
            }
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The first window opens at the first revision; the push after it names
    // none of the records it already holds.
    void theFirstChangeCarriesNoRecords() {
        Incident incident;
        incident.id = S("i1");
        m_db->saveIncident(incident);
        // A refresh and not a take: the window gets its full text before any push was made.
        m_encoder.refresh(state());
        IncidentProvider window(*m_port, m_clock);
        QVERIFY(window.updateRemoteDataFromText(m_encoder.fullText()));
        take();
        // The quotes are part of the search, so that it finds the id as a JSON string and not as a
        // piece of another text.
        QVERIFY2(!m_encoder.changeText().contains(S("\"i1\"")), qPrintable(m_encoder.changeText()));
        QVERIFY(window.updateRemoteDataFromChange(m_encoder.changeText()));
        QCOMPARE(window.incidents(), m_master->incidents());
    }

    // A change applies only to the state it was made from.
    void aChangeToAnotherStateIsRefused() {
        IncidentProvider window(*m_port, m_clock);
        take();
        QVERIFY(window.updateRemoteDataFromText(m_encoder.fullText()));
        m_db->saveSetting(S("theme_mode"), S("dark"));
        take();
        m_db->saveSetting(S("theme_mode"), S("light"));
        take(); // the window missed the change before this one
        QVERIFY(!window.updateRemoteDataFromChange(m_encoder.changeText()));
        // The refused change must leave no trace: the window still holds its first state, from
        // before the setting was saved.
        QVERIFY(!window.getSettings().contains(S("theme_mode")));
        QVERIFY(window.updateRemoteDataFromText(m_encoder.fullText()));
        take(); // nothing changed: a change from the state to itself
        QVERIFY(window.updateRemoteDataFromChange(m_encoder.changeText()));
        QCOMPARE(window.getSettings().value(S("theme_mode")).toString(), S("light"));
    }

    // The full form is the master's snapshot text, with the revision at its end.
    void theFullFormIsTheSnapshotWithItsRevision() {
        Unit u;
        u.id = S("u1");
        u.callsign = S("Florian \"1\"");
        u.statusTimestamp = at(5, 250);
        m_db->saveUnit(u);
        m_master->setFocusedIncident(S("i1"));
        Incident planned;
        planned.id = S("i1");
        m_db->saveIncident(planned);
        m_db->savePlannedAlarm({S("i1"), at(30)});
        LocalWindowFacility facility;
        const WindowPort masterPort(facility, WindowFacility::kMasterId);
        AppLogger logger(m_docs->path(), m_clock);
        MasterHub hub(masterPort, *m_master, *m_db, logger, m_clock, {});
        // The settings come from the hub's own full state, so that both sides of the comparison
        // start from the same object. No touched records are given, so every record is compared.
        m_encoder.take({m_master->focusedIncidentId(), m_master->incidents(), m_master->units(),
                        m_master->radioChannels(), m_master->alarmLoops(),
                        hub.collectFullState().value(SnapshotKey::kSettings).toObject(),
                        m_master->exercisePlan(), std::nullopt});
        QString expected = QString::fromUtf8(hub.collectFullStateJson());
        // Takes off the closing brace so that the revision can go in as the last key. It is 1
        // because this is the first update of a fresh encoder.
        expected.chop(1);
        QCOMPARE(m_encoder.fullText(), expected + S(",\"revision\":1}"));
    }
};

// Runs the tests with a QCoreApplication, without a display. The class with Q_OBJECT is defined in
// a .cpp file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSnapshotChange)
#include "tst_snapshot_change.moc"
