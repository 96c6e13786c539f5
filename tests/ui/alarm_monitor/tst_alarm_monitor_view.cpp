// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/state/incident_provider.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/temp_documents.h"
#include "ui/alarm_monitor/alarm_monitor_format.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/alarm_monitor/alarm_overlay_manager.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"
#include "ui/alarm_monitor/unit_board.h"
#include "ui/alarm_monitor/unit_card_content.h"

#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

// Checks the alarm monitor from its text formats up to the complete window: unit cards, the board,
// the alarm overlay and the window buttons. Records are turned into JSON by snapshot() and reach
// the view through a Monitor, first as its initial state and later as pushes, and the tests then
// read back what board and overlay hold or draw. Time comes from a ManualClock that starts at kNow
// and is advanced by hand, so durations and timeouts can be checked to the second. Unit is
// registered as a metatype here because a data table carries it as a column.
Q_DECLARE_METATYPE(talvorn::Unit)

using namespace talvorn;
using namespace std::chrono_literals;

namespace {

// Also the default status time of unit(), so a unit built without one has been in its status for 0
// minutes.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 0, 0)); // a Monday

// Every push builds its records anew: ids follow from the number and callsign so
// that the monitor sees the same record again, and status times count from its clock.
Incident incident(const QString& id, IncidentStatus status) {
    // Id "1" gives the number "2024-01", which the incident box in cardContent_data() spells out.
    return test::makeIncident(
        QStringLiteral("2024-0") + id, QStringLiteral("B3 Wohnungsbrand"),
        {.id = id, .status = status, .address = QStringLiteral("Hauptstraße 12, Musterstadt")});
}

// The incident id is stored as given and need not belong to an existing incident; the row with
// "gone" relies on that.
Unit unit(const QString& callsign, FmsStatus status = FmsStatus::Status2ReadyStation,
          std::optional<QString> incidentId = std::nullopt, QDateTime since = kNow) {
    return test::makeUnit(
        callsign,
        {.id = QStringLiteral("u-") + callsign, .status = status, .since = since, .incidentId = incidentId});
}

// Builds the state in the form the monitor receives, both as its initial state and as a push. Both
// lists are always written, an empty one as an empty array, so each snapshot describes the
// complete world and not a change to it.
QJsonObject snapshot(const QList<Incident>& incidents, const QList<Unit>& units) {
    QJsonArray is, us;
    for (const Incident& i : incidents)
        is.append(i.toMap());
    for (const Unit& u : units)
        us.append(u.toMap());
    return jsonObject("incidents", is, "units", us);
}

// Takes the place of the real window in the facility and notes the requests that reach it. Only
// frames and closing are recorded; title, show and hide are accepted and dropped.
class RecordingControl : public WindowControl {
public:
    // Kept in the order of arrival, so a test can compare the whole sequence of entering and
    // leaving full screen.
    QList<QRect> frames;
    bool closed = false;
    void setTitle(const QString&) override {}
    void setFrame(const QRect& frame) override { frames.append(frame); }
    void show() override {}
    void hide() override {}
    void close() override { closed = true; }
};

// An alarm-monitor sub-window (id 1) on a manual clock, without the master.
struct Monitor {
    // The order of these members matters. They are destroyed from the last to the first, so the
    // view goes before the context, and both go before the clock, control and facility they were
    // given.
    test::TempDocuments docs;
    LocalWindowFacility facility;
    RecordingControl control;
    test::ManualClock clock{kNow};
    std::unique_ptr<WindowContext> context;
    std::unique_ptr<AlarmMonitorView> view;

    // With `listed` false the control is never registered, so the facility knows no window 1
    // although the context carries that id. The view is shown and its first events are processed
    // before the constructor returns.
    explicit Monitor(const QJsonObject& initState, bool listed = true) {
        if (listed)
            facility.registerWindow(1, &control);
        WindowContext::Options options;
        options.documentsDir = docs.path();
        context = std::make_unique<WindowContext>(facility, 1, options);
        const QJsonObject args =
            jsonObject(WindowKey::kType, WindowType::kAlarmMonitor, WindowKey::kInitState, initState);
        // startSubWindow() takes its arguments as JSON text, so type and initial state are
        // serialised here.
        context->startSubWindow(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
        // The manual clock is handed to the view directly; the context's options name none.
        view = std::make_unique<AlarmMonitorView>(*context, nullptr, &clock);
        // The width matters to tests that do not resize: the column count of the board is checked
        // against 1920.
        view->resize(1920, 1080);
        view->show();
        QCoreApplication::processEvents();
    }
    // Gives the store a complete new state and runs the event loop once, so that work the change
    // has queued is done before the test looks.
    void push(const QJsonObject& state) {
        context->store().updateRemoteData(state);
        QCoreApplication::processEvents();
    }
    // Keeps the order of the cards on the board, so comparing the list checks the sorting as well.
    QStringList boardCallsigns() const {
        QStringList out;
        for (const UnitCardContent& c : view->board()->cards())
            out.append(c.callsign);
        return out;
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data is not a test but
// fills the table for the slot of the same name, which then runs once per row.
class TestAlarmMonitorView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatDuration_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("75 s") << qint64(75) << QStringLiteral("01:15");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        // 3599 s is the last value without an hours field; the next row, one second later,
        // switches to three fields.
        QTest::newRow("59:59") << qint64(59 * 60 + 59) << QStringLiteral("59:59");
        QTest::newRow("one hour") << qint64(3600) << QStringLiteral("01:00:00");
        // 3 * 3600 + 5 * 60 + 9 = 11109 s; every field is padded to two digits.
        QTest::newRow("3 h 5 min 9 s") << qint64(3 * 3600 + 5 * 60 + 9) << QStringLiteral("03:05:09");
        // Hours are neither wrapped into days nor cut to two digits.
        QTest::newRow("100 h") << qint64(100 * 3600) << QStringLiteral("100:00:00");
        // A negative duration is shown as zero, not with a minus sign.
        QTest::newRow("status time ahead of the clock") << qint64(-42) << QStringLiteral("00:00");
    }
    void formatDuration() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(AlarmMonitorFormat::formatDuration(seconds), text);
    }

    // Single digits are padded (9:03:07 becomes 09:03:07). 6 May 2024 is a Monday and 12 May a
    // Sunday, hence the German "Mo" and "So".
    void dateLine() {
        QCOMPARE(AlarmMonitorFormat::dateLine(QDateTime(QDate(2024, 5, 6), QTime(9, 3, 7))),
                 QString::fromUtf8("Mo   •   06.05.2024   •   09:03:07"));
        QCOMPARE(AlarmMonitorFormat::dateLine(QDateTime(QDate(2024, 5, 12), QTime(23, 59, 59))).left(2),
                 QStringLiteral("So"));
    }

    // In these rows the running duration ("seit 01:15") appears when the unit is bound to an
    // incident and not in status 2; the others name the status and count in words ("S2 seit 5
    // min"). The box appears only when the bound incident is Active.
    void cardContent_data() {
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("incidentBox");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QColor>("accent");
        // Ids of the two incidents that cardContent() puts into its table: "1" is Active, "2" is
        // Dispatched.
        const QString active = QStringLiteral("1");
        const QString prepared = QStringLiteral("2");
        const QString box = QStringLiteral("2024-01 | B3 Wohnungsbrand");
        // Written out as numbers, so a changed accent colour makes the rows fail.
        const QColor green(0xFF2ECC71), yellow(0xFFF1C40F), red(0xFFE74C3C);
        QTest::newRow("status 2 in an active incident: box, no duration")
            << unit(QStringLiteral("HLF 1"), FmsStatus::Status2ReadyStation, active, kNow.addSecs(-300))
            << QString::fromUtf8("HLF  •  S2 seit 5 min") << box
            << QStringLiteral("STATUS 2 - FREI AUF WACHE") << false << green;
        QTest::newRow("status 3 without incident: neither")
            << unit(QStringLiteral("HLF 1"), FmsStatus::Status3Assigned, std::nullopt, kNow.addSecs(-300))
            << QString::fromUtf8("HLF  •  S3 seit 5 min") << QString()
            << QString::fromUtf8("STATUS 3 - EINSATZ ÜBERNOMMEN") << false << yellow;
        // 75 s before kNow is 1 min 15 s, the same value as in the first row of
        // formatDuration_data().
        QTest::newRow("status 4 in an active incident: duration and box")
            << unit(QStringLiteral("HLF 1"), FmsStatus::Status4OnScene, active, kNow.addSecs(-75))
            << QString::fromUtf8("HLF  •  seit 01:15") << box << QStringLiteral("STATUS 4 - EINSATZORT AN")
            << false << yellow;
        QTest::newRow("status 3 bound to a prepared incident: duration, no box")
            << unit(QStringLiteral("HLF 1"), FmsStatus::Status3Assigned, prepared, kNow.addSecs(-3600))
            << QString::fromUtf8("HLF  •  seit 01:00:00") << QString()
            << QString::fromUtf8("STATUS 3 - EINSATZ ÜBERNOMMEN") << false << yellow;
        // No status time is given, so it is kNow itself and the text says 0 min. This is the one
        // row that expects the telephone.
        QTest::newRow("status 5 blinks the telephone")
            << unit(QStringLiteral("HLF 1"), FmsStatus::Status5RequestSpeak)
            << QString::fromUtf8("HLF  •  S5 seit 0 min") << QString()
            << QStringLiteral("STATUS 5 - SPRECHFUNK") << true << yellow;
        // The id "gone" is in no table. The unit still counts as bound and shows its duration, but
        // there is no incident to fill the box.
        QTest::newRow("status 6 bound to an unknown incident")
            << unit(QStringLiteral("HLF 1"), FmsStatus::Status6OutOfService, QStringLiteral("gone"),
                    kNow.addSecs(-5))
            << QString::fromUtf8("HLF  •  seit 00:05") << QString()
            << QStringLiteral("STATUS 6 - AUSSER DIENST") << false << red;
    }
    // The board marks a late unit by itself as its clock passes the expected time.
    void boardMarksOverdueUnitsOnItsClock() {
        test::ManualClock clock(kNow);
        UnitBoard board(clock);
        // With no expected times passed in, a limit still applies: the checks below find it at 120
        // s after the alarm.
        board.setExpectedTimes({});
        Unit u = unit(QStringLiteral("HLF 1"), FmsStatus::Status2ReadyStation, QStringLiteral("i"),
                      kNow.addSecs(-3600));
        // The status is an hour old but the alarm is fresh. Lateness counts from the alarm;
        // counted from the status time, the unit would be late at once.
        u.alarmedAt = kNow;
        board.setUnits({u}, {});
        board.resize(900, 420);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        // A point at half the card's width and about one pixel below its top edge, where the frame
        // is drawn. The card's middle would show the fill or text instead.
        const QPoint edge = board.cardRect(0).toAlignedRect().center() -
                            QPoint(0, qRound(board.cardRect(0).height() / 2) - 1);
        QCOMPARE(board.cards()[0].secondLine(clock.now()), QString::fromUtf8("HLF  •  S2 seit 1 h"));
        clock.advance(std::chrono::seconds(119));
        // The board stands alone here, without the view, so the test calls tick() itself after
        // moving the clock.
        board.tick();
        QVERIFY(!board.accessibleDescription().contains(QString::fromUtf8("überfällig")));
        // 119 s + 1 s reaches the limit exactly, and exactly the limit already counts as late.
        clock.advance(std::chrono::seconds(1));
        board.tick();
        QCOMPARE(board.cards()[0].secondLine(clock.now()),
                 QString::fromUtf8("HLF  •  S2 seit 1 h 2 min  •  überfällig"));
        QVERIFY(board.accessibleDescription().contains(QString::fromUtf8("Status 3 überfällig")));
        // The macro grabs the board again on each try until the colour matches or its time runs
        // out.
        QTRY_COMPARE(board.grab().toImage().pixelColor(edge), QColor(Palette::overdueAmber));
        // Now 240 s after the alarm, twice the limit, where the frame turns from amber to red.
        clock.advance(std::chrono::seconds(120));
        board.tick();
        QTRY_COMPARE(board.grab().toImage().pixelColor(edge), QColor(Palette::overdueRed));
    }

    void cardContent() {
        QFETCH(Unit, unit);
        QFETCH(QString, secondLine);
        QFETCH(QString, incidentBox);
        QFETCH(QString, statusLine);
        QFETCH(bool, phone);
        QFETCH(QColor, accent);
        // Only ids "1" and "2" are inserted, which leaves the row with "gone" without a match.
        QHash<QString, Incident> incidents;
        incidents.insert(QStringLiteral("1"), incident(QStringLiteral("1"), IncidentStatus::Active));
        incidents.insert(QStringLiteral("2"), incident(QStringLiteral("2"), IncidentStatus::Dispatched));
        const UnitCardContent c = UnitCardContent::of(unit, incidents);
        QCOMPARE(c.secondLine(kNow), secondLine);
        // A missing box is compared as an empty string, so rows without a box expect QString().
        QCOMPARE(c.incidentBox.value_or(QString()), incidentBox);
        QCOMPARE(c.statusLine, statusLine);
        QCOMPARE(c.requestsSpeech, phone);
        QCOMPARE(c.accent, accent);
        QCOMPARE(c.statusColor, color(unit.currentStatus));
    }

    // Upper case sorts before lower case, so "florian 1" comes last. Digits are compared one by
    // one, not as numbers: "Florian 10" precedes "Florian 2" because '1' is less than '2'.
    void boardOrderIsByCharacterCode() {
        const QList<Unit> sorted = AlarmMonitorView::sortedByCallsign(
            {unit(QStringLiteral("Florian 2")), unit(QStringLiteral("florian 1")),
             unit(QStringLiteral("Florian 10")), unit(QStringLiteral("DLK 23"))});
        QStringList callsigns;
        for (const Unit& u : sorted)
            callsigns.append(u.callsign);
        QCOMPARE(callsigns, (QStringList{"DLK 23", "Florian 10", "Florian 2", "florian 1"}));
    }

    // Call signs of a real brigade read whole on the alarm card's tiles and on
    // the board, at the widths of the usual wall screens.
    void callsignsWhole_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1920") << 1920;
    }

    void callsignsWhole() {
        QFETCH(int, width);
        const QStringList callsigns{"Florian Musterstadt-Nord 1/44/1", "HLF 1", "RTW", "KdoW"};
        // All units are bound to the one active incident, so each call sign must appear both on
        // the alarm card and on the board.
        QList<Unit> units;
        for (const QString& c : callsigns)
            units.append(unit(c, FmsStatus::Status3Assigned, QStringLiteral("1")));
        Monitor m(snapshot({incident(QStringLiteral("1"), IncidentStatus::Active)}, units));
        // Keeps the 16:9 shape: 1280 gives a height of 720, 1920 gives 1080.
        m.view->resize(width, width * 9 / 16);
        QCoreApplication::processEvents();
        m.view->tick();
        QVERIFY(m.view->overlay()->hasCards());
        m.view->grab(); // lays the card out as shown
        const QList<TextFit::Result> tiles = m.view->overlay()->tileCallsignFits(0);
        QCOMPARE(tiles.size(), callsigns.size());
        for (const TextFit::Result& fit : tiles)
            QVERIFY2(!fit.elided, qPrintable(fit.lines.join(QLatin1Char('|'))));
        for (int i = 0; i < m.view->board()->cards().size(); ++i) {
            const TextFit::Result fit = m.view->board()->callsignFit(i);
            QVERIFY2(!fit.elided, qPrintable(fit.lines.join(QLatin1Char('|'))));
            // Joining the lines with a space must give back the call sign, so a wrap may fall only
            // at a space and no character may be lost.
            QCOMPARE(fit.lines.join(QLatin1Char(' ')), m.view->board()->cards()[i].callsign);
        }
    }

    void boardFollowsPushesAndShowsHintWithoutUnits() {
        Monitor m(snapshot({}, {}));
        QVERIFY(m.view->board()->cards().isEmpty());
        // isVisibleTo() leaves the state of the view itself out of the question and tells only
        // whether the board was hidden inside it.
        QVERIFY(!m.view->board()->isVisibleTo(m.view.get()));

        // Pushed as 2, 10 and expected as 10, 2: the board sorts what it receives.
        m.push(snapshot({}, {unit(QStringLiteral("Florian 2")), unit(QStringLiteral("Florian 10"))}));
        QCOMPARE(m.boardCallsigns(), (QStringList{"Florian 10", "Florian 2"}));
        QVERIFY(m.view->board()->isVisibleTo(m.view.get()));
        // 1920 wide: five columns of at most 420.
        QCOMPARE(m.view->board()->columnCount(), 5);
        // Four columns would be about 1920 / 4 = 480 wide before margins and gaps, which is over
        // the limit, so a fifth is needed.
        QVERIFY(m.view->board()->cardRect(0).width() <= UnitBoard::kMaxCardWidth);
    }

    void openingWithTwoActiveIncidentsShowsBothCardsAfterFirstTick() {
        const QString a = QStringLiteral("1"), b = QStringLiteral("2");
        // The units are listed out of order on purpose of the checks: cards must follow the
        // incidents, and the tiles of a card the call signs.
        Monitor m(snapshot({incident(a, IncidentStatus::Active), incident(b, IncidentStatus::Active)},
                           {unit(QStringLiteral("RTW"), FmsStatus::Status3Assigned, b),
                            unit(QStringLiteral("HLF 1"), FmsStatus::Status3Assigned, a),
                            unit(QStringLiteral("DLK"), FmsStatus::Status3Assigned, a)}));
        m.view->tick(); // at the latest the first clock tick raises them
        QCOMPARE(m.view->overlay()->cardIncidentIds(), (QStringList{a, b}));
        QCOMPARE(m.view->overlay()->tileCallsigns(0), (QStringList{"DLK", "HLF 1"}));
        const QList<QRectF> rects = m.view->overlay()->cardRects();
        QCOMPARE(rects.size(), 2);
        // Equal tops and no overlap from left to right mean the two cards stand side by side.
        QCOMPARE(rects[0].top(), rects[1].top());
        QVERIFY(rects[0].right() < rects[1].left());
        QVERIFY(m.view->overlay()->isVisible());

        // The card is drawn: its red frame and a darkened board around it.
        const QImage frame = m.view->grab().toImage();
        // One pixel inside the card's left edge and 200 below its top, so away from the corner.
        // The grab is of the view, so the point has to be mapped out of the overlay's own
        // coordinates.
        const QPoint border =
            m.view->overlay()->mapTo(m.view.get(), rects[0].toRect().topLeft() + QPoint(1, 200));
        const QColor c = frame.pixelColor(border);
        // Tests for a clearly red tone rather than one exact colour.
        QVERIFY2(c.red() > 180 && c.green() < 120, qPrintable(c.name()));

        // Both cards were raised at the same clock time, so one step of 90 s ends them together,
        // and the empty overlay must hide itself.
        m.clock.advance(90s);
        QCoreApplication::processEvents();
        QVERIFY(!m.view->overlay()->hasCards());
        QVERIFY(!m.view->overlay()->isVisible());
    }

    // The one-second tick runs on the window's clock, not the wall's.
    void tickRunsOnTheClock() {
        Monitor m(snapshot({}, {unit(QStringLiteral("HLF 1"))}));
        // Looks through all labels of the view for the exact date line. That line contains the
        // seconds, so each tick changes it.
        const auto shows = [&](const QDateTime& at) {
            for (const QLabel* label : m.view->findChildren<QLabel*>())
                if (label->text() == AlarmMonitorFormat::dateLine(at))
                    return true;
            return false;
        };
        m.view->tick();
        QVERIFY(shows(kNow));
        // One millisecond before the interval is up the old second must still stand; the next
        // millisecond completes it.
        m.clock.advance(AlarmMonitorView::kTickInterval - 1ms);
        QVERIFY(shows(kNow));
        m.clock.advance(1ms);
        QVERIFY(shows(kNow.addSecs(1)));
        // Three more intervals on top of the first make 4 s, so no tick is lost when the clock
        // jumps over several at once.
        m.clock.advance(AlarmMonitorView::kTickInterval * 3);
        QVERIFY(shows(kNow.addSecs(4)));
    }

    void closingAnIncidentRemovesItsCardAtOnce() {
        const QString a = QStringLiteral("1");
        Monitor m(snapshot({incident(a, IncidentStatus::Active)}, {}));
        m.view->tick();
        QVERIFY(m.view->overlay()->hasCards());
        // The clock is not moved between raising and closing, so it must be the push that removes
        // the card, not its timer.
        m.push(snapshot({incident(a, IncidentStatus::Closed)}, {}));
        QVERIFY(!m.view->overlay()->hasCards());
    }

    void followUpPushUpdatesTheShownCard() {
        const QString a = QStringLiteral("1");
        Monitor m(snapshot({incident(a, IncidentStatus::Active)},
                           {unit(QStringLiteral("HLF 1"), FmsStatus::Status2ReadyStation, a)}));
        m.view->tick();
        // The follow-up arrives while the first card is still up, 30 s before it would go.
        m.clock.advance(60s);
        m.push(snapshot({incident(a, IncidentStatus::Active)},
                        {unit(QStringLiteral("HLF 1"), FmsStatus::Status2ReadyStation, a),
                         unit(QStringLiteral("DLK"), FmsStatus::Status2ReadyStation, a)}));
        // The unit the follow-up alerted is marked; the first one is not.
        QCOMPARE(m.view->overlay()->tileCallsigns(0), (QStringList{"NEU DLK", "HLF 1"}));
        QVERIFY(m.view->overlay()->accessibleDescription().contains(QStringLiteral("DLK (NEU), HLF 1")));
        m.clock.advance(60s); // 120 s after the first alarm
        // The follow-up at 60 s started a new period of 90 s, so the card stays until 150 s; the
        // first alarm alone would have ended at 90 s.
        QVERIFY(m.view->overlay()->hasCards());
        // A card raised anew by a later follow-up marks only that one's units.
        m.push(snapshot({incident(a, IncidentStatus::Active)},
                        {unit(QStringLiteral("HLF 1"), FmsStatus::Status2ReadyStation, a),
                         unit(QStringLiteral("DLK"), FmsStatus::Status2ReadyStation, a),
                         unit(QStringLiteral("ELW"), FmsStatus::Status2ReadyStation, a)}));
        // DLK has lost its mark because it was known before this push. The mark does not affect
        // the order, which still follows the bare call signs.
        QCOMPARE(m.view->overlay()->tileCallsigns(0), (QStringList{"DLK", "NEU ELW", "HLF 1"}));
    }

    // The view asks the facility to change window 1, so the effect is read from the recording
    // control. Only minimising acts on the widget's own window.
    void fullScreenToggleAndCloseActOnOwnWindow() {
        Monitor m(snapshot({}, {}));
        QCOMPARE(m.view->fullScreenButton()->toolTip(), QStringLiteral("Vollbild"));
        m.view->fullScreenButton()->click();
        QVERIFY(m.view->isFullScreenFrame());
        QCOMPARE(m.view->fullScreenButton()->toolTip(), QStringLiteral("Vollbild beenden"));
        QCOMPARE(m.view->fullScreenButton()->accessibleName(), QStringLiteral("Vollbild beenden"));
        m.view->fullScreenButton()->click();
        // The second frame is the fixed normal size that leaving full screen asks for.
        QCOMPARE(m.control.frames, (QList<QRect>{QRect(0, 0, 1920, 1080), QRect(100, 100, 1280, 720)}));
        QVERIFY(!m.view->isFullScreenFrame());

        // Minimised, not hidden: the wall board stays reachable and keeps answering as alarm monitor.
        m.view->minimizeButton()->click();
        QVERIFY(m.view->window()->windowState() & Qt::WindowMinimized);
        QVERIFY(m.facility.subWindowIds().contains(1));

        m.view->closeButton()->click();
        QVERIFY(m.control.closed);
        // Closing must also take the id off the facility's list, not only reach the control.
        QVERIFY(m.facility.subWindowIds().isEmpty());
    }

    // Full screen must stay off when the request finds no window; otherwise the button would offer
    // to leave a state that was never entered.
    void windowButtonsDoNothingWhenNoWindowIsListed() {
        Monitor m(snapshot({}, {}), /*listed=*/false);
        m.view->fullScreenButton()->click();
        m.view->closeButton()->click();
        QVERIFY(!m.view->isFullScreenFrame());
        QVERIFY(m.control.frames.isEmpty());
        QVERIFY(!m.control.closed);
    }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAlarmMonitorView)
#include "tst_alarm_monitor_view.moc"
