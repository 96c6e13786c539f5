// SPDX-License-Identifier: GPL-3.0-or-later
// "Übungstag" in the settings: a file written from the master's records, and
// a file read in after a preview that shows what comes and what is there,
// worked by keyboard.
#include "core/async/detached.h"
#include "core/exercise_day/exercise_day.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/settings_window.h"
#include "ui/app/app_window.h"
#include "ui/exercise_day/exercise_day_card.h"
#include "ui/exercise_day/exercise_day_export_dialog.h"
#include "ui/exercise_day/exercise_day_preview_dialog.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/theme/app_themes.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// The one time used throughout: the manual clock stands at it, and file names, suggested starts
// and "in the past" are all measured from it.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 20));

// A day with HLF 1 and RTW 1 on a fire planned at its start.
QByteArray dayFile() {
    // The ids matter later: the stores under test hold HLF 1 under another id or not at all, which
    // shows whether units are matched by callsign.
    const Unit hlf = makeUnit(S("HLF 1"), {.id = S("u1")});
    const Unit rtw = makeUnit(S("RTW 1"), {.id = S("u2")});
    Unit boundRtw = rtw;
    boundRtw.assignedIncidentId = S("i1");
    const Incident fire = makeIncident(S("2024-001"), S("B3 Brand Scheune"), {.id = S("i1")});
    // The alarm time equals the day's start, so the alarm has no offset. After reading in it falls
    // exactly on the start chosen: 15:00 with the suggested start, 08:30 when that is entered.
    return ExerciseDayFile::write(collectExerciseDay(S("24-Stunden-Übung"), kNow, {hlf, boundRtw}, {}, {},
                                                     {fire}, {{S("i1"), kNow}}, {}));
}

// How a button's text stands on the dialog's ground.
double textContrast(QWidget* button) {
    return AppThemes::contrast(button->palette().color(QPalette::WindowText), AppThemes::of(button).raised);
}

QString writeFile(const QString& folder, const QByteArray& bytes) {
    // The name is fixed, so a second call with the same folder replaces the earlier file.
    const QString path = folder + S("/tag.talvorn-uebung");
    QFile f(path);
    // QVERIFY returns without a value on failure and cannot be used in a function that returns
    // one, so a failed write ends the whole program.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the day");
    return path;
}

} // namespace

class TestExerciseDayCard : public QObject {
    Q_OBJECT

    ManualClock m_clock{kNow}; // outlives every harness

    // Reading is started without waiting for its end, because it goes on only once the test has
    // answered the dialog. The result is null if no dialog came up, so callers check it first.
    ExerciseDayPreviewDialog* preview(ExerciseDayCard* card, const QString& path) {
        startDetached(card->readFrom(path));
        return waitForDialog<ExerciseDayPreviewDialog>(card);
    }

private Q_SLOTS:
    void exportWritesTheMastersDay() {
        UiHarness h({}, {}, {}, &m_clock);
        runTask(h.masterStore().saveUnit(makeUnit(S("HLF 1"), {.id = S("u1")})));
        auto* card = openCard<ExerciseDayCard>(openSettingsWindow(h), S("exercise_day"));
        QVERIFY(card);
        card->nameField()->setText(S("Herbstübung Süd"));
        // The path is built from the name and the clock's date: ü becomes ue and the space a
        // hyphen, so "Herbstübung Süd" on 6 May 2024 gives Herbstuebung-Sued_2024-05-06.
        const QString path = card->defaultExportPath();
        QCOMPARE(path,
                 h.documentsDir() + S("/Talvorn/Uebungstag_Herbstuebung-Sued_2024-05-06.talvorn-uebung"));
        startDetached(card->exportTo(path));
        QVERIFY(waitUntil([&] { return card->resultLine()->isVisible() && !card->isWorking(); }));
        // The message names the file the way the system writes paths.
        QCOMPARE(card->resultLine()->text(), S("Übungstag gespeichert: ") + QDir::toNativeSeparators(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is checked through the program's own reader, so the test does not depend on the
        // exact layout of the bytes.
        const ExerciseDay day = ExerciseDayFile::read(f.readAll(), kNow);
        QCOMPARE(day.name, S("Herbstübung Süd"));
        QCOMPARE(day.units.first().callsign, S("HLF 1"));

        // No file can be created under Linux's /proc, not even by root, so this write fails
        // whatever rights the test runs with.
        startDetached(card->exportTo(S("/proc/nicht/hier.talvorn-uebung")));
        // The line from the first export may still be visible, so only the end of the work is
        // waited for here.
        QVERIFY(waitUntil([&] { return !card->isWorking(); }));
        QVERIFY2(card->resultLine()->text().startsWith(S("Der Übungstag wurde nicht gespeichert: ")),
                 qPrintable(card->resultLine()->text()));
    }

    // The store has HLF 1: the preview counts it as there; Escape reads
    // nothing in, Enter reads the day in with the start chosen.
    void previewByKeyboard() {
        UiHarness h({}, {}, {}, &m_clock);
        // Same callsign as in the day file but a different id, "mine" instead of "u1": the preview
        // must still count this unit as already there.
        runTask(h.masterStore().saveUnit(makeUnit(S("HLF 1"), {.id = S("mine")})));
        auto* card = openCard<ExerciseDayCard>(openSettingsWindow(h), S("exercise_day"));
        QVERIFY(card);
        // Key events and hasFocus() below need an active window.
        card->window()->activateWindow();
        const QString path = writeFile(h.documentsDir(), dayFile());

        // As an X11 desktop theme does: a palette of its own for radio buttons, dark text on light.
        QPalette desktop(Qt::black, Qt::white);
        QApplication::setPalette(desktop, "QRadioButton");
        // The palette holds for the whole application. The guard puts it back even when a failed
        // check leaves the test early, so later tests are not affected.
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette(), "QRadioButton"); });

        ExerciseDayPreviewDialog* dialog = preview(card, path);
        QVERIFY(dialog);
        QCOMPARE(dialog->startEdit()->accessibleName(), S("Übungsbeginn"));
        // From 14:20 the dialog suggests the next full hour, 15:00.
        QCOMPARE(dialog->startEdit()->dateTime(), QDateTime(kNow.date(), QTime(15, 0)));
        QCOMPARE(dialog->addChoice()->text(), S("ergänzen"));
        QCOMPARE(dialog->replaceChoice()->text(), S("ersetzen"));
        QVERIFY(dialog->addChoice()->isChecked());
        QVERIFY(!dialog->addChoice()->accessibleDescription().isEmpty());
        // HLF 1 is found in the store by its callsign, RTW 1 is not, and the alarm's time follows
        // the suggested start.
        QCOMPARE(dialog->summary(),
                 (QStringList{S("Fahrzeuge: 1 neu (RTW 1), 1 schon vorhanden (HLF 1)"),
                              S("Einsätze in Vorbereitung: 1 neu (2024-001 B3 Brand Scheune)"),
                              S("Übungsplan: 1 geplanter Alarm am 06.05.2024, 15:00 Uhr")}));
        QVERIFY(dialog->startEdit()->hasFocus());
        QTest::keyClick(dialog->startEdit(), Qt::Key_Escape);
        QVERIFY(waitForNoDialog(card));
        // The count below is meant to show that nothing happened. Without letting the master catch
        // up first, it could be right merely because a change was still on its way.
        QVERIFY(settleWithMaster(card));
        QCOMPARE(h.masterStore().units().size(), 1);

        dialog = preview(card, path);
        QVERIFY(dialog);
        // Replacing would remove the store's one unit, so the summary gains a last line saying so.
        dialog->replaceChoice()->toggle();
        QCOMPARE(dialog->summary().last(),
                 S("Entfernt werden: 1 Fahrzeug. Vorher wird die Datenbank gesichert."));
        // The choices stand readable on the dark dialog.
        QVERIFY(textContrast(dialog->replaceChoice()) > 4.5);
        // Back to adding, since Enter below applies whatever choice is set.
        dialog->addChoice()->toggle();
        const QDateTime start(QDate(2024, 5, 7), QTime(8, 30));
        // The planned alarm moves with the start, which the summary shows at once, before anything
        // is read in.
        dialog->startEdit()->setDateTime(start);
        QVERIFY(dialog->summary().contains(S("Übungsplan: 1 geplanter Alarm am 07.05.2024, 08:30 Uhr")));
        // Enter is sent to the date field, not to the button: the dialog must accept it from
        // there.
        QTest::keyClick(dialog->startEdit(), Qt::Key_Return);
        QVERIFY(waitForNoDialog(card));
        QVERIFY(waitUntil([&] { return !card->isWorking() && card->resultLine()->isVisible(); }));
        QCOMPARE(card->resultLine()->text(), S("Übungstag „24-Stunden-Übung“ eingespielt."));
        // One unit was there and only RTW 1 is added, which makes 2; a second HLF 1 would make 3.
        QCOMPARE(h.masterStore().units().size(), 2);
        QCOMPARE(h.masterStore().exercisePlan(), (QList<PlannedAlarm>{{S("i1"), start}}));
        // The day's HLF 1 is the store's own.
        QVERIFY(h.masterStore().findUnit(S("u2")));
        // The day's own id for HLF 1 must not turn up, or the same vehicle would stand in the
        // store twice.
        QVERIFY(!h.masterStore().findUnit(S("u1")));
    }

    // Where no name field stands beside the button, the dashboard asks for it first.
    void dashboardAsksForTheNameFirst() {
        UiHarness h({}, {}, {}, &m_clock);
        AppWindow* window = h.openSubWindow(QString(WindowType::kDashboard));
        QVERIFY(window);
        auto* dashboard = window->findChild<DashboardView*>();
        QVERIFY(dashboard);
        window->activateWindow();
        findButton(dashboard, S("Übungstag exportieren"))->click();
        auto* ask = waitForDialog<ExerciseDayExportDialog>(dashboard);
        QVERIFY(ask);
        QCOMPARE(ask->nameField()->accessibleName(), S("Name des Übungstags"));
        QTest::keyClicks(ask->nameField(), S("Pfingsten"));
        QTest::keyClick(ask->nameField(), Qt::Key_Return);
        QFileDialog* files = nullptr;
        // The search is repeated on each turn of the event loop because the file dialog appears
        // only some time after Enter. It must be a Qt dialog below the dashboard for findChild to
        // see it.
        QTRY_VERIFY((files = dashboard->findChild<QFileDialog*>()) && files->isVisible());
        QCOMPARE(files->selectedFiles().value(0),
                 h.documentsDir() + S("/Talvorn/Uebungstag_Pfingsten_2024-05-06.talvorn-uebung"));
        // Cancelled on purpose: only the suggested name is of interest, and no file is to be
        // written.
        files->reject();
    }

    // What keeps the day out is said in the dialog or the card, and nothing is sent.
    void refusalsAreShown() {
        UiHarness h({}, {}, {}, &m_clock);
        // The running incident stands in the way of replacing, but not of adding; both are tried
        // below.
        runTask(h.masterStore().saveIncident(
            makeIncident(S("2024-009"), S("Läuft"), {.status = IncidentStatus::Active})));
        auto* card = openCard<ExerciseDayCard>(openSettingsWindow(h), S("exercise_day"));
        QVERIFY(card);

        QByteArray newer = dayFile();
        // The text must match the writer's output down to the space after the colon, otherwise
        // nothing is replaced and the file stays a valid version 1.
        newer.replace("\"version\": 1", "\"version\": 2");
        startDetached(card->readFrom(writeFile(h.documentsDir(), newer)));
        QVERIFY(waitUntil([&] { return !card->isWorking() && card->resultLine()->isVisible(); }));
        QCOMPARE(card->resultLine()->text(),
                 S("Nichts eingespielt: Die Datei hat die Version 2; dieses Programm liest Version 1."));

        // Overwrites the version 2 file with a readable one, so this time the preview opens.
        ExerciseDayPreviewDialog* dialog = preview(card, writeFile(h.documentsDir(), dayFile()));
        QVERIFY(dialog);
        // The refusal belongs to the choice, not to the dialog: replacing disables the button, and
        // going back to adding enables it again.
        dialog->replaceChoice()->toggle();
        QVERIFY(dialog->errorText().startsWith(S("Während ein Einsatz läuft")));
        QVERIFY(!dialog->applyButton()->isEnabled());
        dialog->addChoice()->toggle();
        QVERIFY(dialog->applyButton()->isEnabled());
        // 13:20, one hour before the manual clock's time.
        dialog->startEdit()->setDateTime(kNow.addSecs(-3600));
        dialog->applyButton()->click();
        QCOMPARE(dialog->errorText(), S("Der Übungsbeginn muss in der Zukunft liegen."));
        QVERIFY(settleWithMaster(card));
        // The store began without units, so one arriving from the day, HLF 1 or RTW 1, would show
        // here.
        QCOMPARE(h.masterStore().units().size(), 0);
    }
};

QTEST_MAIN(TestExerciseDayCard)
#include "tst_exercise_day_card.moc"
