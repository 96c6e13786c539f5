// SPDX-License-Identifier: GPL-3.0-or-later
// The incident detail page of a dashboard sub-window against a master with a
// real database: record card, edit mode with form isolation, delete, take-over.
#include "core/hub/master_hub.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/recording_services.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/bound_units_card.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/incident_detail_view.h"
#include "ui/incidents/incident_timeline_card.h"
#include "ui/widgets/check_list_dialog.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/selector_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/timeline_model.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Joins the master's store with one dashboard sub-window, whose own store is the mirror. Tests
// write through master() and then wait on the mirror or on the page, because a change reaches the
// window as a push some time after the write has finished.
struct Fixture {
    UiHarness h;
    AppWindow* window = nullptr;
    DashboardView* dashboard = nullptr;
    PageStack* stack = nullptr;

    IncidentProvider& master() { return h.masterStore(); }
    // Needs the window, so it may be used once open() has created it; master() works from the
    // start.
    IncidentProvider& mirror() { return window->context().store(); }

    // Binding through an incident only marks units that already exist.
    Incident seed(Incident incident, const QList<Unit>& units = {}) {
        for (const Unit& u : units)
            runTask(master().saveUnit(u));
        // The list handed in replaces whatever the incident carried, also when it is empty. The
        // incident is a by-value copy, so the caller's object stays as it was unless it takes the
        // returned one.
        incident.assignedUnits = units;
        runTask(master().saveIncident(incident));
        return incident;
    }

    // Creates the sub-window on the first call, after the test has seeded its data. A step that
    // fails gives null, which is why the tests check the pointer with QVERIFY before they use the
    // page.
    IncidentDetailView* open(const Incident& incident) {
        if (!window) {
            window = h.openSubWindow(WindowType::kDashboard);
            dashboard = window ? window->findChild<DashboardView*>() : nullptr;
            stack = dashboard ? PageStack::of(dashboard) : nullptr;
            if (!stack)
                return nullptr;
        }
        // The page shows what the window's store holds, so the record has to arrive there first.
        // Opening right after the write at the master would race with the push.
        if (!waitUntil([&] { return mirror().findIncident(incident.id).has_value(); }))
            return nullptr;
        dashboard->openIncidentDetail(incident);
        // The cast gives null when another kind of page is on top, so a failed opening is reported
        // like the other failures.
        return qobject_cast<IncidentDetailView*>(stack->topPage());
    }
};

// Collects the label texts of a card, nested ones included, in child order; callers that compare
// whole lists depend on that order. isVisibleTo() asks about visibility relative to the card, so a
// label counts even while the card itself is not on screen. Labels named "icon" are skipped to
// leave the words.
QStringList texts(const QWidget* card) {
    QStringList out;
    for (const QLabel* l : card->findChildren<QLabel*>())
        if (l->isVisibleTo(card) && !l->text().isEmpty() && l->objectName() != QStringLiteral("icon"))
            out.append(l->text());
    return out;
}

// Reads the binding from the unit side through unitsOfIncident(), not from the incident's own unit
// list. The ids are sorted because the comparison is about which units are bound, not about the
// store's order.
QStringList boundIds(IncidentProvider& store, const QString& incidentId) {
    QStringList ids;
    for (const Unit& u : store.unitsOfIncident(incidentId))
        ids.append(u.id);
    ids.sort();
    return ids;
}

// Takes the list by value, so a braced list can be passed and the caller's list keeps its order.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class IncidentDetailViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordCard_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("channel"); // "", "known", or an id no channel has
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("deleteTip");
        QTest::addColumn<bool>("takeOver");
        QTest::addColumn<QColor>("titleColor");
        // "known" is a marker, not an id: recordCard() replaces it with the id of a channel it has
        // saved under the name "Kanal 50", which the last row then shows.
        QTest::newRow("in preparation, all rows")
            << int(IncidentStatus::Dispatched) << int(IncidentPriority::High) << "Gasgeruch im Keller"
            << "known"
            << QStringList{"Status: IN VORBEREITUNG", "Adresse: Hauptstraße 1, Musterstadt",
                           "Melder: Anrufer", "Bemerkungen: Gasgeruch im Keller", "Funkkanal: Kanal 50"}
            << "Einsatz pflegen / löschen" << true << QColor(Qt::white);
        // Empty fields are treated in two ways: empty remarks lose their row, so four rows remain
        // instead of five, while a missing channel keeps its row and reads "Keiner".
        QTest::newRow("active: empty remarks left out, no channel")
            << int(IncidentStatus::Active) << int(IncidentPriority::Medium) << ""
            << ""
            << QStringList{"Status: AKTIV", "Adresse: Hauptstraße 1, Musterstadt", "Melder: Anrufer",
                           "Funkkanal: Keiner"}
            << "Aktive Einsätze können nicht gelöscht werden" << false << QColor(0xFF212121);
        // The id is set but matches no stored channel. That must read "Unbekannt", so it can be
        // told apart from "Keiner", where no id is set at all.
        QTest::newRow("closed, channel that no longer exists")
            << int(IncidentStatus::Closed) << int(IncidentPriority::Low) << ""
            << "kanal-weg"
            << QStringList{"Status: BEENDET", "Adresse: Hauptstraße 1, Musterstadt", "Melder: Anrufer",
                           "Funkkanal: Unbekannt"}
            << "Einsatz pflegen / löschen" << false << QColor(Qt::white);
    }

    void recordCard() {
        QFETCH(int, status);
        QFETCH(int, priority);
        QFETCH(QString, remarks);
        QFETCH(QString, channel);
        QFETCH(QStringList, rows);
        QFETCH(QString, deleteTip);
        QFETCH(bool, takeOver);
        QFETCH(QColor, titleColor);
        // Built inside the test function, so each data row gets its own master and window and no
        // record is left over from the row before.
        Fixture f;
        Incident incident =
            makeIncident(QStringLiteral("2025-004"), QStringLiteral("B3"),
                         static_cast<IncidentStatus>(status), static_cast<IncidentPriority>(priority));
        incident.remarks = remarks;
        // The channel is saved before the incident that refers to it, so the reference can be
        // resolved when the page is built. Any other non-empty text is used as the id itself,
        // without saving a channel.
        if (channel == QStringLiteral("known")) {
            const RadioChannel c = makeChannel(QStringLiteral("Kanal 50"));
            runTask(f.master().saveRadioChannel(c));
            incident.radioChannelId = c.id;
        } else if (!channel.isEmpty()) {
            incident.radioChannelId = channel;
        }
        f.seed(incident);
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        QCOMPARE(view->titleBar()->title(), QStringLiteral("B3"));
        // The title's text colour is read from the label's palette: dark for the Medium row, white
        // for the High and Low rows.
        QCOMPARE(view->titleBar()->titleLabel()->palette().color(QPalette::WindowText), titleColor);
        QCOMPARE(view->readOnlyRows(), rows);
        // The expected state is worked out from the status: an active incident locks the delete
        // button, and the tooltip column then carries the reason.
        QCOMPARE(view->deleteButton()->isEnabled(), status != int(IncidentStatus::Active));
        QCOMPARE(view->deleteButton()->toolTip(), deleteTip);
        QCOMPARE(view->editButton()->toolTip(), QStringLiteral("Bearbeiten"));
        QCOMPARE(view->takeOverButton()->isVisibleTo(view), takeOver);
        QCOMPARE(texts(view).contains(QStringLiteral("Einsatzstammkarte - 2025-004")), true);
    }

    void unitsAndTimelineCards() {
        Fixture f;
        Incident incident = makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"));
        const Unit hlf = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF 20"), incident.id,
                                  FmsStatus::Status3Assigned);
        // Belongs to no incident and must stay off the card. The exact list below would catch it,
        // as the heading would count 2 and further labels would follow.
        const Unit elsewhere = makeUnit(QStringLiteral("DLK 1"), QStringLiteral("DLK"));
        f.seed(incident, {hlf});
        runTask(f.master().saveUnit(elsewhere));
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        // The status line is the wording for Status3Assigned, and the number in the heading counts
        // the bound units.
        QCOMPARE(texts(view->unitsCard()),
                 (QStringList{"Zugeordnete Einheiten (1)", "HLF 1", "HLF 20", "Einsatz übernommen"}));
        QCOMPARE(view->unitsCard()->findChild<Chip*>()->background(), QColor(0xFFF1C40F));
        IncidentTimelineCard* timeline = view->timelineCard();
        QCOMPARE(texts(timeline), (QStringList{"Chronik (Einsatztagebuch)", "Keine Logeinträge vorhanden."}));

        // The page follows pushes: a log line, a released unit. New lines are
        // added to the shown ones, not rebuilt with them.
        QSignalSpy resets(timeline->model(), &QAbstractItemModel::modelReset);
        // Each of the two writes adds one log line: the manual entry itself, and the entry the
        // master makes when the unit is released. That gives the two rows checked below, oldest
        // first.
        runTask(f.master().addManualLogEntry(QStringLiteral("Lage erkundet"), incident.id));
        runTask(f.master().unassignUnit(hlf.id));
        // Waits for the effect of the second write. The checks after it run once without polling,
        // so they rely on the log lines having arrived together with the release.
        QVERIFY(waitUntil([&] {
            return texts(view->unitsCard()).contains(QStringLiteral("Keine Einheiten zugeordnet."));
        }));
        // No model reset since the spy was attached means the new lines came in as inserted rows.
        QCOMPARE(resets.count(), 0);
        QVERIFY(!timeline->emptyLabel()->isVisibleTo(timeline));
        const TimelineModel* model = timeline->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0).data().toString(), QStringLiteral("Lage erkundet"));
        // The moment of the entry differs from run to run, so the form alone is checked, such as
        // 05.03.2025 14:07:09. The anchors rule out extra text before or after it.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(model->index(0).data(TimelineModel::StampRole).toString())
                    .hasMatch());
        QCOMPARE(model->index(1).data().toString(), QStringLiteral("Fahrzeug aus Einsatz entlassen: HLF 1"));
        // The card is as tall as its rows: the page scrolls, the log does not.
        QCOMPARE(timeline->list()->height(),
                 timeline->list()->sizeHintForRow(0) + timeline->list()->sizeHintForRow(1));
    }

    void deletedElsewhereWhileOpen() {
        Fixture f;
        const Incident incident = f.seed(makeIncident(QStringLiteral("2025-002"), QStringLiteral("TH1")));
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        // The deletion runs at the master and not through the page's own button, so the page
        // learns of it from the push. It stays open with a message instead of closing under the
        // user.
        runTask(f.master().deleteIncident(incident.id));
        QVERIFY(waitUntil([&] { return view->isShowingMissing(); }));
        QCOMPARE(view->titleBar()->title(), QStringLiteral("Fehler"));
        QVERIFY(visibleTexts(view).contains(QStringLiteral("Einsatz nicht mehr verfügbar.")));
        QVERIFY(!view->takeOverButton()->isVisibleTo(view));
        QVERIFY(!view->editButton()->isVisibleTo(view));
        // The missing state offers its own way back, and using it must uncover the dashboard
        // underneath.
        findButton(view, QStringLiteral("Zurück zum Dashboard"))->click();
        QCOMPARE(f.stack->topPage(), f.dashboard);
    }

    void editIsIsolatedFromPushesUntilSaved() {
        Fixture f;
        // The unit starts without an incident; seed() binds it by putting it in the incident's
        // list. The selector's count of 1 further down depends on that.
        const Unit hlf = makeUnit(QStringLiteral("HLF 1"));
        Incident incident = makeIncident(QStringLiteral("2025-003"), QStringLiteral("B2"));
        incident.remarks = QStringLiteral("alt");
        f.seed(incident, {hlf});
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);

        view->editButton()->click();
        QVERIFY(view->isEditing());
        // The isolation is a flag on the window's store, not on the form. While it is set, pushes
        // must not change what this window shows.
        QVERIFY(f.mirror().formIsolation());
        QCOMPARE(view->titleBar()->title(), QStringLiteral("Bearbeiten: B2"));
        QCOMPARE(view->keywordField()->text(), QStringLiteral("B2"));
        QCOMPARE(view->remarksField()->text(), QStringLiteral("alt"));
        QCOMPARE(view->priorityBox()->currentText(), QStringLiteral("Mittel"));
        QCOMPARE(view->unitSelector()->valueText(), QStringLiteral("1 Fahrzeug(e) ausgewählt"));
        QVERIFY(!view->deleteButton()->isVisibleTo(view));
        QVERIFY(findButton(view, QStringLiteral("Abbrechen")) &&
                findButton(view, QStringLiteral("Speichern")));

        // The title follows every keystroke.
        QLineEdit* keyword = view->keywordField()->lineEdit();
        // Real key events are used so the title is checked after single edits. The emptied field
        // is a valid state in between: the title keeps its prefix and trailing space, and nothing
        // is reported yet.
        keyword->selectAll();
        QTest::keyClick(keyword, Qt::Key_Backspace);
        QCOMPARE(view->titleBar()->title(), QStringLiteral("Bearbeiten: "));
        QTest::keyClicks(keyword, QStringLiteral("B"));
        QCOMPARE(view->titleBar()->title(), QStringLiteral("Bearbeiten: B"));
        // Typed behind the "B" already there, so the field ends up as "B3 BMA".
        QTest::keyClicks(keyword, QStringLiteral("3 BMA"));
        QCOMPARE(view->titleBar()->title(), QStringLiteral("Bearbeiten: B3 BMA"));
        // The blanks around the name are there to be trimmed: the saved reporter is compared with
        // "Leitstelle" below.
        view->reporterField()->setText(QStringLiteral("  Leitstelle  "));
        view->priorityBox()->setCurrentIndex(view->priorityBox()->findText(QStringLiteral("Hoch")));

        // Meanwhile the master takes the incident over and a unit changes its status.
        runTask(f.master().activateIncident(incident.id));
        runTask(f.master().updateUnitFmsStatus(hlf.id, FmsStatus::Status3Assigned));
        // Without this extra broadcast the old status in the mirror could just mean that the push
        // was still on its way. With it, the next checks show that the push was held back.
        runTask(f.h.master().context().hub()->broadcastState()); // the form's window had the push
        // The master already has the incident as Active; the window still has the state from when
        // editing began.
        QCOMPARE(f.mirror().findIncident(incident.id)->status, IncidentStatus::Dispatched);
        QCOMPARE(view->keywordField()->text(), QStringLiteral("B3 BMA"));
        // The unit card is held back as well: it shows the wording from before the change to
        // Status3Assigned.
        QVERIFY(texts(view->unitsCard()).contains(QStringLiteral("Frei auf Wache")));

        // Runs the save to its end, so edit mode, isolation and the master's record can be checked
        // at once. The title and the cards are fed by the mirror and are therefore waited for
        // further down.
        runTask(view->saveChanges());
        QVERIFY(!view->isEditing());
        QVERIFY(!f.mirror().formIsolation());
        const Incident saved = *f.master().findIncident(incident.id);
        QCOMPARE(saved.keyword, QStringLiteral("B3 BMA"));
        QCOMPARE(saved.reporter, QStringLiteral("Leitstelle"));
        QCOMPARE(saved.priority, IncidentPriority::High);
        // The remarks were not touched in the form and have to come through the save unchanged.
        QCOMPARE(saved.remarks, QStringLiteral("alt"));
        // The take-over made elsewhere is not undone by the save.
        QCOMPARE(saved.status, IncidentStatus::Active);
        QCOMPARE(boundIds(f.master(), incident.id), QStringList{hlf.id});
        // With the isolation gone the window catches up, and the page then shows both its own edit
        // and the take-over and unit status from the master.
        QVERIFY(waitUntil([&] { return view->titleBar()->title() == QStringLiteral("B3 BMA"); }));
        QVERIFY(view->readOnlyRows().contains(QStringLiteral("Status: AKTIV")));
        QVERIFY(waitUntil(
            [&] { return texts(view->unitsCard()).contains(QStringLiteral("Einsatz übernommen")); }));
        // The incident is now active in the mirror too, so the rule from the record card applies
        // and deleting is locked.
        QVERIFY(!view->deleteButton()->isEnabled());
    }

    // An incident kept by coordinates shows them in the address field; a saved
    // edit of other fields keeps the point, typed coordinates move it, and a new
    // address drops it until the workspace looks the address up.
    void positionFollowsTheAddressField() {
        Fixture f;
        Incident incident = makeIncident(QStringLiteral("2025-009"), QStringLiteral("TH1"));
        incident.address.clear();
        incident.latitude = 50.9772;
        incident.longitude = 11.028;
        f.seed(incident);
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        // Coordinates are shown with five decimals, so 50.9772 becomes 50.97720 and 11.028 becomes
        // 11.02800.
        QVERIFY(view->readOnlyRows().contains(QStringLiteral("Adresse: Koordinaten: 50.97720, 11.02800")));
        // Runs one full round of editing, typing and saving, then reads the result from the
        // master. The edit button has to be pressed each time because a successful save leaves
        // edit mode.
        const auto saveWith = [&](const QString& address) {
            view->editButton()->click();
            if (!address.isNull())
                view->addressField()->setText(address);
            runTask(view->saveChanges());
            return *f.master().findIncident(incident.id);
        };
        // Saves the form without touching it. The text the field was filled with must be read back
        // as the same point and must not end up as a street address.
        view->editButton()->click();
        QCOMPARE(view->addressField()->text(), QStringLiteral("50.97720, 11.02800"));
        runTask(view->saveChanges());
        Incident saved = *f.master().findIncident(incident.id);
        QCOMPARE(saved.address, QString());
        QCOMPARE(saved.latitude, 50.9772);

        // Decimal commas are accepted with a blank between the two numbers: "51,1 10,9" gives
        // latitude 51.1 and longitude 10.9, and the address stays empty.
        saved = saveWith(QStringLiteral("51,1 10,9"));
        QCOMPARE(saved.address, QString());
        QCOMPARE(saved.latitude, 51.1);
        QCOMPARE(saved.longitude, 10.9);

        // This text is no pair of coordinates, so it becomes the address. The point 51.1 / 10.9
        // has to go with it, or the incident would keep a position that belongs to another place.
        saved = saveWith(QStringLiteral("Anger 1, Erfurt"));
        QCOMPARE(saved.address, QStringLiteral("Anger 1, Erfurt"));
        QVERIFY(!saved.hasPosition());
    }

    void unitDialogAndChannelChoice() {
        Fixture f;
        Incident other = makeIncident(QStringLiteral("2025-009"), QStringLiteral("B1"));
        const Unit foreign = makeUnit(QStringLiteral("ELW 1"), QStringLiteral("ELW"), other.id);
        f.seed(other, {foreign});
        Incident incident = makeIncident(QStringLiteral("2025-010"), QStringLiteral("B2"));
        const Unit own = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), incident.id);
        // Bound to no incident and out of service. The dialog must still offer it, since being
        // free for selection depends on the binding and not on the status.
        const Unit spareUnit = makeUnit(QStringLiteral("RW 2"), QStringLiteral("RW"), std::nullopt,
                                        FmsStatus::Status6OutOfService);
        runTask(f.master().saveUnit(spareUnit));
        const RadioChannel mine = makeChannel(QStringLiteral("Kanal 1"));
        const RadioChannel taken = makeChannel(QStringLiteral("Kanal 2"));
        const RadioChannel spare = makeChannel(QStringLiteral("Kanal 3"));
        for (const RadioChannel& c : {mine, taken, spare})
            runTask(f.master().saveRadioChannel(c));
        // The second incident is saved again because its channel did not exist at the first save.
        // Its unit list is set here too, as seed() filled the list in its own copy and not in this
        // object.
        other.radioChannelId = taken.id;
        other.assignedUnits = {foreign};
        runTask(f.master().saveIncident(other));
        incident.radioChannelId = mine.id;
        f.seed(incident, {own});

        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        view->editButton()->click();
        QStringList channels;
        for (int i = 0; i < view->channelBox()->count(); ++i)
            channels.append(view->channelBox()->itemText(i));
        // "Kanal 2" is missing because the other incident holds it. The incident's own channel
        // stays in the list although it is in use, otherwise the current choice could not be
        // shown.
        QCOMPARE(channels, (QStringList{"Kein Kanal", "Kanal 1", "Kanal 3"}));
        QCOMPARE(view->channelBox()->currentText(), QStringLiteral("Kanal 1"));
        QCOMPARE(view->channelBox()->placeholderText(), QStringLiteral("Kanal auswählen..."));

        view->unitSelector()->click();
        auto* dialog = waitForDialog<CheckListDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Zugeordnete Einsatzkräfte bearbeiten"));
        // Folds each row into one text with its tick, such as "HLF 1 / HLF | Status 2 [x]". "ELW
        // 1" must not appear, as it is bound to the other incident.
        QStringList offered;
        for (CheckRow* row : dialog->rows())
            offered.append(row->text() + QStringLiteral(" / ") + row->subtitle() +
                           (row->isChecked() ? QStringLiteral(" [x]") : QString()));
        QCOMPARE(sorted(offered), sorted({"HLF 1 / HLF | Status 2 [x]", "RW 2 / RW | Status 6"}));
        // A click toggles the row, so "RW 2" joins the ticked "HLF 1". The selector counts 2 right
        // away, before the dialog is closed.
        for (CheckRow* row : dialog->rows())
            if (row->text() == QStringLiteral("RW 2"))
                row->click();
        QCOMPARE(view->unitSelector()->valueText(), QStringLiteral("2 Fahrzeug(e) ausgewählt"));
        dialog->action(QStringLiteral("Fertig"))->click();
        QVERIFY(waitForNoDialog(view));

        view->channelBox()->setCurrentIndex(0);
        // Qt sends activated() for a choice made by the user, not for setCurrentIndex(), so the
        // test sends it to make the change look like a real selection.
        Q_EMIT view->channelBox()->activated(0);
        runTask(view->saveChanges());
        QVERIFY(waitUntil([&] { return !f.master().findIncident(incident.id)->radioChannelId.has_value(); }));
        // Both ticked units are bound now, and the unit of the other incident must be left where
        // it was.
        QCOMPARE(boundIds(f.master(), incident.id), sorted({own.id, spareUnit.id}));
        QCOMPARE(boundIds(f.master(), other.id), QStringList{foreign.id});
        // The link between incident and channel is kept on both sides. Dropping it from the
        // incident must also clear it on the channel, or the channel would still count as taken.
        for (const RadioChannel& c : f.master().radioChannels())
            if (c.id == mine.id)
                QVERIFY(!c.assignedIncidentId.has_value());
        QVERIFY(
            waitUntil([&] { return view->readOnlyRows().contains(QStringLiteral("Funkkanal: Keiner")); }));
    }

    void untickingAllUnitsReleasesThem() {
        Fixture f;
        Incident incident = makeIncident(QStringLiteral("2025-011"), QStringLiteral("B2"));
        f.seed(incident, {makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), incident.id),
                          makeUnit(QStringLiteral("LF 2"), QStringLiteral("LF"), incident.id)});
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        QVERIFY(texts(view->unitsCard()).contains(QStringLiteral("Zugeordnete Einheiten (2)")));
        view->editButton()->click();
        view->unitSelector()->click();
        auto* dialog = waitForDialog<CheckListDialog>(view);
        QVERIFY(dialog);
        // The two units are the incident's own and start ticked, so one click on each row clears
        // the selection.
        for (CheckRow* row : dialog->rows())
            row->click();
        QCOMPARE(view->unitSelector()->valueText(), QStringLiteral("Keine Fahrzeuge zugewiesen"));
        dialog->action(QStringLiteral("Fertig"))->click();
        QVERIFY(waitForNoDialog(view));
        // The card shows the stored binding, not the open selection.
        QVERIFY(texts(view->unitsCard()).contains(QStringLiteral("Zugeordnete Einheiten (2)")));

        // Saves through the button this time. The click returns before the save is done, so the
        // result is awaited on the card.
        findButton(view, QStringLiteral("Speichern"))->click();
        QVERIFY(waitUntil([&] {
            return texts(view->unitsCard()).contains(QStringLiteral("Keine Einheiten zugeordnet."));
        }));
        QVERIFY(texts(view->unitsCard()).contains(QStringLiteral("Zugeordnete Einheiten (0)")));
        // An empty selection is a real value and must release the units at the master; it must not
        // be read as "nothing changed".
        QVERIFY(boundIds(f.master(), incident.id).isEmpty());
    }

    void requiredFields_data() {
        QTest::addColumn<QStringList>("typed"); // keyword, address, reporter
        QTest::addColumn<QStringList>("messages");
        // Blanks and a tab count as empty, just like no text at all.
        QTest::newRow("all blank") << QStringList{"", " ", "\t"}
                                   << QStringList{"Pflichtfeld", "Pflichtfeld", "Pflichtfeld"};
        // An empty message stands for a field without an error, so the filled fields must stay
        // unmarked.
        QTest::newRow("only the caller blank")
            << QStringList{"B4", "Weg 1", "  "} << QStringList{"", "", "Pflichtfeld"};
    }

    void requiredFields() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        Fixture f;
        const Incident incident = f.seed(makeIncident(QStringLiteral("2025-012"), QStringLiteral("B2")));
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        view->editButton()->click();
        // The same order as the typed texts and the messages in the data rows; the index links the
        // three lists.
        const QList<TextField*> fields{view->keywordField(), view->addressField(), view->reporterField()};
        for (int i = 0; i < 3; ++i)
            fields[i]->setText(typed[i]);
        QVERIFY(!fields[0]->hasError()); // nothing is checked while typing
        findButton(view, QStringLiteral("Speichern"))->click();
        // Waits on the reporter field because it gets a message in both rows. In the second row
        // the keyword's expected message is empty and would match before the check had run.
        QTRY_COMPARE(fields[2]->errorText(), messages[2]);
        // Leaves time for traffic with the master before the keyword is compared there, so a save
        // sent in spite of the errors would be noticed.
        QVERIFY(settleWithMaster(view));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fields[i]->errorText(), messages[i]);
        // A refused save leaves the form open and the window isolated, so the user can go on
        // typing without a push changing the input.
        QVERIFY(view->isEditing());
        QVERIFY(f.mirror().formIsolation());
        QCOMPARE(f.master().findIncident(incident.id)->keyword, QStringLiteral("B2"));

        // Cancelling discards the typing and the messages.
        findButton(view, QStringLiteral("Abbrechen"))->click();
        QVERIFY(!view->isEditing());
        QVERIFY(!f.mirror().formIsolation());
        QCOMPARE(view->titleBar()->title(), QStringLiteral("B2"));
        // Editing again fills the form from the record: the keyword is back to "B2" and the old
        // error is gone.
        view->editButton()->click();
        QCOMPARE(view->keywordField()->text(), QStringLiteral("B2"));
        QVERIFY(!view->reporterField()->hasError());
    }

    void backInEditModeLetsTheDashboardFollowPushes() {
        Fixture f;
        const Incident incident = f.seed(makeIncident(QStringLiteral("2025-013"), QStringLiteral("B2")));
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        view->editButton()->click();
        view->keywordField()->setText(QStringLiteral("verworfen"));
        QVERIFY(f.mirror().formIsolation());
        // Leaves the page with the title bar's way back, without saving or cancelling first.
        findButton(view, QStringLiteral("Zurück"))->click();
        QCOMPARE(f.stack->topPage(), f.dashboard);
        // The dashboard uses the same window store as the form. If the flag outlived the page, the
        // dashboard would stay frozen. It is waited for, since it may drop a little later than the
        // page change.
        QVERIFY(waitUntil([&] { return !f.mirror().formIsolation(); }));
        // A new incident shows that pushes really reach the dashboard again, which the cleared
        // flag alone would not prove.
        const Incident later = f.seed(makeIncident(QStringLiteral("2025-014"), QStringLiteral("B5")));
        QVERIFY(waitUntil([&] { return f.dashboard->rowFor(later.id) != nullptr; }));
        QCOMPARE(f.master().findIncident(incident.id)->keyword, QStringLiteral("B2"));
    }

    void deleteThroughTheDialog() {
        Fixture f;
        const Unit hlf = makeUnit(QStringLiteral("HLF 1"));
        Incident incident = makeIncident(QStringLiteral("2025-015"), QStringLiteral("B2"));
        f.seed(incident, {hlf});
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        // QPointer turns null when the object is destroyed, so the last check shows that the page
        // is gone and not merely off the stack.
        QPointer<IncidentDetailView> guard(view);

        view->deleteButton()->click();
        auto* dialog = waitForDialog<ConfirmDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Einsatz endgültig löschen?"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral(
                     "Diese Aktion kann nicht rückgängig gemacht werden. Alle zugehörigen Daten, inklusive "
                     "der Chronik, werden unwiderruflich gelöscht und zugewiesene Einheiten freigegeben."));
        dialog->cancelButton()->click();
        // The first dialog has to be gone before the second click, or the next wait could find the
        // old one again.
        QVERIFY(waitForNoDialog(view));
        QVERIFY(f.master().findIncident(incident.id));

        view->deleteButton()->click();
        dialog = waitForDialog<ConfirmDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Löschen"));
        dialog->confirmButton()->click();
        QVERIFY(waitUntil([&] { return f.stack->topPage() == f.dashboard; }));
        QVERIFY(!f.master().findIncident(incident.id));
        // The unit outlives the deleted incident and loses its binding, as the dialog's text says.
        QVERIFY(!f.master().findUnit(hlf.id)->assignedIncidentId);
        QVERIFY(waitUntil([&] { return guard.isNull(); }));
    }

    void takeOverReplacesThePageByTheWorkspace() {
        Fixture f;
        const Incident incident = f.seed(makeIncident(QStringLiteral("2025-016"), QStringLiteral("B2")));
        IncidentDetailView* view = f.open(incident);
        QVERIFY(view);
        QPointer<IncidentDetailView> guard(view);
        QVERIFY(view->takeOverButton()->isVisibleTo(view));
        // Also offered in edit mode; taking over ends the form's isolation.
        view->editButton()->click();
        QVERIFY(view->takeOverButton()->isVisibleTo(view));
        // Kept to tell replacing from pushing: with the workspace in place of the detail page the
        // depth stays the same, a push would make it one more.
        const int depth = f.stack->depth();

        // No unit bound: asked first; cancelled, nothing happens.
        findButton(view, QStringLiteral("Einsatz übernehmen"))->click();
        auto* ask = waitForDialog<ConfirmDialog>(view);
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("Ohne Einsatzkräfte alarmieren?"));
        ask->cancelButton()->click();
        QVERIFY(waitForNoDialog(view));
        QCOMPARE(f.master().findIncident(incident.id)->status, IncidentStatus::Dispatched);
        QCOMPARE(f.stack->topPage(), view);
        // The cancelled question ends with the next turn of the event loop.
        QVERIFY(waitUntil([&] {
            findButton(view, QStringLiteral("Einsatz übernehmen"))->click();
            return (ask = waitForDialog<ConfirmDialog>(view, 100)) != nullptr;
        }));
        QCOMPARE(ask->confirmButton()->text(), QStringLiteral("ALARMIEREN"));
        ask->confirmButton()->click();
        // The workspace has to come up in this dashboard's own stack, in the place of the detail
        // page, and not as a sub-window.
        QVERIFY(
            waitUntil([&] { return qobject_cast<OperationWorkspaceView*>(f.stack->topPage()) != nullptr; }));
        auto* workspace = qobject_cast<OperationWorkspaceView*>(f.stack->topPage());
        QVERIFY(!workspace->isSubWindow());
        QCOMPARE(f.stack->depth(), depth);
        QVERIFY(waitUntil([&] { return guard.isNull(); }));
        QCOMPARE(f.master().findIncident(incident.id)->status, IncidentStatus::Active);
        QVERIFY(f.mirror().activeIncident());
        QCOMPARE(f.mirror().activeIncident()->id, incident.id);
        QVERIFY(!f.mirror().formIsolation());
        // The status reaches the mirror by push, so it is polled here, while the master's status
        // above can be read directly.
        QVERIFY(waitUntil(
            [&] { return f.mirror().findIncident(incident.id)->status == IncidentStatus::Active; }));
        // Going back skips the replaced page.
        f.stack->popPage(workspace);
        QCOMPARE(f.stack->topPage(), f.dashboard);
    }

    // "Durchsage anhören" speaks the launch's announcement at the master, and nothing else happens.
    void auditionSpeaksTheLaunchAnnouncement() {
        // Declared before the harness because the factory below writes to it by reference. The
        // recorder belongs to the master's services, so the pointer is good for as long as the
        // harness lives.
        RecordingSpeech* speech = nullptr;
        // Builds its own harness instead of the fixture, because the recording speech service has
        // to be handed in at construction.
        UiHarness h({}, [&speech](WindowContext&) {
            MasterServices services;
            auto recording = std::make_unique<RecordingSpeech>();
            speech = recording.get();
            services.speech = std::move(recording);
            return services;
        });
        const Unit hlf = makeUnit(QStringLiteral("HLF 1"), {.id = QStringLiteral("u1")});
        runTask(h.masterStore().saveUnit(hlf));
        Incident incident = makeIncident(QStringLiteral("2027-001"), QStringLiteral("B2 Brand Wohnung"),
                                         {.id = QStringLiteral("i1"), .units = {hlf}});
        runTask(h.masterStore().saveIncident(incident));
        AppWindow* window = h.openSubWindow(WindowType::kDashboard);
        QVERIFY(window);
        auto* dashboard = window->findChild<DashboardView*>();
        QVERIFY(waitUntil([&] { return window->context().store().findIncident(incident.id).has_value(); }));
        dashboard->openIncidentDetail(*window->context().store().findIncident(incident.id));
        auto* view = qobject_cast<IncidentDetailView*>(PageStack::of(dashboard)->topPage());
        QVERIFY(view && view->auditionButton()->isVisible());
        // A copy of the whole record, taken before the click; it supplies the expected
        // announcement and is compared again at the end.
        const Incident before = *h.masterStore().findIncident(incident.id);

        view->auditionButton()->click();
        QVERIFY(waitUntil([&] { return speech->auditions.size() == 1; }));
        // The expected text comes from the function that words the alarm announcement, so the
        // audition has to match it word for word and cannot have a wording of its own.
        QCOMPARE(speech->auditions.first(), MasterHub::announcementForFirstAlarm(
                                                {QStringLiteral("HLF 1")}, before.keyword, before.address));
        // Auditions are recorded apart from ordinary speech, so an empty list here shows that no
        // announcement was queued as a real one.
        QVERIFY(speech->texts.isEmpty());
        QVERIFY(settleWithMaster(view));
        // Compared after settling with the master, so a late change to the status or another field
        // of the incident would be seen.
        QCOMPARE(*h.masterStore().findIncident(incident.id), before);

        // Saved by coordinates alone: the announcement sends the crews to the sheet
        // instead of reading numbers out.
        Incident byPoint =
            makeIncident(QStringLiteral("2027-002"), QStringLiteral("TH1"), {.id = QStringLiteral("i2")});
        byPoint.address.clear();
        byPoint.latitude = 50.9772;
        byPoint.longitude = 11.028;
        runTask(h.masterStore().saveIncident(byPoint));
        QVERIFY(waitUntil([&] { return window->context().store().findIncident(byPoint.id).has_value(); }));
        // Takes the first detail page off before the second one opens; the pointer is then set to
        // the new page and the old one is not used again.
        PageStack::of(dashboard)->popPage(view);
        dashboard->openIncidentDetail(*window->context().store().findIncident(byPoint.id));
        view = qobject_cast<IncidentDetailView*>(PageStack::of(dashboard)->topPage());
        QVERIFY(view && view->auditionButton()->isVisible());
        view->auditionButton()->click();
        // The recorder keeps the first audition, so the second click makes two and the text to
        // check is the last.
        QVERIFY(waitUntil([&] { return speech->auditions.size() == 2; }));
        QVERIFY2(
            speech->auditions.last().contains(QStringLiteral("Einsatzort laut Koordinaten auf der Depesche")),
            qPrintable(speech->auditions.last()));
    }
};

// Supplies main() with the Qt application object that widgets need. The moc file is included at
// the end because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(IncidentDetailViewTest)
#include "tst_incident_detail_view.moc"
