// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "support/ui_harness.h"
#include "ui/incidents/incident_overview_row.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/incidents/overview_title_button.h"
#include "ui/incidents/unit_assignment_dialog.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/segmented_control.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace talvorn;
using namespace std::chrono_literals;

namespace {

// Tests the incident overview as a sub-window that talks to a master window through messages. A
// snapshot of incidents and units is turned into JSON, and the Overview fixture starts window 1
// from it while a handler for window 0 records what arrives. Tests then click, type or answer
// dialogs in the view and compare the listed rows and the recorded messages with what they expect.
// Messages travel asynchronously, so a test waits for the ones it expects, and calls settle()
// where it must show that nothing further was sent.
const QString kKeyword = QStringLiteral("B2 Kleinbrand");

// Keeps the records in the order given, so a test can find an incident in the JSON by its
// position.
QJsonObject snapshot(const QList<Incident>& incidents, const QList<Unit>& units) {
    QJsonArray is, us;
    for (const Incident& i : incidents)
        is.append(i.toMap());
    for (const Unit& u : units)
        us.append(u.toMap());
    return jsonObject(SnapshotKey::kIncidents, is, SnapshotKey::kUnits, us);
}

// What a screen reader makes of a widget.
QAccessible::Role roleOf(QWidget* widget) {
    // Qt returns null if it has no accessible interface for the widget; NoRole then makes a
    // comparison fail instead of crashing the test.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->role() : QAccessible::NoRole;
}

// The facility wants a control for each registered window; this one ignores all requests, since
// the tests look at messages and not at window geometry.
class NullControl : public WindowControl {
public:
    void setTitle(const QString&) override {}
    void setFrame(const QRect&) override {}
    void show() override {}
    void hide() override {}
    void close() override {}
};

// An overview sub-window (id 1) talking to a master (id 0) that only records
// what it is sent. The activation answers late, like a real first alarm.
struct Overview {
    struct Message {
        QString method;
        QJsonValue argument;
    };
    test::TempDocuments docs;
    LocalWindowFacility facility;
    NullControl masterControl, ownControl;
    QList<Message> sent;
    // A timeline of the same method names plus an "answered" entry when the delayed activation
    // returns, which `sent` alone could not show.
    QStringList events;
    // Name of the method the master refuses by throwing; the message is recorded all the same.
    QString failOn;
    int inFlight = 0; // messages the master has not answered yet
    // Stays alive longer than the view built on it, and is still needed by settle() in the
    // destructor.
    std::unique_ptr<WindowContext> context;
    std::unique_ptr<IncidentOverviewView> view;

    explicit Overview(const QJsonObject& initState) {
        // Both ends are registered, and the master's handler is set, before the context starts, so
        // no early message can miss its receiver.
        facility.registerWindow(0, &masterControl);
        facility.registerWindow(1, &ownControl);
        // The parameters are taken by value because this coroutine reads `method` again after its
        // sleep, when a referenced argument might be gone.
        facility.setMessageHandler(0, [this](int, QString method, QJsonValue arg) -> QCoro::Task<QJsonValue> {
            sent.append(Message{method, arg});
            events.append(method);
            // Checked after recording, so a refused call still appears in both lists.
            if (method == failOn)
                throw std::runtime_error("master refused");
            // Only the activation is delayed. A launch that did not wait for the answer would put
            // its next message before the "answered" entry.
            if (method == WindowMethod::kActivateIncident) {
                ++inFlight;
                co_await QCoro::sleepFor(150ms);
                --inFlight;
                events.append(QStringLiteral("answered ") + method);
            }
            co_return QJsonValue(true);
        });
        WindowContext::Options options;
        options.documentsDir = docs.path();
        context = std::make_unique<WindowContext>(facility, 1, options);
        // Start arguments as a sub-window receives them: its type and its initial state, passed on
        // as one compact JSON string.
        const QJsonObject args =
            jsonObject(WindowKey::kType, WindowType::kIncidentOverview, WindowKey::kInitState, initState);
        context->startSubWindow(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
        // Built after the context has taken in the initial state, so the rows exist once the
        // constructor is done.
        view = std::make_unique<IncidentOverviewView>(*context);
        // A real size and a shown window are needed for the visibility, focus and mouse checks.
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    ~Overview() {
        // The view goes first so that it can start nothing new, while the context remains for the
        // last settle().
        view.reset();
        // Answers in flight land while the facility still exists.
        if (!QTest::qWaitFor([this] { return inFlight == 0; }))
            qCritical("answers were still in flight when the overview fixture ended");
        settle();
    }
    // Returns once the master got every message the overview sent so far: the
    // question asked here is answered after them (and left out of `sent`).
    void settle() {
        // Lets queued clicks and coroutine steps run first, so that what they send gets ahead of
        // the question.
        QCoreApplication::processEvents();
        // Entries from this index on arrived during the question. With two messages recorded
        // before and one still on its way, the late one lands at index 2 and the question at index
        // 3.
        const auto before = sent.size();
        test::runTask(context->port().invoke(0, QString(WindowMethod::kHallDisplayStatus)));
        // Searches backwards and stops at `before`, so just the question asked here is taken out
        // and late messages stay.
        for (auto i = sent.size() - 1; i >= before; --i)
            if (sent[i].method == WindowMethod::kHallDisplayStatus) {
                sent.removeAt(i);
                // The timeline gets its own removal, because its indexes differ from those of
                // `sent` once an "answered" entry is in it.
                events.removeAt(events.lastIndexOf(QString(WindowMethod::kHallDisplayStatus)));
                break;
            }
    }
    // Leaves out arguments and "answered" entries, for tests that care about the order of requests
    // alone.
    QStringList methods() const {
        QStringList out;
        for (const Message& m : sent)
            out.append(m.method);
        return out;
    }
    QStringList rowIds() const { return view->list()->recordIds(); }
};

const QString kPrepared = QStringLiteral("p");
const QString kActive = QStringLiteral("a");
const QString kClosed = QStringLiteral("c");

// The prepared incident has two units, the active one has one and the closed one has none; u4 and
// u5 are free, u5 being out of service. The incidents are not in display order, and the prepared
// one must stay first because a test edits entry 0.
QJsonObject standardState() {
    return snapshot(
        {test::makeIncident(QStringLiteral("2024-009"), kKeyword, {.id = kPrepared}),
         test::makeIncident(QStringLiteral("2024-011"), kKeyword,
                            {.id = kClosed, .status = IncidentStatus::Closed}),
         test::makeIncident(QStringLiteral("2024-001"), kKeyword,
                            {.id = kActive, .status = IncidentStatus::Active})},
        {test::makeUnit(QStringLiteral("HLF 1"), {.id = QStringLiteral("u1"), .incidentId = kPrepared}),
         test::makeUnit(QStringLiteral("DLK 1"), {.id = QStringLiteral("u2"), .incidentId = kPrepared}),
         test::makeUnit(QStringLiteral("RTW 1"), {.id = QStringLiteral("u3"), .incidentId = kActive}),
         test::makeUnit(QStringLiteral("ELW 1"), {.id = QStringLiteral("u4")}),
         test::makeUnit(QStringLiteral("MTW 1"),
                        {.id = QStringLiteral("u5"), .status = FmsStatus::Status6OutOfService})});
}

} // namespace

class TestIncidentOverviewView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterAndOrder_data() {
        // The enum travels through the data table as an int and is cast back in the test.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        // Numbers are compared as text: in 2024-9 and 2024-10 the first difference is 9 against 1,
        // so descending order puts d9 before d10, although 10 is the larger number.
        QTest::newRow("Operativ: active first, then number descending as text")
            << int(OverviewStatusFilter::Operative) << QStringList{"a2", "a1", "d9", "d10"};
        QTest::newRow("Vorbereitung") << int(OverviewStatusFilter::Dispatched) << QStringList{"d9", "d10"};
        QTest::newRow("Aktiv") << int(OverviewStatusFilter::Active) << QStringList{"a2", "a1"};
        QTest::newRow("Archiv") << int(OverviewStatusFilter::Closed) << QStringList{"c"};
    }
    void filterAndOrder() {
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        // Listed in an order that matches none of the expected results, so a view that merely kept
        // the input order would fail.
        const QList<Incident> all{
            test::makeIncident(QStringLiteral("2024-10"), kKeyword, {.id = QStringLiteral("d10")}),
            test::makeIncident(QStringLiteral("2024-1"), kKeyword,
                               {.id = QStringLiteral("a1"), .status = IncidentStatus::Active}),
            test::makeIncident(QStringLiteral("2024-99"), kKeyword,
                               {.id = QStringLiteral("c"), .status = IncidentStatus::Closed}),
            test::makeIncident(QStringLiteral("2024-9"), kKeyword, {.id = QStringLiteral("d9")}),
            test::makeIncident(QStringLiteral("2024-2"), kKeyword,
                               {.id = QStringLiteral("a2"), .status = IncidentStatus::Active})};
        Overview o(snapshot(all, {}));
        o.view->setFilter(static_cast<OverviewStatusFilter>(filter));
        QCOMPARE(o.rowIds(), expected);
    }

    // Only an incident in preparation offers to hear its announcement; it asks
    // the master for an audition and nothing else.
    void auditionAsksTheMasterAndNothingElse() {
        Overview o(standardState());
        // Rows have no button object at all for an action they do not offer, so absence is tested
        // as null.
        QVERIFY(!o.view->rowFor(kActive)->auditionButton());
        QPushButton* audition = o.view->rowFor(kPrepared)->auditionButton();
        QVERIFY(audition && audition->isVisible());
        QCOMPARE(audition->text(), QString::fromUtf8("Durchsage anhören"));
        audition->click();
        // Waits until all that the click caused has reached the master; without it a second
        // message could arrive after the count.
        o.settle();
        QCOMPARE(o.sent.size(), 1);
        QCOMPARE(o.sent.first().method, QString(WindowMethod::kAuditionAnnouncement));
        QCOMPARE(o.sent.first().argument.toObject().value(WindowKey::kIncidentId).toString(), kPrepared);
    }

    void rowsShowStateActionsAndBoundCounts() {
        Overview o(standardState());
        // Segment 0 is the operative filter, so the closed incident is missing from the first
        // list.
        QCOMPARE(o.view->filterControl()->currentIndex(), 0);
        QCOMPARE(o.rowIds(), (QStringList{kActive, kPrepared}));

        IncidentOverviewRow* prepared = o.view->rowFor(kPrepared);
        // Counted from the units bound to the incident in the snapshot, here u1 and u2.
        QCOMPARE(prepared->adjustButton()->text(), QStringLiteral("2 Fzg. anpassen"));
        QVERIFY(prepared->startButton() && !prepared->openButton());
        QCOMPARE(prepared->startButton()->text(), QStringLiteral("EINSATZ STARTEN"));
        // Where the title does nothing, it must not look usable: no press, no keyboard focus and
        // no button role for a screen reader.
        QVERIFY(!prepared->titleArea()->isPressable());
        QCOMPARE(prepared->titleArea()->focusPolicy(), Qt::NoFocus);
        QVERIFY(roleOf(prepared->titleArea()) != QAccessible::Button);
        QCOMPARE(prepared->titleArea()->findChild<ElidedLabel*>(QStringLiteral("title"))->fullText(),
                 QStringLiteral("2024-009 - B2 Kleinbrand"));

        IncidentOverviewRow* active = o.view->rowFor(kActive);
        QCOMPARE(active->adjustButton()->text(), QStringLiteral("1 Fzg. anpassen"));
        QCOMPARE(active->openButton()->text(), QString::fromUtf8("EINSATZ LÄUFT (ÖFFNEN)"));
        QCOMPARE(roleOf(active->titleArea()), QAccessible::Button);

        o.view->filterControl()->segment(3)->click();
        QCOMPARE(o.rowIds(), QStringList{kClosed});
        IncidentOverviewRow* closed = o.view->rowFor(kClosed);
        QCOMPARE(closed->archivedChip()->text(), QStringLiteral("Abgearbeitet / Archiviert"));
        // A closed incident can still be given units, even from a count of zero.
        QVERIFY(closed->adjustButton()->isEnabled());
        QCOMPARE(closed->adjustButton()->text(), QStringLiteral("0 Fzg. anpassen"));
        QVERIFY(!closed->startButton() && !closed->openButton());

        // A push rebuilds the list: the prepared incident is now active.
        QJsonObject state = standardState();
        // Qt's JSON types are values, so the edit is made on copies and written back level by
        // level: object into array, array into state.
        QJsonArray incidents = state.value(SnapshotKey::kIncidents).toArray();
        QJsonObject first = incidents[0].toObject();
        first.insert(QStringLiteral("status"), QStringLiteral("active"));
        incidents[0] = first;
        state.insert(SnapshotKey::kIncidents, incidents);
        // Switching to the active filter before the push means the list has to grow from one row
        // to two when the new state arrives.
        o.view->filterControl()->segment(2)->click();
        o.context->store().updateRemoteData(state);
        // Both are active now, so the number decides: 2024-009 comes before 2024-001.
        QTRY_COMPARE(o.rowIds(), (QStringList{kPrepared, kActive}));
    }

    void emptyFilterShowsHint() {
        Overview o(snapshot({test::makeIncident(QStringLiteral("1"), kKeyword, {.id = kPrepared})}, {}));
        o.view->setFilter(OverviewStatusFilter::Closed);
        // Setting the filter from code also moves the visible control, so the two cannot disagree.
        QCOMPARE(o.view->filterControl()->currentIndex(), 3);
        QVERIFY(o.view->list()->isShowingEmptyText());
        QCOMPARE(o.view->list()->emptyLabel()->text(),
                 QString::fromUtf8("Keine Einsätze im gewählten Filter vorhanden."));
    }

    void launchSendsItsMessagesStrictlyInOrder() {
        Overview o(standardState());
        // This incident has units, so a click launches without a question.
        o.view->rowFor(kPrepared)->startButton()->click();
        QCOMPARE(o.context->store().activeIncident()->id, kPrepared); // at once, before any answer
        // Waits beyond the 150 ms the activation takes, as the third message follows its answer.
        QTRY_COMPARE(o.methods().size(), 3);
        // The "answered" entry ahead of the window request proves that the workspace is opened
        // only after the master has confirmed the activation.
        QCOMPARE(o.events,
                 (QStringList{WindowMethod::kSetFocusedIncident, WindowMethod::kActivateIncident,
                              QStringLiteral("answered ") + QString(WindowMethod::kActivateIncident),
                              WindowMethod::kCreateWindow}));
        QCOMPARE(o.sent[0].argument.toObject(), jsonObject(WindowKey::kIncidentId, kPrepared));
        QCOMPARE(o.sent[1].argument.toObject(), jsonObject(WindowKey::kIncidentId, kPrepared));
        QCOMPARE(o.sent[2].argument.toObject(),
                 jsonObject(WindowKey::kType, WindowType::kIncidentWorkspace, WindowKey::kData,
                            jsonObject(WindowKey::kIncidentId, kPrepared)));
    }

    // Arrows walk the rows; Enter on an incident in preparation asks, then launches.
    void keyboardChoosesAndLaunches() {
        Overview o(standardState());
        // Without an active window Qt reports no focus widget, and the focus checks below would
        // fail.
        o.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o.view.get()));
        o.view->setFocus();
        // Looked up anew for each key, so a key goes where the last one moved the focus, as in
        // real typing; the view takes it while nothing has focus.
        const auto at = [&]() -> QWidget* {
            QWidget* focus = QApplication::focusWidget();
            return focus ? focus : o.view.get();
        };
        QTest::keyClick(at(), Qt::Key_Down);
        // Down lands on the main button of the row: open for an active incident, start for a
        // prepared one.
        QCOMPARE(QApplication::focusWidget(), o.view->rowFor(kActive)->openButton());
        QTest::keyClick(at(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), o.view->rowFor(kPrepared)->startButton());
        // The keyboard asks even though this incident has units, unlike a mouse click on the same
        // button.
        QTest::keyClick(at(), Qt::Key_Return);
        auto* ask = test::waitForDialog<ConfirmDialog>(o.view.get());
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("Einsatz starten?"));
        // While the question is open, nothing may have reached the master.
        QVERIFY(o.methods().isEmpty());
        ask->confirmButton()->click();
        QTRY_COMPARE(o.methods(),
                     (QStringList{WindowMethod::kSetFocusedIncident, WindowMethod::kActivateIncident,
                                  WindowMethod::kCreateWindow}));
        QCOMPARE(o.sent[1].argument.toObject(), jsonObject(WindowKey::kIncidentId, kPrepared));
    }

    // A launch with units stays one click (above); without any it asks first.
    void launchWithoutUnitsAsksFirst() {
        const QString empty = QStringLiteral("e");
        const QJsonObject state =
            snapshot({test::makeIncident(QStringLiteral("2024-012"), kKeyword, {.id = empty})}, {});
        Overview o(state);
        o.view->rowFor(empty)->startButton()->click();
        auto* ask = test::waitForDialog<ConfirmDialog>(o.view.get());
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("Ohne Einsatzkräfte alarmieren?"));
        // The accessible text names the incident, so a screen reader user also learns which one is
        // about to be alarmed.
        QVERIFY(ask->messageLabel()->accessibleName().contains(QStringLiteral("2024-012")));
        ask->cancelButton()->click();
        // The first dialog must be gone before the next click, or the later wait could pick up the
        // old one.
        QVERIFY(test::waitForNoDialog(o.view.get()));
        QVERIFY(o.methods().isEmpty());

        // Cancelling is not remembered: the second click asks again, and confirming sends the
        // usual three messages.
        o.view->rowFor(empty)->startButton()->click();
        ask = test::waitForDialog<ConfirmDialog>(o.view.get());
        QVERIFY(ask);
        ask->confirmButton()->click();
        QTRY_COMPARE(o.methods(),
                     (QStringList{WindowMethod::kSetFocusedIncident, WindowMethod::kActivateIncident,
                                  WindowMethod::kCreateWindow}));
    }

    void failedActivationEndsTheLaunch() {
        Overview o(standardState());
        o.failOn = WindowMethod::kActivateIncident;
        // Has to be registered before the launch starts; QTest also fails the test if the message
        // never appears, so this checks the logging too.
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression(QStringLiteral(
                "^\\[Overview-Launch\\] Fehler beim Aktivieren des Einsatzes: .*master refused")));
        // Calls the launch directly, without going through a button and its possible question.
        o.view->startAlarm(o.context->store().incidents().first());
        QTRY_COMPARE(o.methods().size(), 2);
        // Two messages are there already; settling gives a wrongly continued launch the chance to
        // send its third before the final comparison.
        o.settle();
        QCOMPARE(o.methods(),
                 (QStringList{WindowMethod::kSetFocusedIncident, WindowMethod::kActivateIncident}));
    }

    void titleTapReopensOnlyActiveIncidents() {
        Overview o(standardState());
        QTest::mouseClick(o.view->rowFor(kPrepared)->titleArea(), Qt::LeftButton);
        // A tap on a prepared title must stay silent, which can be claimed only after the queue
        // has been emptied.
        o.settle();
        QVERIFY(o.sent.isEmpty());

        QTest::mouseClick(o.view->rowFor(kActive)->titleArea(), Qt::LeftButton);
        // Reopening focuses the incident and asks for a window, but does not activate it a second
        // time.
        QTRY_COMPARE(o.methods(),
                     (QStringList{WindowMethod::kSetFocusedIncident, WindowMethod::kCreateWindow}));
        QCOMPARE(o.sent[1].argument.toObject().value(WindowKey::kType).toString(),
                 WindowType::kIncidentWorkspace);
        // The open button asks for a further window each time.
        o.view->rowFor(kActive)->openButton()->click();
        // Two messages from the title tap plus two from the button.
        QTRY_COMPARE(o.methods().size(), 4);
    }

    void unitDialogOffersFreeUnitsAndSendsTicksInOrder() {
        Overview o(standardState());
        o.view->rowFor(kActive)->adjustButton()->click();
        auto* dialog = test::waitForDialog<UnitAssignmentDialog>(o.view.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Kräfte zuweisen: 2024-001"));
        QCOMPARE(dialog->rows().size(), 2); // bound units are not offered
        QCOMPARE(dialog->rows()[0]->text(), QStringLiteral("ELW 1"));
        QCOMPARE(dialog->rows()[0]->subtitle(), QStringLiteral("HLF | Status 2"));
        QCOMPARE(dialog->rows()[1]->subtitle(),
                 QStringLiteral("HLF | Status 6")); // out of service, still free
        // Ticked from the bottom up, so the expected ids u5, u4 show that the order of ticking is
        // sent and not the order of the rows.
        dialog->rows()[1]->click();
        dialog->rows()[0]->click();
        dialog->assignButton()->click();
        QTRY_COMPARE(o.methods(), QStringList{WindowMethod::kAssignUnits});
        QCOMPARE(o.sent[0].argument.toObject(),
                 jsonObject(WindowKey::kIncidentId, kActive, WindowKey::kUnitIds,
                            QJsonArray{QStringLiteral("u5"), QStringLiteral("u4")}));
    }

    void unitDialogWithoutTicksOrCancelledSendsNothing() {
        Overview o(standardState());
        // The first pass assigns with no tick set, the second ticks a unit and then cancels;
        // neither may send an assignment.
        for (const bool cancel : {false, true}) {
            o.view->rowFor(kPrepared)->adjustButton()->click();
            auto* dialog = test::waitForDialog<UnitAssignmentDialog>(o.view.get());
            QVERIFY(dialog);
            if (cancel) {
                dialog->rows()[0]->click();
                dialog->cancelButton()->click();
            } else {
                dialog->assignButton()->click();
            }
            // Both ways must close the dialog, and the next pass needs the old one gone.
            QVERIFY(test::waitForNoDialog(o.view.get()));
        }
        o.settle();
        QVERIFY(o.sent.isEmpty());
    }

    void unitDialogWithoutFreeUnits() {
        // The one unit is already bound to this very incident, so there is none left to offer.
        Overview o(snapshot({test::makeIncident(QStringLiteral("1"), kKeyword, {.id = kPrepared})},
                            {test::makeUnit(QStringLiteral("HLF 1"),
                                            {.id = QStringLiteral("u1"), .incidentId = kPrepared})}));
        o.view->rowFor(kPrepared)->adjustButton()->click();
        auto* dialog = test::waitForDialog<UnitAssignmentDialog>(o.view.get());
        QVERIFY(dialog);
        QVERIFY(dialog->rows().isEmpty());
        // Found by object name, as the dialog's hint is an ordinary label.
        auto* empty = dialog->findChild<QLabel*>(QStringLiteral("emptyText"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Keine freien Einsatzkräfte verfügbar."));
        dialog->cancelButton()->click();
    }

    // The hub fills in its own state: this window need not send its mirror.
    void tacticMonitorRequestAsksForTheMastersState() {
        Overview o(standardState());
        QCOMPARE(o.view->tacticMonitorButton()->toolTip(), QString::fromUtf8("Taktischen Monitor öffnen"));
        o.view->tacticMonitorButton()->click();
        QTRY_COMPARE(o.methods(), QStringList{WindowMethod::kCreateWindow});
        const QJsonObject arg = o.sent[0].argument.toObject();
        QCOMPARE(arg.value(WindowKey::kType).toString(), WindowType::kTacticMonitor);
        // A plain true stands in the place where a state object could be sent, leaving the master
        // to supply the state.
        QCOMPARE(arg.value(WindowKey::kInitState), QJsonValue(true));
    }
};

QTEST_MAIN(TestIncidentOverviewView)
#include "tst_incident_overview_view.moc"
