// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm loop page of a dashboard sub-window against a master with a real database.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/units/alarm_loop_edit_dialog.h"
#include "ui/units/alarm_loop_view.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

using namespace talvorn;
using namespace talvorn::test;

namespace {
// Opens a dashboard sub-window, clicks through to the alarm loop page and checks both what its
// widgets show and which loops end up in the master's store. Each test builds its own UiHarness,
// seeds the store with runTask, and works the cards or dialogs with real clicks. A click only
// starts a save or delete, so the tests wait on the store, the list or the dialog before reading a
// result. Where nothing may have changed, settleWithMaster runs first. The helpers answer null
// when the window or a button is not found.
AlarmLoopView* openLoops(UiHarness& h) {
    AppWindow* w = h.openSubWindow(WindowType::kDashboard);
    QAbstractButton* action = w ? findButton(w, QStringLiteral("Alarmschleifen verwalten")) : nullptr;
    if (!action)
        return nullptr;
    action->click();
    return w->findChild<AlarmLoopView*>();
}

// A missing button gives null at once, without waiting for a dialog that could not come. After the
// click the dialog is waited for, as it need not exist yet when click() returns.
AlarmLoopEditDialog* openNewLoopDialog(AlarmLoopView* view) {
    QAbstractButton* add = findButton(view, QStringLiteral("Neue Alarmschleife"));
    if (!add)
        return nullptr;
    add->click();
    return waitForDialog<AlarmLoopEditDialog>(view);
}
} // namespace

// Counts such as size() == 1 rely on a store that starts empty, so every slot needs its own
// harness.
class AlarmLoopViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listOrderIgnoresCase() {
        UiHarness h;
        AlarmLoopView* empty = openLoops(h);
        QVERIFY(empty);
        // isVisibleTo asks whether the label would show inside the page, whether or not the window
        // itself is on screen.
        QVERIFY(empty->list()->emptyLabel()->isVisibleTo(empty));
        QCOMPARE(empty->list()->emptyLabel()->text(), QStringLiteral("Keine Alarmschleifen konfiguriert."));

        // The page is already open, so both loops must reach it as updates. Beta is saved first
        // and 'B' (66) also precedes 'a' (97) by character code; only an order that ignores case
        // gives alpha, Beta.
        runTask(h.masterStore().saveAlarmLoop(makeLoop(QStringLiteral("Beta"), {}, QStringLiteral("Zug 2"))));
        const AlarmLoop alpha = makeLoop(QStringLiteral("alpha"), {});
        runTask(h.masterStore().saveAlarmLoop(alpha));
        QVERIFY(waitUntil([&] { return empty->list()->rowCount() == 2; }));
        QCOMPARE(cardTitles(empty->list()), (QStringList{"alpha", "Beta"}));
        CardRow* row = cardRow(empty->list(), alpha.id);
        // alpha was made without remarks, so its card shows this text in their place.
        QCOMPARE(row->subtitle(), QStringLiteral("Keine Bemerkungen"));
        QCOMPARE(row->findChild<IconButton*>(QStringLiteral("editButton"))->toolTip(),
                 QStringLiteral("Schleife bearbeiten"));
        QCOMPARE(row->findChild<IconButton*>(QStringLiteral("deleteButton"))->toolTip(),
                 QStringLiteral("Schleife löschen"));
    }

    void newLoopIsValidatedAndKeepsTickOrder() {
        UiHarness h;
        // The mixed case matters: B-HLF lands at index 0 and a-LF at index 1, the reverse of the
        // order they are saved in. The clicks below rely on these indexes.
        const Unit a = makeUnit(QStringLiteral("a-LF"), QStringLiteral("LF 20"));
        const Unit b = makeUnit(QStringLiteral("B-HLF"), QStringLiteral("HLF 20"));
        runTask(h.masterStore().saveUnit(a));
        runTask(h.masterStore().saveUnit(b));
        AlarmLoopView* view = openLoops(h);
        QVERIFY(view);
        auto* dialog = openNewLoopDialog(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Neue Alarmschleife"));
        QCOMPARE(QApplication::focusWidget(), dialog->nameField()->input());
        QCOMPARE(dialog->nameField()->lineEdit()->placeholderText(),
                 QStringLiteral("z.B. Löschzug 1 oder Vollalarm"));
        // Call signs in character-code order: upper case first.
        QCOMPARE(dialog->unitRows().size(), 2);
        QCOMPARE(dialog->unitRows()[0]->text(), QStringLiteral("B-HLF"));
        QCOMPARE(dialog->unitRows()[0]->subtitle(), QStringLiteral("HLF 20"));

        // Three blanks are not an empty string, so this is refused only if the name is trimmed
        // before the check.
        dialog->nameField()->setText(QStringLiteral("   "));
        dialog->action(QStringLiteral("Speichern"))->click();
        QTRY_COMPARE(dialog->nameField()->errorText(), QStringLiteral("Der Name darf nicht leer sein."));
        // Without this, an empty store could just mean that a wrongly sent save has not arrived
        // yet.
        QVERIFY(settleWithMaster(view));
        QVERIFY(!dialog->isFinished());
        QVERIFY(h.masterStore().alarmLoops().isEmpty());

        // The blanks around name and remarks must be gone from the saved loop.
        dialog->nameField()->setText(QStringLiteral(" Löschzug 1 "));
        dialog->remarksField()->setText(QStringLiteral(" Tag "));
        // Ticked from the bottom up, so the expected ids {a, b} can only come from the order of
        // the ticks; the order on screen would give {b, a}.
        dialog->unitRows()[1]->click(); // a-LF
        dialog->unitRows()[0]->click(); // B-HLF
        dialog->action(QStringLiteral("Speichern"))->click();
        QVERIFY(waitUntil([&] { return h.masterStore().alarmLoops().size() == 1; }));
        QVERIFY(waitForNoDialog(view));
        const AlarmLoop saved = h.masterStore().alarmLoops().first();
        // Text that is no UUID parses to a null one, whose version is not Random, so this also
        // catches malformed ids.
        QCOMPARE(QUuid(saved.id).version(), QUuid::Random);
        QCOMPARE(saved.name, QStringLiteral("Löschzug 1"));
        QCOMPARE(saved.remarks, QStringLiteral("Tag"));
        QCOMPARE(saved.targetUnitIds, (QStringList{a.id, b.id}));

        // A second new loop gets an id of its own.
        dialog = openNewLoopDialog(view);
        // No unit is ticked here: a name alone is enough to save.
        dialog->nameField()->setText(QStringLiteral("Vollalarm"));
        dialog->action(QStringLiteral("Speichern"))->click();
        QVERIFY(waitUntil([&] { return h.masterStore().alarmLoops().size() == 2; }));
        QVERIFY(h.masterStore().alarmLoops()[0].id != h.masterStore().alarmLoops()[1].id);
    }

    void editKeepsIdAndVanishedUnits() {
        UiHarness h;
        const Unit a = makeUnit(QStringLiteral("LF 1"));
        runTask(h.masterStore().saveUnit(a));
        // "weg" is the id of no saved unit, and a.id is listed twice.
        const AlarmLoop loop = makeLoop(QStringLiteral("Zug"), {QStringLiteral("weg"), a.id, a.id});
        runTask(h.masterStore().saveAlarmLoop(loop));
        AlarmLoopView* view = openLoops(h);
        QVERIFY(view);
        cardRow(view->list(), loop.id)->findChild<IconButton*>(QStringLiteral("editButton"))->click();
        auto* dialog = waitForDialog<AlarmLoopEditDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Alarmschleife bearbeiten"));
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Zug"));
        // The only unit row is LF 1, since "weg" has no unit to show. Its tick comes from the
        // stored ids.
        QVERIFY(dialog->unitRows()[0]->isChecked());
        dialog->nameField()->setText(QStringLiteral("Zug 1"));
        dialog->action(QStringLiteral("Speichern"))->click();
        // One loop is there from the start, so waiting for a count would return before the save;
        // the new name shows it has arrived.
        QVERIFY(
            waitUntil([&] { return h.masterStore().alarmLoops().first().name == QStringLiteral("Zug 1"); }));
        const AlarmLoop saved = h.masterStore().alarmLoops().first();
        QCOMPARE(saved.id, loop.id);
        // {"weg", a, a} becomes {"weg", a}: the unknown id keeps its place and the repeat is
        // dropped.
        QCOMPARE(saved.targetUnitIds, (QStringList{"weg", a.id}));
    }

    void withoutUnitsTheDialogSaysSo() {
        UiHarness h;
        AlarmLoopView* view = openLoops(h);
        QVERIFY(view);
        auto* dialog = openNewLoopDialog(view);
        QVERIFY(dialog);
        auto* none = dialog->findChild<QLabel*>(QStringLiteral("noUnits"));
        QVERIFY(none);
        QCOMPARE(none->text(), QStringLiteral("Keine Fahrzeuge vorhanden."));
        QVERIFY(none->font().italic());
    }

    void deleteAsksFirst() {
        UiHarness h;
        const AlarmLoop loop = makeLoop(QStringLiteral("Zug 1"), {});
        runTask(h.masterStore().saveAlarmLoop(loop));
        AlarmLoopView* view = openLoops(h);
        QVERIFY(view);
        // Looks the card up afresh for each click, so no row widget is held across a dialog or a
        // list update.
        auto clickDelete = [&] {
            cardRow(view->list(), loop.id)->findChild<IconButton*>(QStringLiteral("deleteButton"))->click();
            return waitForDialog<ConfirmDialog>(view);
        };
        ConfirmDialog* dialog = clickDelete();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Alarmschleife löschen?"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral("Möchten Sie die Alarmschleife \"Zug 1\" wirklich unwiderruflich löschen?"));
        dialog->cancelButton()->click();
        QVERIFY(waitForNoDialog(view));
        // Gives a delete sent in spite of the cancel time to show before the loop is counted.
        QVERIFY(settleWithMaster(view));
        QCOMPARE(h.masterStore().alarmLoops().size(), 1);

        dialog = clickDelete();
        dialog->confirmButton()->click();
        // Store, dialog and list are waited for separately, as they need not change at the same
        // moment.
        QVERIFY(waitUntil([&] { return h.masterStore().alarmLoops().isEmpty(); }));
        QVERIFY(waitForNoDialog(view));
        QVERIFY(waitUntil([&] { return view->list()->isShowingEmptyText(); }));
    }
};

// Supplies main() with a QApplication; the .moc include below is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(AlarmLoopViewTest)
#include "tst_alarm_loop_view.moc"
