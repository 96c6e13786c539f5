// SPDX-License-Identifier: GPL-3.0-or-later
// The radio channel page of a dashboard sub-window against a master with a real database.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/radio/radio_channel_edit_dialog.h"
#include "ui/radio/radio_channel_view.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUuid>

using namespace talvorn;
using namespace talvorn::test;

namespace {
// Drives the radio channel page from the outside: tests write channels and incidents to the
// master's store, open the page through its own button, act on rows and dialogs, then read the
// store again. Each test builds its own UiHarness and counts on a store that starts empty. Changes
// travel between page and store asynchronously, so waits stand between an action and its check.
// The helper below gives null when the window or its button is missing, which the tests catch with
// QVERIFY.
RadioChannelView* openChannels(UiHarness& h) {
    AppWindow* w = h.openSubWindow(WindowType::kDashboard);
    QAbstractButton* action = w ? findButton(w, QStringLiteral("Funkkanäle verwalten")) : nullptr;
    if (!action)
        return nullptr;
    action->click();
    return w->findChild<RadioChannelView*>();
}

// Searches inside one row, because the buttons carry the same object names in every row. The
// result is null when the channel has no row, and callers use it unchecked, so a test either waits
// for the row or saves the channel before it opens the page.
IconButton* button(RadioChannelView* view, const QString& channelId, const char* name) {
    CardRow* row = cardRow(view->list(), channelId);
    return row ? row->findChild<IconButton*>(QString::fromLatin1(name)) : nullptr;
}
} // namespace

class RadioChannelViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts with an empty page and saves the records while it is open, so the list has to follow
    // changes in the store and not just load once.
    void listShowsOrderAndState() {
        UiHarness h;
        RadioChannelView* view = openChannels(h);
        QVERIFY(view);
        QCOMPARE(view->list()->emptyLabel()->text(), QStringLiteral("Keine Funkkanäle konfiguriert."));
        QVERIFY(view->list()->emptyLabel()->isVisibleTo(view));

        Incident incident = makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"));
        // The names differ in the case of their first letter and are saved in reverse order.
        // Neither the order of saving nor a plain character comparison, where "K" sorts before
        // "k", would give the expected "kanal 1", "Kanal 2".
        const RadioChannel assigned = makeChannel(QStringLiteral("Kanal 2"));
        const RadioChannel free = makeChannel(QStringLiteral("kanal 1"));
        runTask(h.masterStore().saveRadioChannel(assigned));
        runTask(h.masterStore().saveRadioChannel(free));
        // The link is set on the incident, not on the channel. The channel is stored first, so the
        // id the incident refers to already exists.
        incident.radioChannelId = assigned.id;
        runTask(h.masterStore().saveIncident(incident));
        // Three saves reach the page one after the other. Two rows alone would not show that the
        // incident has arrived too, and the row may still be missing on early polls, hence the
        // null check.
        QVERIFY(waitUntil([&] {
            CardRow* row = cardRow(view->list(), assigned.id);
            return view->list()->rowCount() == 2 && row &&
                   row->subtitle() == QStringLiteral("Belegt durch Einsatz");
        }));
        QCOMPARE(cardTitles(view->list()), (QStringList{"kanal 1", "Kanal 2"}));
        QCOMPARE(cardRow(view->list(), free.id)->subtitle(), QStringLiteral("Frei"));

        IconButton* freeDelete = button(view, free.id, "deleteButton");
        QVERIFY(freeDelete->isEnabled());
        QCOMPARE(freeDelete->toolTip(), QStringLiteral("Kanal löschen"));
        IconButton* assignedDelete = button(view, assigned.id, "deleteButton");
        QVERIFY(!assignedDelete->isEnabled());
        QCOMPARE(assignedDelete->toolTip(), QStringLiteral("Kanal ist aktuell einem Einsatz zugewiesen"));
        QCOMPARE(button(view, assigned.id, "editButton")->toolTip(), QStringLiteral("Kanal bearbeiten"));
        // Free green, assigned yellow.
        const QString freeStyle =
            cardRow(view->list(), free.id)->findChild<QLabel*>(QStringLiteral("channelIcon"))->styleSheet();
        const QString busyStyle = cardRow(view->list(), assigned.id)
                                      ->findChild<QLabel*>(QStringLiteral("channelIcon"))
                                      ->styleSheet();
        // Compares whole style sheets and names no colour, so the colours may change as long as
        // the two states stay different.
        QVERIFY(freeStyle != busyStyle);
    }

    // One dialog takes both the rejected and the accepted attempt, so an error must leave it open
    // and usable.
    void newChannelIsValidated() {
        UiHarness h;
        RadioChannelView* view = openChannels(h);
        QVERIFY(view);
        findButton(view, QStringLiteral("Neuer Funkkanal"))->click();
        auto* dialog = waitForDialog<RadioChannelEditDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Neuer Funkkanal"));
        QCOMPARE(dialog->nameField()->label(), QStringLiteral("Kanalname / Rufgruppe"));
        QCOMPARE(dialog->nameField()->lineEdit()->placeholderText(),
                 QStringLiteral("z.B. Kanal 50 W oder Gruppe 301"));
        // Two spaces are not an empty string; only a check on the trimmed name turns them down.
        dialog->nameField()->setText(QStringLiteral("  "));
        dialog->action(QStringLiteral("Speichern"))->click();
        QTRY_COMPARE(dialog->nameField()->errorText(), QStringLiteral("Der Name darf nicht leer sein."));
        QVERIFY(!dialog->isFinished());
        // The message grows the dialog instead of hiding behind a scroll bar.
        auto* error = dialog->nameField()->findChild<QLabel*>(QStringLiteral("fieldError"));
        QVERIFY(error && error->isVisible());
        QTRY_VERIFY(!dialog->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
        // isVisible() stays true for a label that is scrolled out of view. visibleRegion() leaves
        // out what the parents clip, so this shows that part of the message can really be seen.
        QTRY_VERIFY(!error->visibleRegion().isEmpty());

        // The outer spaces must go and the inner ones stay: " Kanal 50 W " is stored as "Kanal 50
        // W".
        dialog->nameField()->setText(QStringLiteral(" Kanal 50 W "));
        dialog->action(QStringLiteral("Speichern"))->click();
        // Exactly one channel also means that the rejected attempt stored nothing.
        QVERIFY(waitUntil([&] { return h.masterStore().radioChannels().size() == 1; }));
        QVERIFY(waitForNoDialog(view));
        const RadioChannel saved = h.masterStore().radioChannels().first();
        QCOMPARE(saved.name, QStringLiteral("Kanal 50 W"));
        // An id that is no valid UUID parses to a null QUuid, whose version is not Random, so this
        // checks the format as well as the version.
        QCOMPARE(QUuid(saved.id).version(), QUuid::Random);
        QVERIFY(!saved.assignedIncidentId);
    }

    void renamingAnAssignedChannelKeepsItAssigned() {
        UiHarness h;
        Incident incident = makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"));
        const RadioChannel channel = makeChannel(QStringLiteral("Kanal 2"));
        runTask(h.masterStore().saveRadioChannel(channel));
        incident.radioChannelId = channel.id;
        runTask(h.masterStore().saveIncident(incident));
        RadioChannelView* view = openChannels(h);
        QVERIFY(view);
        button(view, channel.id, "editButton")->click();
        auto* dialog = waitForDialog<RadioChannelEditDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Funkkanal bearbeiten"));
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Kanal 2"));
        dialog->nameField()->setText(QStringLiteral("Kanal 2 W"));
        dialog->action(QStringLiteral("Speichern"))->click();
        QVERIFY(waitUntil(
            [&] { return h.masterStore().radioChannels().first().name == QStringLiteral("Kanal 2 W"); }));
        const RadioChannel saved = h.masterStore().radioChannels().first();
        QCOMPARE(saved.id, channel.id);
        // The local channel never had an incident set. The expected id can only come from the
        // store, which has to keep the assignment while the name is replaced.
        QCOMPARE(saved.assignedIncidentId, std::optional<QString>(incident.id));
    }

    void deleteAsksFirst() {
        UiHarness h;
        const RadioChannel channel = makeChannel(QStringLiteral("Kanal 7"));
        runTask(h.masterStore().saveRadioChannel(channel));
        RadioChannelView* view = openChannels(h);
        QVERIFY(view);
        button(view, channel.id, "deleteButton")->click();
        auto* dialog = waitForDialog<ConfirmDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Funkkanal löschen?"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral("Möchten Sie den Funkkanal \"Kanal 7\" wirklich unwiderruflich löschen?"));
        dialog->cancelButton()->click();
        QVERIFY(waitForNoDialog(view));
        // A delete that must not happen gives nothing to wait for. This lets pending work with the
        // master finish before the channel is counted.
        QVERIFY(settleWithMaster(view));
        QCOMPARE(h.masterStore().radioChannels().size(), 1);

        button(view, channel.id, "deleteButton")->click();
        // The cancelled dialog is gone by now, so the pointer has to be fetched anew for the
        // second question.
        dialog = waitForDialog<ConfirmDialog>(view);
        dialog->confirmButton()->click();
        QVERIFY(waitUntil([&] { return h.masterStore().radioChannels().isEmpty(); }));
        QVERIFY(waitForNoDialog(view));
    }
};

QTEST_MAIN(RadioChannelViewTest)
#include "tst_radio_channel_view.moc"
