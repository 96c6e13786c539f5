// SPDX-License-Identifier: GPL-3.0-or-later
// The radio channel and alarm loop cards of the settings window, with their
// dialogs and delete questions, and the appearance card.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/settings_window.h"
#include "ui/app/app_window.h"
#include "ui/radio/radio_channel_edit_dialog.h"
#include "ui/settings/alarm_loop_card.h"
#include "ui/settings/appearance_card.h"
#include "ui/settings/radio_channel_card.h"
#include "ui/theme/app_themes.h"
#include "ui/units/alarm_loop_edit_dialog.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/text_field.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Seeds the master's store with channels, loops, units and an incident, opens the settings window
// and works the list cards through their buttons and dialogs. A change goes from the dialog to the
// store and comes back as changed rows, so the tests wait for the store or for the rows, whichever
// they are about. The helpers find a row by the id of its record and then a button inside it,
// which keeps the tests independent of the row order; the order itself is checked through the
// titles. The last test stores a theme and looks at a window opened afterwards.
QStringList rowTitles(const RecordListCard* card) {
    QStringList titles;
    for (QWidget* row : card->rows())
        titles << qobject_cast<CardRow*>(row)->title();
    return titles;
}

// Each row carries the id of its record as object name, so a row is still found after a rename or
// a change of order. Gives nullptr when there is no such row.
CardRow* rowOf(const RecordListCard* card, const QString& id) {
    for (QWidget* row : card->rows())
        if (row->objectName() == id)
            return qobject_cast<CardRow*>(row);
    return nullptr;
}

// Gives nullptr when the row or the button is missing. The callers use the result directly, so
// they first wait until the card shows its rows.
IconButton* buttonOf(const RecordListCard* card, const QString& id, const char* name) {
    CardRow* row = rowOf(card, id);
    return row ? row->findChild<IconButton*>(QString::fromLatin1(name)) : nullptr;
}

// Answers the card's delete question.
void answer(QWidget* anchor, const QString& choice) {
    auto* dialog = waitForDialog<ConfirmDialog>(anchor);
    // A failed QVERIFY returns from this helper only; Qt Test marks the running test as failed,
    // but the caller carries on with its next line.
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Löschen?"));
    dialog->action(choice)->click();
}

} // namespace

class RecordCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void channelsInCharacterCodeOrderAndAssignedOnesKept() {
        UiHarness h;
        Incident incident = makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"));
        // The names are chosen so that the two possible orders differ. Without regard to case,
        // "kanal 1" would come first; by character code, "K" (75) comes before "k" (107), so
        // "Kanal 2" leads.
        const RadioChannel assigned = makeChannel(QStringLiteral("kanal 1"));
        const RadioChannel free = makeChannel(QStringLiteral("Kanal 2"));
        runTask(h.masterStore().saveRadioChannel(assigned));
        runTask(h.masterStore().saveRadioChannel(free));
        // The link is set on the incident, not on the channel. The store then reports it from the
        // channel's side as assignedIncidentId, which is compared further down.
        incident.radioChannelId = assigned.id;
        runTask(h.masterStore().saveIncident(incident));
        QCOMPARE(h.masterStore().radioChannels().size(), 2);

        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        // Fetched without opening it, because the subtitle with the count has to be right while
        // the card is still folded.
        auto* card = qobject_cast<RadioChannelCard*>(view->card("radio"));
        QCOMPARE(card->head()->subtitle(), QStringLiteral("2 konfigurierte(r) Kanal/Kanäle"));
        openCard<RadioChannelCard>(view, "radio");
        QVERIFY(waitUntil([&] { return card->rows().size() == 2; }));
        // Upper-case letters sort before lower-case ones.
        QCOMPARE(rowTitles(card), (QStringList{"Kanal 2", "kanal 1"}));

        // A channel in use by an incident cannot be deleted, and the tooltip gives the reason. The
        // free channel beside it keeps its button, so the lock is per row.
        IconButton* blocked = buttonOf(card, assigned.id, "deleteButton");
        QVERIFY(!blocked->isEnabled());
        QCOMPARE(blocked->toolTip(), QStringLiteral("Kanal ist aktuell einem Einsatz zugewiesen"));
        QVERIFY(buttonOf(card, free.id, "deleteButton")->isEnabled());
        QVERIFY(buttonOf(card, free.id, "editButton")->toolTip().isEmpty());
        QVERIFY(!buttonOf(card, free.id, "editButton")->accessibleName().isEmpty());

        // Renaming the assigned channel keeps its incident.
        buttonOf(card, assigned.id, "editButton")->click();
        auto* dialog = waitForDialog<RadioChannelEditDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Funkkanal bearbeiten"));
        // The new name also turns the order round: both now start with "Kanal ", and "1" comes
        // before "2", so the renamed channel moves to the top.
        dialog->nameField()->setText(QStringLiteral("Kanal 1 W"));
        dialog->action(QStringLiteral("Speichern"))->click();
        // The channel is looked up by id, as its name is what changes. Name and assignment are
        // checked together, since a save that wrote the new name but dropped the incident would
        // free a channel still in use.
        QVERIFY(waitUntil([&] {
            const auto i = h.masterStore().findIncident(incident.id);
            for (const RadioChannel& c : h.masterStore().radioChannels())
                if (c.id == assigned.id)
                    return c.name == QStringLiteral("Kanal 1 W") && c.assignedIncidentId == incident.id;
            return false;
        }));
        QVERIFY(waitUntil([&] { return rowTitles(card) == QStringList({"Kanal 1 W", "Kanal 2"}); }));
    }

    void channelDialogRefusesBlankAndCancels() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<RadioChannelCard>(view, "radio");
        QVERIFY(card);
        // The label may not exist yet, so the pointer is tested before its visibility.
        QVERIFY(waitUntil([&] { return card->emptyLabel() && card->emptyLabel()->isVisible(); }));
        QCOMPARE(card->emptyLabel()->text(), QStringLiteral("Keine Funkkanäle angelegt."));
        QCOMPARE(card->addButton()->text(), QStringLiteral("Kanal hinzufügen"));

        card->addButton()->click();
        auto* dialog = waitForDialog<RadioChannelEditDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Neuer Funkkanal"));
        // Blanks only count as empty. The dialog must stay open with its error, so that the input
        // can be corrected.
        dialog->nameField()->setText(QStringLiteral("   "));
        dialog->action(QStringLiteral("Speichern"))->click();
        QTRY_COMPARE(dialog->nameField()->errorText(), QStringLiteral("Der Name darf nicht leer sein."));
        QVERIFY(!dialog->isFinished());
        dialog->action(QStringLiteral("Abbrechen"))->click();
        QVERIFY(waitForNoDialog(view));
        // An empty channel list was already there before the dialog opened, so pending work is
        // finished first; only then does it show that neither the refused save nor the cancel
        // stored anything.
        QVERIFY(settleWithMaster(view));
        QVERIFY(h.masterStore().radioChannels().isEmpty());

        card->addButton()->click();
        // Cancelling ended the first dialog, so the pointer is set to the new one before it is
        // used again.
        dialog = waitForDialog<RadioChannelEditDialog>(view);
        dialog->nameField()->setText(QStringLiteral(" Kanal 50 W "));
        dialog->action(QStringLiteral("Speichern"))->click();
        // The blanks around the name are gone in the row, so " Kanal 50 W " was trimmed on its way
        // through the store.
        QVERIFY(waitUntil([&] { return rowTitles(card) == QStringList{"Kanal 50 W"}; }));
        QVERIFY(!card->emptyLabel()->isVisible());
        QCOMPARE(card->head()->subtitle(), QStringLiteral("1 konfigurierte(r) Kanal/Kanäle"));
    }

    void channelDeleteAsksFirst() {
        UiHarness h;
        const RadioChannel channel = makeChannel(QStringLiteral("Kanal 7"));
        runTask(h.masterStore().saveRadioChannel(channel));
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<RadioChannelCard>(view, "radio");
        QVERIFY(waitUntil([&] { return card->rows().size() == 1; }));

        buttonOf(card, channel.id, "deleteButton")->click();
        auto* question = waitForDialog<ConfirmDialog>(view);
        QVERIFY(question);
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Möchtest du den Funkkanal \"Kanal 7\" wirklich unwiderruflich entfernen?"));
        // Declining has to leave the channel alone. The settling before the count gives a deletion
        // started by mistake the time to arrive.
        answer(view, QStringLiteral("Nein"));
        QVERIFY(settleWithMaster(view));
        QCOMPARE(h.masterStore().radioChannels().size(), 1);

        // The question comes again for the second attempt; the earlier "Nein" is not remembered,
        // and only "Ja" deletes.
        buttonOf(card, channel.id, "deleteButton")->click();
        answer(view, QStringLiteral("Ja"));
        QVERIFY(
            waitUntil([&] { return h.masterStore().radioChannels().isEmpty() && card->rows().isEmpty(); }));
    }

    void loopsInCharacterCodeOrderWithTheirDialog() {
        UiHarness h;
        // "Florian 2" is saved first and is the only target of the first loop. This makes the
        // order of the targets after the edit meaningful further down.
        const Unit b = makeUnit(QStringLiteral("Florian 2"));
        const Unit a = makeUnit(QStringLiteral("Florian 1"));
        runTask(h.masterStore().saveUnit(b));
        runTask(h.masterStore().saveUnit(a));
        const AlarmLoop alpha = makeLoop(QStringLiteral("alpha"), {b.id}, QStringLiteral("Erstalarm"));
        const AlarmLoop beta = makeLoop(QStringLiteral("Beta"), {});
        runTask(h.masterStore().saveAlarmLoop(alpha));
        runTask(h.masterStore().saveAlarmLoop(beta));

        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmLoopCard>(view, "loops");
        QVERIFY(card);
        QCOMPARE(card->head()->subtitle(), QStringLiteral("2 konfigurierte Schleife(n)"));
        QVERIFY(waitUntil([&] { return card->rows().size() == 2; }));
        QCOMPARE(rowTitles(card), (QStringList{"Beta", "alpha"}));
        // Remarks only when there are some.
        QCOMPARE(rowOf(card, alpha.id)->subtitle(), QStringLiteral("Erstalarm"));
        // isVisibleTo() asks whether the label would show if its row did. It thus tells that the
        // label itself is hidden, and not merely something around it.
        QVERIFY(!rowOf(card, beta.id)->subtitleLabel()->isVisibleTo(rowOf(card, beta.id)));

        buttonOf(card, alpha.id, "editButton")->click();
        auto* dialog = waitForDialog<AlarmLoopEditDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Schleife bearbeiten"));
        QCOMPARE(dialog->nameField()->label(), QStringLiteral("Name"));
        QCOMPARE(dialog->remarksField()->label(), QStringLiteral("Bemerkung"));
        // Units in the store's order, by call sign only.
        QStringList units;
        for (CheckRow* row : dialog->unitRows()) {
            units << row->text();
            QVERIFY(row->subtitle().isEmpty());
        }
        // Read from the store instead of written down here, so the test demands the same order in
        // the dialog without fixing what that order is.
        QStringList storeOrder;
        for (const Unit& u : h.masterStore().units())
            storeOrder << u.callsign;
        QCOMPARE(units, storeOrder);

        dialog->nameField()->setText(QStringLiteral("  "));
        dialog->action(QStringLiteral("Speichern"))->click();
        QTRY_COMPARE(dialog->nameField()->errorText(), QStringLiteral("Der Name darf nicht leer sein."));
        // The refused dialog is used further, which works only because the error left it open. The
        // later comparison of the name also shows that the error does not block a corrected save.
        dialog->nameField()->setText(QStringLiteral("Alpha-Zug"));
        // The rows were just found to match the store's order, so an index in that list is also
        // the index of the row. The click ticks "Florian 1" in addition to "Florian 2", which was
        // already a target.
        dialog->unitRows().at(static_cast<int>(storeOrder.indexOf("Florian 1")))->click();
        dialog->action(QStringLiteral("Speichern"))->click();
        // The loop is found by its id because its name changes. The targets are compared with
        // their order: the existing one stays in front and the newly ticked one is added behind
        // it, giving "Florian 2", "Florian 1".
        QVERIFY(waitUntil([&] {
            for (const AlarmLoop& l : h.masterStore().alarmLoops())
                if (l.id == alpha.id)
                    return l.name == QStringLiteral("Alpha-Zug") &&
                           l.targetUnitIds == QStringList({b.id, a.id});
            return false;
        }));
        // Still two: the edit replaced the stored loop and did not add a second one under the new
        // name.
        QCOMPARE(h.masterStore().alarmLoops().size(), 2);

        buttonOf(card, beta.id, "deleteButton")->click();
        auto* question = waitForDialog<ConfirmDialog>(view);
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Möchtest du die Alarmschleife \"Beta\" wirklich unwiderruflich entfernen?"));
        answer(view, QStringLiteral("Nein"));
        // As with the channels, pending work is finished before the unchanged count is taken as
        // proof that "Nein" deleted nothing.
        QVERIFY(settleWithMaster(view));
        QCOMPARE(h.masterStore().alarmLoops().size(), 2);
        buttonOf(card, beta.id, "deleteButton")->click();
        answer(view, QStringLiteral("Ja"));
        QVERIFY(waitUntil([&] { return h.masterStore().alarmLoops().size() == 1; }));
    }

    void appearanceIsStoredForNewWindows() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AppearanceCard>(view, "appearance");
        QVERIFY(card);
        QCOMPARE(card->choice()->currentIndex(), 0); // unset: dark
        QCOMPARE(card->choice()->segment(1)->text(), QStringLiteral("Hell"));
        card->choice()->segment(1)->click();
        QVERIFY(waitUntil([&] {
            return h.masterStore().getSettings().value("theme_mode").toString() == QStringLiteral("light");
        }));
        // Opened only after the store holds "light", because a new window takes its theme from
        // there. The settings window that is already open is not checked.
        AppWindow* later = h.openSubWindow(WindowType::kDashboard);
        QVERIFY(later);
        QVERIFY(!AppThemes::of(later).dark);
    }
};

QTEST_MAIN(RecordCardsTest)
#include "tst_record_cards.moc"
