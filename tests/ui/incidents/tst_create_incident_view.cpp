// SPDX-License-Identifier: GPL-3.0-or-later
// The create-incident page of a dashboard sub-window against a master with a real database.
#include "core/ipc/window_protocol.h"
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/state/incident_provider.h"
#include "support/local_http_server.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/create_incident_view.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/widgets/address_candidate_dialog.h"
#include "ui/widgets/check_list_dialog.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/selector_field.h"
#include "ui/widgets/text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUuid>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Opens a dashboard sub-window, clicks its button for a new incident and returns the form found
// inside the window. The result is null when the window, the button or the form is missing, so
// callers check it with QVERIFY before using it. The form is looked up right after click(), so the
// page has to be built within the click itself.
CreateIncidentView* openCreate(UiHarness& h) {
    AppWindow* w = h.openSubWindow(WindowType::kDashboard);
    if (!w)
        return nullptr;
    QAbstractButton* add = findButton(w, QStringLiteral("Neuen Einsatz anlegen"));
    if (!add)
        return nullptr;
    add->click();
    return w->findChild<CreateIncidentView*>();
}

// Each text has blanks on both sides, so a test that compares the saved record also proves the
// trimming: "  B2 " has to come back as "B2". The fields are overwritten, so a test that needs
// other content in one of them must set it after this call.
void fillRequired(CreateIncidentView* v) {
    v->keywordField()->setText(QStringLiteral("  B2 "));
    v->addressField()->setText(QStringLiteral(" Hauptstraße 5 "));
    v->reporterField()->setText(QStringLiteral(" ILS "));
}

// The ids are sorted because the order in which the store returns units is not under test. The
// caller has to sort its expected list in the same way.
QStringList boundUnitIds(IncidentProvider& store, const QString& incidentId) {
    QStringList ids;
    for (const Unit& u : store.unitsOfIncident(incidentId))
        ids.append(u.id);
    ids.sort();
    return ids;
}

// Only the incident number matters to the generator under test, so the keyword is the same
// throughout.
QList<Incident> withNumbers(const QStringList& numbers) {
    QList<Incident> list;
    for (const QString& n : numbers)
        list.append(makeIncident(n, QStringLiteral("B1")));
    return list;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The number and merge tests call static functions without a window. The
// others build their own UiHarness, so no test depends on records another one saved.
class CreateIncidentViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void proposedNumber_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << "2025-001";
        QTest::newRow("only earlier years") << QStringList{"2024-050", "2023-999"} << "2025-001";
        // "2025-1-3" has three parts and "2024-050" belongs to another year, so neither counts.
        // The highest of 7 and 12 is 12, and 12 + 1 is written with three digits as 013.
        QTest::newRow("other shapes ignored")
            << QStringList{"2025-007", "2025-012", "2025-1-3", "2024-050"} << "2025-013";
        QTest::newRow("non-numeric second part")
            << QStringList{"2025-abc", "2025-004", "2025-"} << "2025-005";
        // Neither entry lifts the highest number above zero, so the proposal remains the first one
        // of the year.
        QTest::newRow("below one never raises") << QStringList{"2025-0", "2025--5"} << "2025-001";
        // Three digits are a minimum width: 999 + 1 gives 1000, which is neither cut nor wrapped.
        QTest::newRow("four digits in full") << QStringList{"2025-999"} << "2025-1000";
    }

    void proposedNumber() {
        QFETCH(QStringList, existing);
        // QTEST compares the result with the "expected" column of the current row. Records and
        // year are passed in as arguments, so neither a clock nor a database is involved.
        QTEST(CreateIncidentView::generateIncidentNumber(withNumbers(existing), 2025), "expected");
    }

    // The year is the window clock's, not the wall clock's.
    void pageShowsTheNumberOfTheCurrentYear() {
        // The clock, the seeded numbers and the expected texts all derive from this one year.
        const int year = 2031;
        ManualClock clock(QDateTime(QDate(year, 2, 3), QTime(10, 0)));
        UiHarness h({}, {}, {}, &clock);
        runTask(h.masterStore().saveIncident(
            makeIncident(QStringLiteral("%1-041").arg(year), QStringLiteral("B1"))));
        // Last year's record has the higher running number. If the year were not filtered, the
        // label would show 091 instead of 042.
        runTask(h.masterStore().saveIncident(
            makeIncident(QStringLiteral("%1-090").arg(year - 1), QStringLiteral("B1"))));
        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        QCOMPARE(view->numberLabel()->text(), QStringLiteral("Einsatz-Nr: %1-042").arg(year));
        // A new incident of the year arriving with a push moves the proposal on.
        runTask(h.masterStore().saveIncident(
            makeIncident(QStringLiteral("%1-042").arg(year), QStringLiteral("B1"))));
        // The record is saved at the master and reaches the window later, so the proposal is
        // polled. The open form has to recompute it without being reopened.
        QVERIFY(waitUntil([&] { return view->proposedNumber() == QStringLiteral("%1-043").arg(year); }));
    }

    // Both columns list the fields in the same order. An empty message means that the field must
    // not show an error, so each row also checks the fields that are filled correctly.
    void requiredFields_data() {
        QTest::addColumn<QStringList>("typed"); // keyword, address, reporter
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all empty") << QStringList{"", "", ""}
                                   << QStringList{"Stichwort ist ein Pflichtfeld.",
                                                  "Adresse ist ein Pflichtfeld.",
                                                  "Melder ist ein Pflichtfeld."};
        // Three blanks count as empty, because the check works on the trimmed text.
        QTest::newRow("blanks in Melder")
            << QStringList{"B2", "Weg 1", "   "} << QStringList{"", "", "Melder ist ein Pflichtfeld."};
        QTest::newRow("blank address")
            << QStringList{"B2", " \t", "ILS"} << QStringList{"", "Adresse ist ein Pflichtfeld.", ""};
    }

    void requiredFields() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        UiHarness h;
        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        const QList<TextField*> fields{view->keywordField(), view->addressField(), view->reporterField()};
        for (int i = 0; i < 3; ++i) {
            fields[i]->setText(typed[i]);
            QVERIFY(!fields[i]->hasError()); // nothing is checked while typing
        }
        findButton(view, QStringLiteral("Einsatz speichern"))->click();
        // The messages may appear only after the click has returned, hence the retrying
        // comparison. For the "blank address" row the expected text of this field is empty, which
        // can match at once, so all three fields are compared again after settling.
        QTRY_COMPARE(fields[2]->errorText(), messages[2]);
        QVERIFY(settleWithMaster(view));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fields[i]->errorText(), messages[i]);
        // A rejected form must save nothing and must stay on top of the page stack, so that the
        // operator can correct what was typed.
        QVERIFY(h.masterStore().incidents().isEmpty());
        QCOMPARE(PageStack::of(view)->topPage(), view);
    }

    void mergeOrder_data() {
        QTest::addColumn<QStringList>("direct");
        QTest::addColumn<QStringList>("loopIds");
        QTest::addColumn<QStringList>("expected");
        // L1 lists u3, u1, u4, u3. After the direct u2 and u1, its u3 is added, u1 is skipped as
        // already present, u4 is added and the second u3 is dropped, which gives u2, u1, u3, u4.
        QTest::newRow("direct first, loop targets after")
            << QStringList{"u2", "u1"} << QStringList{"L1"} << QStringList{"u2", "u1", "u3", "u4"};
        // L2 was ticked first, so its u2 leads, followed by u3, u1 and u4 from L1. The order of
        // the ticked ids decides, not the order of the loop list, where L1 comes first.
        QTest::newRow("loops in ticking order")
            << QStringList{} << QStringList{"L2", "L1"} << QStringList{"u2", "u3", "u1", "u4"};
        // "gone" matches no known loop and adds nothing. The merge goes on with L2 instead of
        // giving up.
        QTest::newRow("unknown loop skipped")
            << QStringList{"u4"} << QStringList{"gone", "L2"} << QStringList{"u4", "u2"};
    }

    void mergeOrder() {
        QFETCH(QStringList, direct);
        QFETCH(QStringList, loopIds);
        // The ids are replaced by fixed short ones so that the data rows can refer to the loops.
        AlarmLoop l1 = makeLoop(QStringLiteral("Zug 1"), {"u3", "u1", "u4", "u3"});
        l1.id = QStringLiteral("L1");
        AlarmLoop l2 = makeLoop(QStringLiteral("Zug 2"), {"u2"});
        l2.id = QStringLiteral("L2");
        QTEST(CreateIncidentView::mergeUnitIds(direct, loopIds, {l1, l2}), "expected");
    }

    // Ctrl+S saves from any field, the keyword's included.
    void savesByKeyboard() {
        UiHarness h;
        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        fillRequired(view);
        // A widget gets the keyboard focus only in an active window. The window is therefore
        // activated first, then the field is focused, and the key is sent once a focus widget
        // exists.
        view->window()->activateWindow();
        view->keywordField()->setFocus();
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
        // The key goes to the widget that actually holds the focus, as it would from a real
        // keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(waitUntil([&] { return h.masterStore().incidents().size() == 1; }));
        QCOMPARE(h.masterStore().incidents().first().keyword, QStringLiteral("B2"));
    }

    // Typed coordinates save an incident without an address; an address found
    // by the search keeps its text and gets the point chosen; editing drops it.
    void savesByCoordinatesOrWithTheSearchedPoint() {
        LocalHttpServer web;
        // The server answers the search path with two hits and everything else with 404. The hits
        // differ in both coordinates, 50.1/11.1 and 50.2/11.2, so the test can tell later which
        // one was taken.
        web.setHandler([](const HttpRequestRecord& r) {
            if (r.path() != QLatin1String("/search"))
                return HttpResponse::text(404);
            return HttpResponse::json(R"([{"lat":"50.1","lon":"11.1","display_name":"Markt 1, Erfurt",)"
                                      R"("class":"place","type":"house"},)"
                                      R"({"lat":"50.2","lon":"11.2","display_name":"Markt, Gotha",)"
                                      R"("class":"highway","type":"pedestrian"}])");
        });
        // shared() hands out one object for the whole process, so it is emptied before the harness
        // starts. Otherwise state from earlier use could influence the lookups here.
        GeocodingUsagePolicy::shared().clear();
        UiHarness h({{QStringLiteral("geocoding_url"), web.baseUrl()},
                     {QStringLiteral("service_contact"), QStringLiteral("leitstelle@jf-morlenstedt.de")},
                     {QStringLiteral("address_candidates"), QStringLiteral("true")}});
        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        fillRequired(view);
        // This replaces the street set by fillRequired. The blanks around the numbers are
        // tolerated, and the position is available at once, without a search.
        view->addressField()->setText(QStringLiteral(" 50.9772, 11.0280 "));
        QVERIFY(view->positionToSave());
        runTask(view->saveIncident());
        QVERIFY(waitUntil([&] { return h.masterStore().incidents().size() == 1; }));
        // This is a copy, and its id is used further down to tell the first incident from the
        // second.
        const Incident byPoint = h.masterStore().incidents().first();
        // The typed text was a pair of coordinates, so it goes into latitude and longitude and the
        // address stays empty.
        QCOMPARE(byPoint.address, QString());
        QCOMPARE(byPoint.latitude, 50.9772);
        QCOMPARE(byPoint.longitude, 11.028);
        QVERIFY(web.requests().isEmpty()); // nothing to look up

        // The first form leaves its window after a successful save, so the old pointer must not be
        // used again. A new form is opened instead.
        view = openCreate(h);
        QVERIFY(view);
        fillRequired(view);
        view->addressField()->setText(QStringLiteral("Markt 1"));
        view->addressSearchButton()->click();
        auto* dialog = waitForDialog<AddressCandidateDialog>(view);
        QVERIFY(dialog);
        // By the time the dialog is up, exactly one request has been sent. It asks for up to five
        // hits, since the candidate dialog is switched on in the settings above.
        QCOMPARE(web.requests().size(), 1);
        QVERIFY(web.requests().first().target.contains("&limit=5&"));
        // Down moves the selection from the first hit to the second and Return accepts it. That is
        // why 50.2/11.2 is expected rather than the first hit.
        QTest::keyClick(dialog->list(), Qt::Key_Down);
        QTest::keyClick(dialog->list(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return view->positionToSave().has_value(); }));
        QCOMPARE(*view->positionToSave(), (GeoCoordinate{50.2, 11.2}));
        // The chosen point belongs to the text it was found for. "Markt 12" is another address, so
        // the form must not save the old point with it.
        view->addressField()->setText(QStringLiteral("Markt 12"));
        QVERIFY(!view->positionToSave());
        view->addressField()->setText(QStringLiteral("Markt 1"));
        // With the text back at "Markt 1" the point counts again. The saved latitude is 50.2 from
        // the chosen second hit, not 50.1 from the first.
        runTask(view->saveIncident());
        QVERIFY(waitUntil([&] { return h.masterStore().incidents().size() == 2; }));
        for (const Incident& i : h.masterStore().incidents())
            if (i.id != byPoint.id) {
                QCOMPARE(i.address, QStringLiteral("Markt 1"));
                QCOMPARE(i.latitude, 50.2);
            }
    }

    void savesIncidentWithLoopUnitsAndChannel() {
        UiHarness h;
        IncidentProvider& master = h.masterStore();
        Incident other = makeIncident(QStringLiteral("2024-001"), QStringLiteral("Alt"));
        const Unit u1 = makeUnit(QStringLiteral("HLF 1"));
        const Unit u2 = makeUnit(QStringLiteral("LF 2"), QStringLiteral("LF"), std::nullopt,
                                 FmsStatus::Status6OutOfService);
        const Unit u3 = makeUnit(QStringLiteral("RW 3"));
        const Unit elsewhere = makeUnit(QStringLiteral("ELW 1"), QStringLiteral("ELW"), other.id);
        // The units are stored before the incident that binds one of them, because binding through
        // an incident only marks units that already exist.
        for (const Unit& u : {u1, u2, u3, elsewhere})
            runTask(master.saveUnit(u));
        other.assignedUnits = {elsewhere};
        runTask(master.saveIncident(other));
        // The loop mixes three cases: u3 is free, "elsewhere" is bound to the other incident, and
        // u1 is also picked directly below.
        const AlarmLoop loop = makeLoop(QStringLiteral("Vollalarm"), {u3.id, elsewhere.id, u1.id});
        runTask(master.saveAlarmLoop(loop));
        runTask(master.saveAlarmLoop(makeLoop(QStringLiteral("Leer"), {})));
        const RadioChannel channel = makeChannel(QStringLiteral("Kanal 50"));
        runTask(master.saveRadioChannel(channel));
        runTask(master.saveRadioChannel(makeChannel(QStringLiteral("Kanal 51"), other.id)));

        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        // These are the defaults of an untouched form. The selector texts change as soon as
        // something is ticked.
        QCOMPARE(view->priorityBox()->currentText(), QStringLiteral("Mittel"));
        QCOMPARE(view->loopSelector()->valueText(), QStringLiteral("Keine Alarmschleife ausgewählt"));
        QCOMPARE(view->unitSelector()->valueText(), QStringLiteral("Keine Fahrzeuge direkt zugewiesen"));

        // Units dialog: only unbound units, whatever their status.
        view->unitSelector()->click();
        auto* units = waitForDialog<CheckListDialog>(view);
        QVERIFY(units);
        QCOMPARE(units->title(), QStringLiteral("Einsatzkräfte direkt zuweisen"));
        QStringList offered;
        // Each row is flattened to "call sign / type | status", so a single comparison covers the
        // selection, the order and both texts. ELW 1 is missing because it is bound, while LF 2 is
        // listed despite its status 6.
        for (CheckRow* row : units->rows())
            offered.append(row->text() + QStringLiteral(" / ") + row->subtitle());
        QCOMPARE(offered,
                 (QStringList{"HLF 1 / HLF | Status 2", "LF 2 / LF | Status 6", "RW 3 / HLF | Status 2"}));
        units->rows()[1]->click();
        units->rows()[0]->click();
        // The selector already counts the ticks while the dialog is still open. "Fertig" only
        // closes it.
        QCOMPARE(view->unitSelector()->valueText(), QStringLiteral("2 Fahrzeug(e) ausgewählt"));
        units->action(QStringLiteral("Fertig"))->click();
        // The test waits until the dialog is gone, because the next one has the same type and
        // waitForDialog could otherwise find this one again.
        QVERIFY(waitForNoDialog(view));

        view->loopSelector()->click();
        auto* loops = waitForDialog<CheckListDialog>(view);
        QVERIFY(loops);
        QCOMPARE(loops->title(), QStringLiteral("Alarmschleifen auswählen"));
        // The loop without units is offered too, hence two rows.
        QCOMPARE(loops->rows().size(), 2);
        loops->rows()[0]->click(); // Vollalarm
        QCOMPARE(view->loopSelector()->valueText(), QStringLiteral("1 Schleife(n) ausgewählt"));
        loops->action(QStringLiteral("Fertig"))->click();
        QVERIFY(waitForNoDialog(view));

        // A channel bound elsewhere is not offered.
        QStringList channels;
        for (int i = 0; i < view->channelBox()->count(); ++i)
            channels.append(view->channelBox()->itemText(i));
        // The first entry stands for no channel and is set in italics. "Kanal 51" is missing
        // because it is bound to the other incident.
        QCOMPARE(channels, (QStringList{"Kein Kanal", "Kanal 50"}));
        QVERIFY(view->channelBox()->itemData(0, Qt::FontRole).value<QFont>().italic());
        QCOMPARE(view->channelBox()->currentText(), QStringLiteral("Kein Kanal"));
        view->channelBox()->setCurrentIndex(1);
        // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex. The
        // test therefore emits it itself, so that the form takes the change as the operator's
        // choice.
        Q_EMIT view->channelBox()->activated(1);
        view->priorityBox()->setCurrentIndex(2);
        fillRequired(view);
        view->remarksField()->setText(QStringLiteral(" Rauch sichtbar \n"));
        // The number is read before saving, because the form is destroyed afterwards and the new
        // record would move the proposal on.
        const QString number = view->proposedNumber();
        // QPointer turns null when the form is destroyed, whereas the raw pointer would dangle.
        QPointer<CreateIncidentView> page(view);

        findButton(view, QStringLiteral("Einsatz speichern"))->click();
        // ELW 1 from the loop is still bound to 2024-001, so saving stops here and asks. Nothing
        // is stored until the question is answered.
        auto* takeover = waitForDialog<OverlayDialog>(view);
        QVERIFY(takeover);
        takeover->action(QStringLiteral("UMSETZEN"))->click();
        QVERIFY(waitUntil([&] { return master.incidents().size() == 2; }));
        Incident saved;
        // The new incident is found by excluding the known id, so the order of the store does not
        // matter.
        for (const Incident& i : master.incidents())
            if (i.id != other.id)
                saved = i;
        // The id has to be a random (version 4) UUID in lower case.
        QCOMPARE(QUuid(saved.id).version(), QUuid::Random);
        QCOMPARE(saved.id, saved.id.toLower());
        QCOMPARE(saved.incidentNumber, number);
        // The texts were entered with blanks around them, the remarks even with a line break at
        // the end, and are stored trimmed.
        QCOMPARE(saved.keyword, QStringLiteral("B2"));
        QCOMPARE(saved.address, QStringLiteral("Hauptstraße 5"));
        QCOMPARE(saved.reporter, QStringLiteral("ILS"));
        QCOMPARE(saved.remarks, QStringLiteral("Rauch sichtbar"));
        QCOMPARE(saved.priority, IncidentPriority::High);
        QCOMPARE(saved.status, IncidentStatus::Dispatched);
        QCOMPARE(saved.radioChannelId, std::optional<QString>(channel.id));
        QVERIFY(saved.timeline.isEmpty());
        // Direct picks plus the loop's targets, the one bound elsewhere included.
        QStringList expected{u1.id, u2.id, u3.id, elsewhere.id};
        // u1 is both picked directly and part of the loop but is bound only once, which leaves
        // four ids.
        expected.sort();
        QCOMPARE(boundUnitIds(master, saved.id), expected);
        // Binding a unit does not change its status: LF 2 was out of service before and still is.
        QCOMPARE(master.findUnit(u2.id)->currentStatus, FmsStatus::Status6OutOfService);
        // The page leaves; the dashboard is shown again.
        QVERIFY(waitUntil([&] { return page.isNull(); }));
    }

    // A loop takes units from another open incident only when the operator says so.
    void takeoverQuestion_data() {
        QTest::addColumn<QString>("answer");         // empty: no question expected
        QTest::addColumn<bool>("closed");            // both incidents
        QTest::addColumn<QStringList>("boundToNew"); // call signs; none: nothing saved
        // Each row names who ends up on the new incident. Moving takes all three loop units, while
        // leaving takes only the free RW 3. Cancelling saves nothing, and units of closed
        // incidents are taken without a question.
        QTest::newRow("move") << "UMSETZEN" << false << QStringList{"ELW 1", "HLF 1", "RW 3"};
        QTest::newRow("leave") << "NICHT UMSETZEN" << false << QStringList{"RW 3"};
        QTest::newRow("cancel") << "ABBRECHEN" << false << QStringList{};
        QTest::newRow("closed incidents: no question") << "" << true << QStringList{"ELW 1", "HLF 1", "RW 3"};
    }

    void takeoverQuestion() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        const IncidentStatus status = closed ? IncidentStatus::Closed : IncidentStatus::Dispatched;
        QFETCH(QStringList, boundToNew);
        UiHarness h;
        IncidentProvider& master = h.masterStore();
        Incident first =
            makeIncident(QStringLiteral("2027-001"), QStringLiteral("B3"), status, IncidentPriority::High);
        Incident second = makeIncident(QStringLiteral("2027-002"), QStringLiteral("TH1"), status);
        // The binding is set up on both sides: the unit carries the incident's id here, and the
        // incident lists the unit further down.
        const Unit hlf = makeUnit(QStringLiteral("HLF 1"), {.incidentId = first.id});
        const Unit elw = makeUnit(QStringLiteral("ELW 1"), {.incidentId = second.id});
        const Unit rw = makeUnit(QStringLiteral("RW 3"));
        for (const Unit& u : {hlf, elw, rw})
            runTask(master.saveUnit(u));
        first.assignedUnits = {hlf};
        second.assignedUnits = {elw};
        runTask(master.saveIncident(first));
        runTask(master.saveIncident(second));
        // The loop order is HLF 1, RW 3, ELW 1. The question names the bound units in that order
        // and leaves out the free RW 3.
        runTask(master.saveAlarmLoop(makeLoop(QStringLiteral("Vollalarm"), {hlf.id, rw.id, elw.id})));

        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        view->loopSelector()->click();
        auto* loops = waitForDialog<CheckListDialog>(view);
        QVERIFY(loops);
        loops->rows()[0]->click();
        loops->action(QStringLiteral("Fertig"))->click();
        QVERIFY(waitForNoDialog(view));
        fillRequired(view);
        QPointer<CreateIncidentView> page(view);
        findButton(view, QStringLiteral("Einsatz speichern"))->click();

        // In the row for closed incidents no dialog is awaited. If a question did appear, nobody
        // would answer it, and the wait for the third incident below would fail.
        if (!answer.isEmpty()) {
            auto* question = waitForDialog<OverlayDialog>(view);
            QVERIFY(question);
            QCOMPARE(question->title(), QStringLiteral("Fahrzeuge umsetzen?"));
            auto* message = question->findChild<QLabel*>(QStringLiteral("takeoverMessage"));
            QVERIFY(message);
            QCOMPARE(message->accessibleName(), QStringLiteral("HLF 1 ist Einsatz 2027-001 zugeordnet.\n"
                                                               "ELW 1 ist Einsatz 2027-002 zugeordnet.\n"
                                                               "Umsetzen?"));
            question->action(answer)->click();
        }
        // After cancelling, the form is still open with its input, no third incident exists and
        // HLF 1 is still bound to its old one.
        if (boundToNew.isEmpty()) {
            QVERIFY(waitForNoDialog(view));
            QVERIFY(!page.isNull());
            QCOMPARE(master.incidents().size(), 2);
            QCOMPARE(master.findUnit(hlf.id)->assignedIncidentId, std::optional<QString>(first.id));
            return;
        }
        QVERIFY(waitUntil([&] { return master.incidents().size() == 3; }));
        QString newId;
        for (const Incident& i : master.incidents())
            if (i.id != first.id && i.id != second.id)
                newId = i.id;
        QStringList bound;
        for (const Unit& u : master.unitsOfIncident(newId))
            bound.append(u.callsign);
        // The expected call signs are written in alphabetical order, so the actual ones are sorted
        // before the comparison.
        bound.sort();
        QCOMPARE(bound, boundToNew);
        QVERIFY(waitUntil([&] { return page.isNull(); }));
    }

    // The only unit is bound to another incident. The dialog still opens, with no rows but with a
    // label that explains why.
    void unitDialogWithoutFreeUnits() {
        UiHarness h;
        Incident other = makeIncident(QStringLiteral("2024-001"), QStringLiteral("Alt"));
        const Unit bound = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), other.id);
        runTask(h.masterStore().saveUnit(bound));
        other.assignedUnits = {bound};
        runTask(h.masterStore().saveIncident(other));
        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        view->unitSelector()->click();
        auto* dialog = waitForDialog<CheckListDialog>(view);
        QVERIFY(dialog);
        QVERIFY(dialog->rows().isEmpty());
        auto* empty = dialog->findChild<QLabel*>(QStringLiteral("emptyText"));
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("Keine freien Einsatzkräfte im Status 1 oder 2 verfügbar."));
    }

    void chosenChannelStaysAndNoChannelSavesNone() {
        UiHarness h;
        IncidentProvider& master = h.masterStore();
        const RadioChannel channel = makeChannel(QStringLiteral("Kanal 50"));
        runTask(master.saveRadioChannel(channel));
        CreateIncidentView* view = openCreate(h);
        QVERIFY(view);
        view->channelBox()->setCurrentIndex(1);
        Q_EMIT view->channelBox()->activated(1);

        // Another incident takes the channel meanwhile: this form keeps offering its choice.
        Incident other = makeIncident(QStringLiteral("2024-001"), QStringLiteral("Alt"));
        other.radioChannelId = channel.id;
        runTask(master.saveIncident(other));
        // This is the window's own store, not the master's. The test waits until the change has
        // arrived here, since a check of the box made earlier would prove nothing.
        IncidentProvider& mirror = qobject_cast<AppWindow*>(view->window())->context().store();
        QVERIFY(waitUntil([&] { return mirror.radioChannels().first().assignedIncidentId.has_value(); }));
        // The two entries are "Kein Kanal" and "Kanal 50". Filtering out each bound channel, the
        // form's own choice included, would leave one.
        QCOMPARE(view->channelBox()->count(), 2);
        QCOMPARE(view->channelBox()->currentText(), QStringLiteral("Kanal 50"));

        view->channelBox()->setCurrentIndex(0);
        Q_EMIT view->channelBox()->activated(0);
        fillRequired(view);
        findButton(view, QStringLiteral("Einsatz speichern"))->click();
        QVERIFY(waitUntil([&] { return master.incidents().size() == 2; }));
        // The operator went back to the first entry before saving, so the new incident must hold
        // no channel at all, not even the one chosen earlier.
        for (const Incident& i : master.incidents())
            if (i.id != other.id)
                QVERIFY(!i.radioChannelId.has_value());
    }
};

// QTEST_MAIN supplies main() with an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CreateIncidentViewTest)
#include "tst_create_incident_view.moc"
