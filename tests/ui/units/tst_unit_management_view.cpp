// SPDX-License-Identifier: GPL-3.0-or-later
// Unit management in a dashboard sub-window against a master with a real database.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/units/unit_dialog.h"
#include "ui/units/unit_management_view.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/title_search_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Runs unit management from the dashboard button to the master's store and back: typed fields
// become a stored unit, refused input stays out, and edits, searches and deletes show in the list.
// Each test builds its own UiHarness, saves any units and incidents it needs, then opens the page
// through this helper, which answers null if the window or button is missing. Saves and deletes
// finish after the click returns, so the tests wait on the store or the list before comparing,
// while field messages and the search are mostly read straight away.
UnitManagementView* openUnits(UiHarness& h) {
    AppWindow* w = h.openSubWindow(WindowType::kDashboard);
    if (!w)
        return nullptr;
    QAbstractButton* action = findButton(w, QStringLiteral("Fahrzeuge verwalten"));
    if (!action)
        return nullptr;
    action->click();
    return w->findChild<UnitManagementView*>();
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// added there, so the two names must be changed together.
class UnitManagementViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newUnitFromTypedFields_data() {
        QTest::addColumn<QStringList>("typed"); // callsign, type, total, agt, lat, lon, pager
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<QString>("vehicleType");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("agt");
        // An invalid QVariant keeps "no coordinate" apart from 0.0, which is a real position and
        // which a plain double column could not tell from none.
        QTest::addColumn<QVariant>("latitude"); // invalid: none
        QTest::addColumn<QVariant>("longitude");
        QTest::addColumn<QString>("pagerLoop");

        // Nothing is required: an empty call sign and type get default texts, empty numbers become
        // 0, and empty coordinates stay unset.
        QTest::newRow("all empty") << QStringList{"", "", "", "", "", "", ""} << "Unbekannt"
                                   << "KFZ" << 0 << 0 << QVariant() << QVariant() << "";
        // Blanks are cut from texts and numbers alike: " 4 " is read as 4 and " 1234 " is stored
        // as "1234".
        QTest::newRow("trimmed, numbers read")
            << QStringList{" HLF 1 ", " HLF 20 ", "9", " 4 ", "49.5", "-8.25", " 1234 "} << "HLF 1"
            << "HLF 20" << 9 << 4 << QVariant(49.5) << QVariant(-8.25) << "1234";
        // Limits are inclusive: 9 AGT out of a total of 9 and a longitude of -180 both pass. The
        // comma in "50,97" is read as a decimal point.
        QTest::newRow("decimal comma, edges of the range")
            << QStringList{"LF", "LF 10", "9", "9", "50,97", "-180", ""} << "LF"
            << "LF 10" << 9 << 9 << QVariant(50.97) << QVariant(-180.0) << "";
        // The default texts apply only to fields left truly empty: two blanks are trimmed to ""
        // and do not turn into "Unbekannt" or "KFZ". A blank latitude still counts as none, and
        // "1,000" is 1.0, not one thousand, because a comma is never a thousands separator.
        QTest::newRow("blanks are not empty") << QStringList{"  ", "  ", "", "", " ", "1,000", ""} << ""
                                              << "" << 0 << 0 << QVariant() << QVariant(1.0) << "";
    }

    void newUnitFromTypedFields() {
        QFETCH(QStringList, typed);
        UiHarness h;
        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        QAbstractButton* add = findButton(view, QStringLiteral("Neues Fahrzeug anlegen"));
        QVERIFY(add);
        QVERIFY(add->toolTip().isEmpty());
        add->click();
        auto* dialog = waitForDialog<UnitDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Neues Fahrzeug anlegen"));
        // Must stay in the order of the typed column, as typed[i] is entered into the field called
        // labels[i].
        const QStringList labels{"Funkrufname", "Fahrzeugtyp",         "Gesamt", "davon AGT", "Latitude",
                                 "Longitude",   "Pager-Schleife (RIC)"};
        for (int i = 0; i < labels.size(); ++i) {
            // Names the missing label in the failure, which the loop index alone would not.
            QVERIFY2(dialog->field(labels[i]), qPrintable(labels[i]));
            QVERIFY(dialog->field(labels[i])->text().isEmpty());
            dialog->field(labels[i])->setText(typed[i]);
        }
        // One second of slack, so a timestamp stored without its fraction still passes: from
        // 12:00:05.7 the bound is 12:00:04.7, and 12:00:05 lies after it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        dialog->action(QStringLiteral("Speichern"))->click();
        QVERIFY(waitUntil([&] { return h.masterStore().units().size() == 1; }));
        QVERIFY(waitForNoDialog(view));

        const Unit u = h.masterStore().units().first();
        QCOMPARE(QUuid(u.id).version(), QUuid::Random);
        // QUuid also parses upper case and braces, so the version check above says nothing about
        // how the id is written. These two lines pin it to lower case without braces.
        QCOMPARE(u.id, u.id.toLower());
        QVERIFY(!u.id.startsWith(QLatin1Char('{')));
        // QTEST compares with the column of that name in the current data row.
        QTEST(u.callsign, "callsign");
        QTEST(u.vehicleType, "vehicleType");
        QTEST(u.strength.total, "total");
        QTEST(u.strength.agt, "agt");
        QCOMPARE(u.strength.youth, 0);
        QFETCH(QVariant, latitude);
        QFETCH(QVariant, longitude);
        // Presence is compared first, so the optional is dereferenced only where a value is
        // expected and known to be there.
        QCOMPARE(u.latitude.has_value(), latitude.isValid());
        if (latitude.isValid())
            QCOMPARE(*u.latitude, latitude.toDouble());
        QCOMPARE(u.longitude.has_value(), longitude.isValid());
        if (longitude.isValid())
            QCOMPARE(*u.longitude, longitude.toDouble());
        // Unlike the coordinates, the pager loop is set even when its field was empty; it then
        // holds an empty string.
        QVERIFY(u.pagerLoop.has_value());
        QTEST(*u.pagerLoop, "pagerLoop");
        // Not typed anywhere: a new unit starts as ready at its station, stamped with the current
        // time and bound to no incident.
        QCOMPARE(u.currentStatus, FmsStatus::Status2ReadyStation);
        QVERIFY(u.statusTimestamp >= before);
        QVERIFY(!u.assignedIncidentId);
        // The sub-window's list follows with the master's push.
        QVERIFY(waitUntil([&] { return view->list()->rowCount() == 1; }));
    }

    // What cannot be read, or lies outside its range, is refused under its field
    // and nothing is saved in its place.
    void refusedInputIsNotSaved_data() {
        // Four typed fields, the label of the one that must complain, and its exact message. Call
        // sign and type stay empty in these rows, which alone would not stop a save.
        QTest::addColumn<QStringList>("typed"); // total, agt, lat, lon
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QString whole = QStringLiteral("Bitte eine ganze Zahl ab 0 eingeben.");
        // "9a" is refused as a whole and not read as 9.
        QTest::newRow("letters in the total") << QStringList{"9a", "", "", ""} << "Gesamt" << whole;
        QTest::newRow("negative crew") << QStringList{"9", "-1", "", ""} << "davon AGT" << whole;
        // The message goes to the crew field, not to the total, and quotes the total typed: 7 is
        // more than 6.
        QTest::newRow("more AGT than total") << QStringList{"6", "7", "", ""} << "davon AGT"
                                             << "Nicht mehr als Gesamt (6).";
        QTest::newRow("latitude out of range")
            << QStringList{"", "", "-500", ""} << "Latitude"
            << "Bitte eine Zahl zwischen -90 und 90 eingeben (z. B. 50,97).";
        QTest::newRow("letters in the longitude")
            << QStringList{"", "", "", "zehn"} << "Longitude"
            << "Bitte eine Zahl zwischen -180 und 180 eingeben (z. B. 50,97).";
        // A number with both separators gets the same message as one out of range; it has no text
        // of its own.
        QTest::newRow("comma and point at once")
            << QStringList{"", "", "1.000,5", ""} << "Latitude"
            << "Bitte eine Zahl zwischen -90 und 90 eingeben (z. B. 50,97).";
    }

    void refusedInputIsNotSaved() {
        QFETCH(QStringList, typed);
        QFETCH(QString, field);
        UiHarness h;
        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        findButton(view, QStringLiteral("Neues Fahrzeug anlegen"))->click();
        auto* dialog = waitForDialog<UnitDialog>(view);
        QVERIFY(dialog);
        const QStringList labels{"Gesamt", "davon AGT", "Latitude", "Longitude"};
        for (int i = 0; i < labels.size(); ++i)
            dialog->field(labels[i])->setText(typed[i]);
        dialog->action(QStringLiteral("Speichern"))->click();
        // Polled, as the refusal need not be there when click() returns. Once it is, the checks
        // below can read the other fields directly.
        QTRY_VERIFY(dialog->field(field)->hasError());
        QTEST(dialog->field(field)->errorText(), "message");
        QVERIFY(dialog->field(field)->input()->hasFocus());
        // Compares both ways: the refused field must have an error and the other three must have
        // none.
        for (const QString& other : labels)
            QCOMPARE(dialog->field(other)->hasError(), other == field);
        QVERIFY(dialog->isVisible());
        QVERIFY(h.masterStore().units().isEmpty());

        // Mended, the message goes at once, and Enter in the field saves.
        dialog->field(field)->setText(QString());
        QVERIFY(!dialog->field(field)->hasError());
        QTest::keyClick(dialog->field(field)->input(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return h.masterStore().units().size() == 1; }));
    }

    // A total raised past the crew clears the crew's message; Tab from the last
    // field reaches the saving action before the cancelling one.
    void dialogKeyboard() {
        UiHarness h;
        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        findButton(view, QStringLiteral("Neues Fahrzeug anlegen"))->click();
        auto* dialog = waitForDialog<UnitDialog>(view);
        QVERIFY(dialog);
        dialog->field(QStringLiteral("Gesamt"))->setText(QStringLiteral("6"));
        dialog->field(QStringLiteral("davon AGT"))->setText(QStringLiteral("7"));
        // Called directly, without the saving action: 7 is more than 6, so it answers false and
        // leaves the error the next step has to clear.
        QVERIFY(!dialog->field(QStringLiteral("davon AGT"))->validate());
        // Only the total changes, yet the crew's error must go, so the crew field has to be
        // checked again when the total is edited: 7 out of 9 is allowed.
        dialog->field(QStringLiteral("Gesamt"))->setText(QStringLiteral("9"));
        QVERIFY(!dialog->field(QStringLiteral("davon AGT"))->hasError());

        // QApplication::focusWidget() is null while no window of the application is active, and
        // the key clicks below are sent to whatever it returns.
        dialog->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog->window()));
        dialog->field(QStringLiteral("Pager-Schleife (RIC)"))->input()->setFocus();
        // Each key goes to the widget that has the focus at that moment, so the walk follows the
        // real tab order: pager field, Speichern, Abbrechen, and back again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->action(QStringLiteral("Speichern")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->action(QStringLiteral("Abbrechen")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dialog->action(QStringLiteral("Speichern")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dialog->field(QStringLiteral("Pager-Schleife (RIC)"))->input());
    }

    void takenCallsignWarnsWithoutRefusing() {
        UiHarness h;
        runTask(h.masterStore().saveUnit(makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF 20"))));
        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        // The existing unit has to be known to the sub-window before the dialog can compare a call
        // sign with it.
        QVERIFY(waitUntil([&] { return view->list()->rowCount() == 1; }));
        findButton(view, QStringLiteral("Neues Fahrzeug anlegen"))->click();
        auto* dialog = waitForDialog<UnitDialog>(view);
        QVERIFY(dialog);
        TextField* callsign = dialog->field(QStringLiteral("Funkrufname"));
        // The leading blank and the lower case must not hide the clash with "HLF 1".
        callsign->setText(QStringLiteral(" hlf 1"));
        QCOMPARE(callsign->noticeText(), QStringLiteral("Dieser Funkrufname ist bereits vergeben."));
        // A notice is separate from an error: it informs, but it does not block saving.
        QVERIFY(!callsign->hasError());
        callsign->setText(QStringLiteral("HLF 2"));
        QVERIFY(callsign->noticeText().isEmpty());
        // Back to the taken call sign, this time saved: the store ends up with two units called
        // HLF 1.
        callsign->setText(QStringLiteral("HLF 1"));
        dialog->action(QStringLiteral("Speichern"))->click();
        QVERIFY(waitUntil([&] { return h.masterStore().units().size() == 2; }));
    }

    void editKeepsIdentityStatusAndAssignment() {
        UiHarness h;
        Incident incident = makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"));
        // The link is kept on both sides: the unit carries the incident's id, and the incident
        // lists the unit.
        Unit unit = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF 20"), incident.id,
                             FmsStatus::Status4OnScene);
        unit.strength = UnitStrength{9, 3, 4};
        unit.latitude = 10.0;
        unit.longitude = 8.1234;
        unit.pagerLoop = QStringLiteral("777");
        unit.alarmedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 58));
        // Set after the unit's other values, so that the incident lists the finished unit.
        incident.assignedUnits = {unit};
        runTask(h.masterStore().saveUnit(unit));
        runTask(h.masterStore().saveIncident(incident));
        // Read back from the store, so the timestamp comparison after the edit is between two
        // values that have both been through it.
        const Unit stored = h.masterStore().units().first();

        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        QVERIFY(waitUntil([&] { return cardRow(view->list(), unit.id) != nullptr; }));
        CardRow* row = cardRow(view->list(), unit.id);
        QCOMPARE(row->subtitle(), QStringLiteral("HLF 20 | Stärke: 9 (AGT: 4)"));
        row->findChild<IconButton*>(QStringLiteral("editButton"))->click();
        auto* dialog = waitForDialog<UnitDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Fahrzeug bearbeiten"));
        // A whole number keeps one decimal, "10.0" and not "10", while 8.1234 appears with all its
        // digits.
        QCOMPARE(dialog->field(QStringLiteral("Latitude"))->text(), QStringLiteral("10.0"));
        QCOMPARE(dialog->field(QStringLiteral("Longitude"))->text(), QStringLiteral("8.1234"));
        QCOMPARE(dialog->field(QStringLiteral("Gesamt"))->text(), QStringLiteral("9"));
        QCOMPARE(dialog->field(QStringLiteral("Pager-Schleife (RIC)"))->text(), QStringLiteral("777"));
        // Only the call sign is edited, so any other difference found below comes from saving
        // itself.
        dialog->field(QStringLiteral("Funkrufname"))->setText(QStringLiteral("HLF 2"));
        dialog->action(QStringLiteral("Speichern"))->click();
        // The store holds one unit before and after, so its count cannot show when the save
        // arrives; the new call sign can.
        QVERIFY(
            waitUntil([&] { return h.masterStore().units().first().callsign == QStringLiteral("HLF 2"); }));

        const Unit saved = h.masterStore().units().first();
        QCOMPARE(saved.id, unit.id);
        QCOMPARE(saved.currentStatus, FmsStatus::Status4OnScene);
        QCOMPARE(saved.statusTimestamp, stored.statusTimestamp);
        // Comparing optionals lets a lost assignment fail the check instead of being dereferenced.
        QCOMPARE(saved.assignedIncidentId, std::optional<QString>(incident.id));
        QCOMPARE(saved.alarmedAt, unit.alarmedAt); // its expected times still run from the alarm
        // Youth is not carried over by an edit; it comes out as 0, as it does for a new unit.
        QCOMPARE(saved.strength.youth, 0);
        QCOMPARE(saved.latitude, std::optional<double>(10.0));
    }

    void searchAndOrder() {
        UiHarness h;
        for (const auto& [callsign, type] : QList<QPair<QString, QString>>{
                 {"b-LF", "LF 10"}, {"Ä-RW", "Rüstwagen"}, {"A-HLF", "Hilfeleistung"}, {"c-ELW", "ELW 1"}})
            runTask(h.masterStore().saveUnit(makeUnit(callsign, type)));
        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        // Case is ignored, so b-LF comes before c-ELW and after A-HLF. Ä-RW goes last, by its
        // character code, and not next to A as a German dictionary would have it.
        QCOMPARE(cardTitles(view->list()), (QStringList{"A-HLF", "b-LF", "c-ELW", "Ä-RW"}));

        // Matches the vehicle type "Hilfeleistung", not the call sign, and ignores case. The list
        // is read without waiting, so the filter must act as the text is set.
        view->searchField()->setText(QStringLiteral("HILFE"));
        QCOMPARE(cardTitles(view->list()), QStringList{"A-HLF"});
        view->searchField()->setText(QStringLiteral("elw"));
        QCOMPARE(cardTitles(view->list()), QStringList{"c-ELW"});
        // A search without a hit shows the same text as a store without units, though four units
        // exist.
        view->searchField()->setText(QStringLiteral("zzz"));
        QVERIFY(view->list()->isShowingEmptyText());
        QVERIFY(view->list()->emptyLabel()->isVisible());
        QCOMPARE(view->list()->emptyLabel()->text(), QStringLiteral("Keine Fahrzeuge angelegt."));
        view->searchField()->clearButton()->click();
        QCOMPARE(view->list()->rowCount(), 4);
    }

    void deleteIsGuardedAndConfirmed() {
        UiHarness h;
        Incident incident = makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"));
        const Unit bound = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), incident.id);
        incident.assignedUnits = {bound};
        runTask(h.masterStore().saveUnit(bound));
        runTask(h.masterStore().saveIncident(incident));
        // Belongs to no incident, so this is the unit that can be deleted.
        const Unit free = makeUnit(QStringLiteral("LF 2"));
        runTask(h.masterStore().saveUnit(free));

        UnitManagementView* view = openUnits(h);
        QVERIFY(view);
        QVERIFY(waitUntil([&] { return view->list()->rowCount() == 2; }));
        auto* boundDelete =
            cardRow(view->list(), bound.id)->findChild<IconButton*>(QStringLiteral("deleteButton"));
        // The guard sits in the button itself: a unit on an incident cannot even open the
        // question, and the tooltip gives the reason.
        QVERIFY(!boundDelete->isEnabled());
        QCOMPARE(boundDelete->toolTip(), QStringLiteral("Fahrzeug ist einem Einsatz zugewiesen"));
        auto* freeDelete =
            cardRow(view->list(), free.id)->findChild<IconButton*>(QStringLiteral("deleteButton"));
        QVERIFY(freeDelete->isEnabled());
        QCOMPARE(freeDelete->toolTip(), QStringLiteral("Fahrzeug löschen"));

        // Cancel, then a click beside the dialog: both answer no.
        for (int attempt = 0; attempt < 2; ++attempt) {
            freeDelete->click();
            auto* dialog = waitForDialog<ConfirmDialog>(view);
            QVERIFY(dialog);
            QCOMPARE(dialog->title(), QStringLiteral("Fahrzeug löschen?"));
            QCOMPARE(dialog->messageLabel()->text(),
                     QStringLiteral("Soll das Fahrzeug 'LF 2' wirklich gelöscht werden?"));
            // The second round clicks the dialog widget near its top left corner, at (3, 3), which
            // lies beside the visible box and must count as a refusal.
            if (attempt == 0)
                dialog->cancelButton()->click();
            else
                QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(waitForNoDialog(view));
            // Lets a delete sent by mistake take effect before the units are counted.
            QVERIFY(settleWithMaster(view));
            QCOMPARE(h.masterStore().units().size(), 2);
            // Fetched again for the next click, in case the row's widgets were replaced in the
            // meantime.
            freeDelete =
                cardRow(view->list(), free.id)->findChild<IconButton*>(QStringLiteral("deleteButton"));
        }

        freeDelete->click();
        auto* dialog = waitForDialog<ConfirmDialog>(view);
        QVERIFY(dialog);
        QCOMPARE(dialog->confirmButton()->accessibleName(), QStringLiteral("Löschen"));
        dialog->confirmButton()->click();
        // Waits for the count to fall from 2 to 1; the id then shows that the bound unit is the
        // one left.
        QVERIFY(waitUntil([&] { return h.masterStore().units().size() == 1; }));
        QCOMPARE(h.masterStore().units().first().id, bound.id);
        QVERIFY(waitUntil([&] { return view->list()->rowCount() == 1; }));
    }
};

// Provides main() with a QApplication, which the widgets need; the .moc include must follow the
// class it belongs to.
QTEST_MAIN(UnitManagementViewTest)
#include "tst_unit_management_view.moc"
