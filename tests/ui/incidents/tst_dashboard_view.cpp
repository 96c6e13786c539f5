// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard sub-window against a master with a real database: filters,
// search, order, row cards, dialogs and the pages it opens.
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/incidents/create_incident_view.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/day_report_dialog.h"
#include "ui/incidents/exercise_plan_panel.h"
#include "ui/incidents/incident_detail_view.h"
#include "ui/radio/radio_channel_view.h"
#include "ui/units/alarm_loop_view.h"
#include "ui/units/unit_management_view.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/circle_badge.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/title_search_field.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Bundles the harness with the dashboard opened from it. Tests seed the master through h first and
// then call open(), so that the window starts with the records in place. The two pointers are null
// until then and do not own what they point to.
struct Fixture {
    UiHarness h;
    AppWindow* window = nullptr;
    DashboardView* view = nullptr;

    // The lookup in the window is guarded, so a window that failed to open gives false instead of
    // a null access.
    bool open() {
        window = h.openSubWindow(WindowType::kDashboard);
        view = window ? window->findChild<DashboardView*>() : nullptr;
        return view != nullptr;
    }
    // This is the window's own store, which is updated from the master with a delay. It may only
    // be called after open() has succeeded, because it dereferences the window.
    IncidentProvider& mirror() { return window->context().store(); }
};

// Saves units first: binding through an incident only marks existing units.
Incident seed(IncidentProvider& store, Incident incident, const QList<Unit>& units = {}) {
    for (const Unit& u : units)
        runTask(store.saveUnit(u));
    incident.assignedUnits = units;
    runTask(store.saveIncident(incident));
    // The incident was passed by value, so the caller sees the filled list of units only in the
    // returned record.
    return incident;
}

// Translates the rows into incident numbers in display order, so that tests can compare readable
// lists. An id unknown to the store is left out and shows up as a list that is too short.
QStringList listedNumbers(const DashboardView* view, const IncidentProvider& store) {
    QStringList numbers;
    for (const QString& id : view->list()->recordIds())
        if (const auto incident = store.findIncident(id))
            numbers.append(incident->incidentNumber);
    return numbers;
}

} // namespace

// Each test has its own harness, so records never carry over. Clicks and typing that stay inside
// the window are checked at once, while changes that pass through the master are awaited with
// waitUntil, because they arrive by way of the event loop.
class DashboardViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterSearchAndOrder_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("numbers");
        // 2025-005 is the only active incident and leads. The others are compared as text from the
        // right end of the alphabet: "999" comes before "1000" because 9 is greater than 1, and
        // "1000" before "010" because 1 is greater than 0.
        QTest::newRow("all: active first, then text order descending")
            << 0 << "" << QStringList{"2025-005", "2025-999", "2025-1000", "2025-010", "2025-009"};
        // These are the three incidents seeded without an explicit status. The active and the
        // closed one drop out.
        QTest::newRow("Vorbereitung") << 1 << "" << QStringList{"2025-1000", "2025-010", "2025-009"};
        QTest::newRow("Aktiv") << 2 << "" << QStringList{"2025-005"};
        QTest::newRow("Archiv") << 3 << "" << QStringList{"2025-999"};
        // The text occurs in no field of the incident itself, only in the call sign of a unit
        // bound to it.
        QTest::newRow("bound call sign, blanks and case ignored")
            << 0 << "  hlf 7 " << QStringList{"2025-009"};
        QTest::newRow("keyword") << 0 << "TH1" << QStringList{"2025-005"};
        // The search matches parts of the number: "-01" occurs in 2025-010 but not in 2025-009,
        // 2025-005, 2025-1000 or 2025-999.
        QTest::newRow("number") << 0 << "-01" << QStringList{"2025-010"};
        QTest::newRow("remarks") << 0 << "gasgeruch" << QStringList{"2025-1000"};
        // The stored address is "Mühlweg 3", so ignoring case has to work for umlauts too.
        QTest::newRow("address") << 0 << "MÜHLWEG" << QStringList{"2025-999"};
        QTest::newRow("caller") << 0 << "leitstelle nord" << QStringList{"2025-010"};
        // The keyword matches 2025-005, but that incident is active and the segment shows only
        // those in preparation. Both conditions have to hold.
        QTest::newRow("filter and search combined") << 1 << "th1" << QStringList{};
        QTest::newRow("nothing matches") << 0 << "xyz" << QStringList{};
    }

    void filterSearchAndOrder() {
        QFETCH(int, segment);
        QFETCH(QString, search);
        QFETCH(QStringList, numbers);
        Fixture f;
        IncidentProvider& m = f.h.masterStore();
        // Each searchable property is given to a single incident, so a matching row proves which
        // field was found.
        seed(m, makeIncident(QStringLiteral("2025-009"), QStringLiteral("B2")),
             {makeUnit(QStringLiteral("HLF 7"))});
        Incident i010 = makeIncident(QStringLiteral("2025-010"), QStringLiteral("B3"));
        i010.reporter = QStringLiteral("Leitstelle Nord");
        seed(m, i010);
        Incident i999 =
            makeIncident(QStringLiteral("2025-999"), QStringLiteral("B1"), IncidentStatus::Closed);
        i999.address = QStringLiteral("Mühlweg 3");
        seed(m, i999);
        Incident i1000 = makeIncident(QStringLiteral("2025-1000"), QStringLiteral("B4"));
        i1000.remarks = QStringLiteral("Starker Gasgeruch");
        seed(m, i1000);
        seed(m, makeIncident(QStringLiteral("2025-005"), QStringLiteral("TH1"), IncidentStatus::Active));

        QVERIFY(f.open());
        // The starting state is checked before anything is clicked: all incidents are shown.
        QCOMPARE(f.view->filterControl()->currentIndex(), 0);
        QCOMPARE(f.view->searchField()->lineEdit()->placeholderText(),
                 QStringLiteral("Einsatz durchsuchen (Stichwort, Ort, Nr, Melder)..."));
        QStringList labels;
        for (int i = 0; i < f.view->filterControl()->count(); ++i)
            labels.append(f.view->filterControl()->segment(i)->text());
        QCOMPARE(labels, (QStringList{"Alle", "Vorbereitung", "Aktiv", "Archiv"}));

        f.view->filterControl()->segment(segment)->click();
        f.view->searchField()->setText(search);
        // No wait is needed here, because filter and search work on the records the window already
        // holds.
        QCOMPARE(listedNumbers(f.view, f.mirror()), numbers);
        // isVisibleTo asks whether the label would be visible if the dashboard were, so the result
        // does not depend on the window being shown.
        QCOMPARE(f.view->list()->emptyLabel()->isVisibleTo(f.view), numbers.isEmpty());
        QCOMPARE(f.view->list()->emptyLabel()->text(), QStringLiteral("Keine Einsätze gefunden."));
    }

    void callSignSearchFollowsTheBinding() {
        Fixture f;
        const Unit unit = makeUnit(QStringLiteral("LF 16"));
        const Incident incident =
            seed(f.h.masterStore(), makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2")), {unit});
        QVERIFY(f.open());
        f.view->searchField()->setText(QStringLiteral("lf 16"));
        // The unit is bound to the incident, so its call sign finds the row.
        QCOMPARE(f.view->list()->rowCount(), 1);
        // The binding is removed at the master while the search text stays in the field. The list
        // has to apply the search again when the change arrives, without any new input.
        runTask(f.h.masterStore().unassignUnit(unit.id));
        QVERIFY(waitUntil([&] { return f.view->list()->isShowingEmptyText(); }));
        // Archiv without closed incidents is empty too.
        f.view->searchField()->clear();
        // The search is cleared beforehand, so the empty list now comes from the filter alone.
        f.view->filterControl()->segment(3)->click();
        QVERIFY(f.view->list()->isShowingEmptyText());
        QVERIFY(f.view->list()->emptyLabel()->isVisibleTo(f.view));
        Q_UNUSED(incident);
    }

    void rowCard() {
        Fixture f;
        IncidentProvider& m = f.h.masterStore();
        // Two bound units, so the chip on this card has to show 2.
        const Incident high =
            seed(m,
                 makeIncident(QStringLiteral("2025-003"), QStringLiteral("B3 Menschenleben"),
                              IncidentStatus::Dispatched, IncidentPriority::High),
                 {makeUnit(QStringLiteral("HLF 1")), makeUnit(QStringLiteral("DLK 1"))});
        Incident low = makeIncident(QStringLiteral("2025-002"), QStringLiteral("THL"), IncidentStatus::Closed,
                                    IncidentPriority::Low);
        low.address = QStringLiteral("Am Bach 2");
        low.reporter = QStringLiteral("Polizei");
        seed(m, low);
        const Incident medium = seed(m, makeIncident(QStringLiteral("2025-001"), QStringLiteral("B1"),
                                                     IncidentStatus::Active, IncidentPriority::Medium));
        QVERIFY(f.open());

        // The expected look of one card: badge letter and colour follow the priority, the chip
        // shows the number of units, and the restore button depends on the status.
        struct Expect {
            QString id;
            QString letter;
            QColor color;
            int units;
            bool restore;
        };
        // Only the low-priority incident is closed, so it is the only one with a visible restore
        // button.
        const QList<Expect> expected{{high.id, "H", QColor(0xFFF44336), 2, false},
                                     {low.id, "L", QColor(0xFF607D8B), 0, true},
                                     {medium.id, "M", QColor(0xFFFF9800), 0, false}};
        for (const Expect& e : expected) {
            CardRow* row = cardRow(f.view->list(), e.id);
            QVERIFY(row);
            auto* badge = row->findChild<CircleBadge*>();
            QCOMPARE(badge->text(), e.letter);
            QCOMPARE(badge->background(), e.color);
            auto* chip = row->findChild<Chip*>(QStringLiteral("unitCount"));
            QCOMPARE(chip->text(), QString::number(e.units));
            // The icon on the chip is grey without units and white as soon as there is one.
            QCOMPARE(chip->iconColor(), e.units == 0 ? QColor(0xFF9E9E9E) : QColor(Qt::white));
            auto* restore = row->findChild<IconButton*>(QStringLiteral("restoreButton"));
            // A missing button and a hidden one both count as not offered. When one is expected,
            // this comparison also guarantees that the pointer used below is not null.
            QCOMPARE(restore && restore->isVisibleTo(row), e.restore);
            if (e.restore)
                QCOMPARE(restore->toolTip(),
                         QStringLiteral("Einsatz wiederverwenden (Zurück in Vorbereitung)"));
            auto* del = row->findChild<IconButton*>(QStringLiteral("deleteButton"));
            QVERIFY(del);
            QCOMPARE(del->toolTip(), QStringLiteral("Einsatz vollständig aus DB löschen"));
            // An invalid colour means no frame. Together with elevation 2 this is the card at
            // rest, from which the highlighted states below differ.
            QVERIFY(!row->frameColor().isValid());
            QCOMPARE(row->elevation(), 2);
        }
        CardRow* lowRow = cardRow(f.view->list(), low.id);
        QCOMPARE(lowRow->title(), QStringLiteral("THL - 2025-002"));
        QCOMPARE(lowRow->subtitle(), QStringLiteral("Am Bach 2 | Melder: Polizei"));

        // The incident this window prepares: framed in its priority colour and raised.
        f.mirror().selectIncidentForPreparation(high);
        // The selection is made in this window's store, not at the master. The row is looked up
        // again on each check, so no pointer from before the update is used.
        QVERIFY(waitUntil([&] { return cardRow(f.view->list(), high.id)->elevation() == 8; }));
        QCOMPARE(cardRow(f.view->list(), high.id)->frameColor(), QColor(0xFFF44336));
    }

    void speechRequestFramesTheCard() {
        Fixture f;
        // Status 3 is no speech request, so the card starts without the icon.
        const Unit unit = makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), std::nullopt,
                                   FmsStatus::Status3Assigned);
        const Incident incident =
            seed(f.h.masterStore(), makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2")), {unit});
        QVERIFY(f.open());
        // The row is fetched anew for each check, because an update of the list may replace its
        // widgets.
        auto row = [&] { return cardRow(f.view->list(), incident.id); };
        QVERIFY(!row()->titlePrefix());

        // The status changes at the master and has to travel to the window before icon, frame and
        // elevation change.
        runTask(f.h.masterStore().updateUnitFmsStatus(unit.id, FmsStatus::Status5RequestSpeak));
        QVERIFY(waitUntil([&] { return row()->titlePrefix() != nullptr; }));
        QCOMPARE(row()->titlePrefix()->objectName(), QStringLiteral("speechRequestIcon"));
        QCOMPARE(row()->frameColor(), QColor(0xFF2196F3));
        QCOMPARE(row()->elevation(), 8);
        // The speech request wins over the selection frame.
        f.mirror().selectIncidentForPreparation(incident);
        // Without this precedence the frame would take the priority colour, as it does for a
        // selected card without a speech request.
        QVERIFY(waitUntil([&] { return row() && row()->frameColor() == QColor(0xFF2196F3); }));

        // The selection is removed first. Otherwise its own frame would remain after the speech
        // request ends, and the check for no frame would fail.
        f.mirror().selectIncidentForPreparation(std::nullopt);
        runTask(f.h.masterStore().updateUnitFmsStatus(unit.id, FmsStatus::Status4OnScene));
        QVERIFY(waitUntil([&] { return row() && row()->titlePrefix() == nullptr; }));
        QVERIFY(!row()->frameColor().isValid());
        QCOMPARE(row()->elevation(), 2);
    }

    void deleteDialogCannotBeDismissed() {
        Fixture f;
        // The unit starts on scene in status 4, so its release to status 2 can be seen after the
        // deletion.
        const Unit unit =
            makeUnit(QStringLiteral("HLF 1"), QStringLiteral("HLF"), std::nullopt, FmsStatus::Status4OnScene);
        Incident incident =
            makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2"), IncidentStatus::Active);
        incident = seed(f.h.masterStore(), incident, {unit});
        QVERIFY(f.open());
        cardRow(f.view->list(), incident.id)->findChild<IconButton*>(QStringLiteral("deleteButton"))->click();
        auto* dialog = waitForDialog<ConfirmDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Einsatz unwiderruflich löschen?"));
        QCOMPARE(
            dialog->messageLabel()->text(),
            QStringLiteral("Bist du sicher, dass du den Einsatz \"B2 (Nr. 2025-001)\" vollständig und "
                           "unwiderruflich aus der Datenbank löschen möchtest?\n\nEventuell noch gebundene "
                           "Kräfte werden automatisch auf Status 2 (Frei auf Wache) gesetzt."));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(dialog->confirmButton()->accessibleName(), QStringLiteral("Ja, endgültig löschen"));

        // The point lies near the corner of the overlay, beside the dialog's box. Escape is sent
        // to a button inside the dialog, from where an unhandled key passes up to its parents.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(dialog->cancelButton(), Qt::Key_Escape);
        // Both are handled as they are sent; the question stays.
        QCOMPARE(OverlayDialog::openDialogs(f.view).size(), 1);

        dialog->cancelButton()->click();
        QVERIFY(waitForNoDialog(f.view));
        // The master gets time to handle anything already sent, so the count below would reveal a
        // deletion triggered by cancelling.
        QVERIFY(settleWithMaster(f.view));
        QCOMPARE(f.h.masterStore().incidents().size(), 1);

        cardRow(f.view->list(), incident.id)->findChild<IconButton*>(QStringLiteral("deleteButton"))->click();
        // A new dialog has been opened, so the pointer is fetched again. The earlier one has been
        // closed.
        dialog = waitForDialog<ConfirmDialog>(f.view);
        dialog->confirmButton()->click();
        QVERIFY(waitUntil([&] { return f.h.masterStore().incidents().isEmpty(); }));
        // Deleting the incident also frees its unit: the status goes from 4 to 2 and the binding
        // is gone.
        const Unit released = *f.h.masterStore().findUnit(unit.id);
        QCOMPARE(released.currentStatus, FmsStatus::Status2ReadyStation);
        QVERIFY(!released.assignedIncidentId);
        // The message appears in the window, separately from the change in the master's store, so
        // it gets its own wait.
        QVERIFY(waitUntil([&] { return SnackBar::current(f.view) != nullptr; }));
        QCOMPARE(SnackBar::current(f.view)->text(), QStringLiteral("Einsatz 2025-001 erfolgreich gelöscht."));
        QVERIFY(waitUntil([&] { return f.view->list()->isShowingEmptyText(); }));
    }

    void reactivateClosedIncident() {
        Fixture f;
        Incident incident =
            makeIncident(QStringLiteral("2025-004"), QStringLiteral("B1"), IncidentStatus::Closed);
        seed(f.h.masterStore(), incident);
        // The log line gives the reset something to remove. Without it the timeline check at the
        // end would prove little.
        runTask(f.h.masterStore().addManualLogEntry(QStringLiteral("alte Zeile"), incident.id));
        QVERIFY(f.open());
        cardRow(f.view->list(), incident.id)
            ->findChild<IconButton*>(QStringLiteral("restoreButton"))
            ->click();
        auto* dialog = waitForDialog<ConfirmDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Einsatz reaktivieren?"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral(
                     "Möchtest du den Einsatz \"B1\" (Nr. 2025-004) wirklich zurück in die Vorbereitung "
                     "holen?\n\nAchtung: Das bisherige Einsatztagebuch (ETB) und alle Funksprüche dieses "
                     "Einsatzes werden dabei für einen sauberen Neustart vollständig zurückgesetzt!"));
        // This one closes when clicked beside.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        // Closing it this way counts as cancelling, so the incident stays closed.
        QVERIFY(waitForNoDialog(f.view));
        QCOMPARE(f.h.masterStore().incidents().first().status, IncidentStatus::Closed);

        cardRow(f.view->list(), incident.id)
            ->findChild<IconButton*>(QStringLiteral("restoreButton"))
            ->click();
        dialog = waitForDialog<ConfirmDialog>(f.view);
        // The accessible name is the plain label with a single "&". In the button text it has to
        // be doubled, because Qt reads a single one as the mark of a shortcut key.
        QCOMPARE(dialog->confirmButton()->accessibleName(), QStringLiteral("Reaktivieren & ETB leeren"));
        QCOMPARE(dialog->confirmButton()->text(),
                 QStringLiteral("Reaktivieren && ETB leeren")); // shown with its "&", no shortcut
        dialog->confirmButton()->click();
        QVERIFY(waitUntil([&] { return SnackBar::current(f.view) != nullptr; }));
        QCOMPARE(SnackBar::current(f.view)->text(),
                 QStringLiteral("Einsatz 2025-004 wurde reaktiviert und das ETB zurückgesetzt."));
        // The incident is back in preparation and its timeline holds exactly one entry. Keeping
        // the old line next to a new one would make it two.
        const Incident after = f.h.masterStore().incidents().first();
        QCOMPARE(after.status, IncidentStatus::Dispatched);
        QCOMPARE(after.timeline.size(), 1);
        // The incident is no longer closed, so its card must stop offering the restore button. The
        // row may be missing for a moment during the update, hence the null check.
        QVERIFY(waitUntil([&] {
            CardRow* row = cardRow(f.view->list(), incident.id);
            return row && !row->findChild<IconButton*>(QStringLiteral("restoreButton"))->isVisibleTo(row);
        }));
    }

    void pagesOpenAndGoBack() {
        Fixture f;
        const Incident incident =
            seed(f.h.masterStore(), makeIncident(QStringLiteral("2025-001"), QStringLiteral("B2")));
        QVERIFY(f.open());
        PageStack* stack = PageStack::of(f.view);
        QVERIFY(stack);
        // Clicks a dashboard button by its label and returns the page then on top. If the click
        // opens nothing, that is the dashboard itself, and the cast to the expected page type
        // fails.
        auto pushedBy = [&](const QString& label) -> QWidget* {
            QAbstractButton* b = findButton(f.view, label);
            if (!b)
                return nullptr;
            b->click();
            return stack->topPage();
        };
        QVERIFY(qobject_cast<UnitManagementView*>(pushedBy(QStringLiteral("Fahrzeuge verwalten"))));
        // The first page is left through its own back button, the later ones directly through the
        // stack, so both ways are covered.
        findButton(stack->topPage(), QStringLiteral("Zurück"))->click();
        QCOMPARE(stack->topPage(), f.view);
        QWidget* channels = pushedBy(QStringLiteral("Funkkanäle verwalten"));
        QVERIFY(qobject_cast<RadioChannelView*>(channels));
        QCOMPARE(channels->findChild<ScreenTitleBar*>()->title(), QStringLiteral("Einstellungen"));
        stack->pop();
        QVERIFY(qobject_cast<AlarmLoopView*>(pushedBy(QStringLiteral("Alarmschleifen verwalten"))));
        stack->pop();
        QWidget* create = pushedBy(QStringLiteral("Neuen Einsatz anlegen"));
        QVERIFY(qobject_cast<CreateIncidentView*>(create));
        QCOMPARE(create->findChild<ScreenTitleBar*>()->title(), QStringLiteral("Einsatz anlegen"));
        stack->pop();
        // Only the dashboard is left, so each page opened above has really been removed and not
        // just covered.
        QCOMPARE(stack->depth(), 1);
        // A tap on the card opens the incident's page, titled with its keyword.
        QTest::mouseClick(cardRow(f.view->list(), incident.id), Qt::LeftButton, {}, QPoint(200, 30));
        // The cast gives null if the click hit something other than the card or opened another
        // page. The id then shows that the page belongs to the clicked card.
        auto* detail = qobject_cast<IncidentDetailView*>(stack->topPage());
        QVERIFY(detail);
        QCOMPARE(detail->incidentId(), incident.id);
        QCOMPARE(detail->titleBar()->title(), QStringLiteral("B2"));
    }

    // From the title bar: today is offered, the master writes PDF and CSV of
    // the chosen day, and the snack bar names the PDF with "Öffnen".
    void dayReportFromTheTitleBar() {
        // The variable is set before the fixture is built, so that what the harness starts already
        // finds it. It applies to the whole process.
        qputenv("TALVORN_DATA_DIR", qgetenv("TALVORN_SOURCE_DIR"));
        Fixture f;
        QVERIFY(f.open());
        QAbstractButton* action = findButton(f.view, QStringLiteral("Tagesbericht erstellen"));
        QVERIFY(action);
        action->click();
        auto* dialog = waitForDialog<DayReportDialog>(f.view);
        QVERIFY(dialog);
        QCOMPARE(dialog->dateEdit()->date(), QDate::currentDate());
        QCOMPARE(dialog->dateEdit()->accessibleName(), QStringLiteral("Datum"));
        // A fixed day replaces the default, so the file names below are known in advance.
        dialog->dateEdit()->setDate(QDate(2025, 6, 14));
        dialog->makeButton()->click();
        // The wait is for a message with an action button. A message without one does not count as
        // the finished report.
        QVERIFY(waitUntil([&] {
            const SnackBar* bar = SnackBar::current(f.view);
            return bar && bar->actionButton();
        }));
        const SnackBar* bar = SnackBar::current(f.view);
        QCOMPARE(bar->accessibleName(),
                 QStringLiteral("Tagesbericht gespeichert: Tagesbericht_2025-06-14.pdf"));
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Öffnen"));
        const QString folder = f.h.documentsDir() + QStringLiteral("/Talvorn/berichte/");
        // QFileInfo reports size 0 for a file that does not exist, so one check covers both
        // existence and content.
        QVERIFY(QFileInfo(folder + QStringLiteral("Tagesbericht_2025-06-14.pdf")).size() > 0);
        QVERIFY(QFileInfo(folder + QStringLiteral("Tagesbericht_2025-06-14.csv")).size() > 0);
        QVERIFY(OverlayDialog::openDialogs(f.view).isEmpty());
    }

    // The plan's lines are drawn in the theme's text colour, dark theme included.
    void planLinesInTheThemesTextColour() {
        // The dark theme is part of the settings the harness starts with, so the panel is built
        // with it from the beginning.
        UiHarness h({{QStringLiteral("theme_mode"), QStringLiteral("dark")}});
        const Incident i = makeIncident(QStringLiteral("2026-001"), QStringLiteral("B3"));
        runTask(h.masterStore().saveIncident(i));
        // The planned time lies an hour ahead, so the plan is still pending while the test runs
        // and the panel has a line and a countdown to show.
        runTask(h.masterStore().planAlarm(i.id, QDateTime::currentDateTime().addSecs(3600)));
        AppWindow* window = h.openSubWindow(WindowType::kDashboard);
        QVERIFY(window);
        auto* panel = window->findChild<ExercisePlanPanel*>();
        QVERIFY(panel);
        QVERIFY(waitUntil([&] { return panel->lineTexts().size() == 1; }));
        const QList<QLabel*> labels = panel->findChildren<QLabel*>();
        // This guards the loop below, which would pass without checking anything if no labels were
        // found.
        QVERIFY(labels.size() >= 3); // title, line, countdown
        // lightness() runs from 0 to 255, so a value above 128 means light text, as a dark
        // background needs. On failure the text of the label concerned is printed.
        for (const QLabel* label : labels)
            QVERIFY2(label->palette().color(QPalette::WindowText).lightness() > 128,
                     qPrintable(label->text()));
    }

    // By keyboard alone: Tab leaves the date field for the actions, Enter in it makes the report.
    void dayReportByKeyboard() {
        qputenv("TALVORN_DATA_DIR", qgetenv("TALVORN_SOURCE_DIR"));
        Fixture f;
        QVERIFY(f.open());
        findButton(f.view, QStringLiteral("Tagesbericht erstellen"))->click();
        auto* dialog = waitForDialog<DayReportDialog>(f.view);
        QVERIFY(dialog);
        f.window->activateWindow();
        // The date field has to receive the focus by itself when the dialog opens. The test only
        // activates the window, since no widget has the focus in an inactive one.
        QVERIFY(waitUntil([&] { return dialog->dateEdit()->hasFocus(); }));
        QList<QWidget*> visited;
        // The date field may use some Tab presses to step through day, month and year, so up to
        // six are allowed. The limit also ends the loop if the focus never reaches two buttons.
        for (int i = 0; i < 6 && visited.size() < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Only push buttons are counted, and each one once, so going round in a circle cannot
            // fake the result.
            if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
                button && !visited.contains(button))
                visited << button;
        }
        QCOMPARE(visited.size(), 2);
        QVERIFY(visited.contains(dialog->makeButton()));
        // The loop has left the focus on a button, so it is moved back to the date field before
        // Enter is pressed there.
        dialog->dateEdit()->setFocus();
        dialog->dateEdit()->setDate(QDate(2025, 6, 15));
        QTest::keyClick(dialog->dateEdit(), Qt::Key_Return);
        // The file is checked as soon as the dialog has closed, so the dialog must not close
        // before the PDF is written.
        QVERIFY(waitUntil([&] { return OverlayDialog::openDialogs(f.view).isEmpty(); }));
        const QString folder = f.h.documentsDir() + QStringLiteral("/Talvorn/berichte/");
        QVERIFY(QFileInfo(folder + QStringLiteral("Tagesbericht_2025-06-15.pdf")).size() > 0);
    }

    // Keys of the dashboard; the search field keeps what is typed into it.
    void keyboardDispatching_data() {
        // Key and modifiers are stored as plain integers and turned back into their Qt types when
        // the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << "create";
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << "search";
        // Without Ctrl the key must neither open a page nor move the focus.
        QTest::newRow("N alone") << int(Qt::Key_N) << 0 << "nothing";
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "help";
    }
    void keyboardDispatching() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        Fixture f;
        QVERIFY(f.open());
        PageStack* stack = PageStack::of(f.view);
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // The focus is placed outside the search field, so the keys are not taken as typed text
        // and have to work from another part of the page.
        f.view->filterControl()->setFocus();
        QTest::keyClick(f.view->filterControl(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (effect == QLatin1String("create"))
            QVERIFY(qobject_cast<CreateIncidentView*>(stack->topPage()));
        else
            QCOMPARE(stack->topPage(), f.view);
        // The comparison works both ways: the search field has the focus after Ctrl+F and must not
        // have it after any of the other keys. The check for dialogs below follows the same
        // pattern for F1.
        QCOMPARE(effect == QLatin1String("search"), f.view->searchField()->lineEdit()->hasFocus());
        const auto dialogs = OverlayDialog::openDialogs(f.view);
        QCOMPARE(effect == QLatin1String("help"), !dialogs.isEmpty());
        if (effect == QLatin1String("help"))
            QCOMPARE(dialogs.first()->title(), QStringLiteral("Tastenkürzel"));

        // In the search field Ctrl+N still opens the form, a plain N is typed.
        if (effect == QLatin1String("search")) {
            // A key click without Shift types a small letter. The page on top must still be the
            // dashboard afterwards.
            QTest::keyClick(f.view->searchField()->lineEdit(), Qt::Key_N);
            QCOMPARE(f.view->searchField()->lineEdit()->text(), QStringLiteral("n"));
            QCOMPARE(stack->topPage(), f.view);
        }
    }
};

// As widgets are tested, the generated main() creates a full QApplication before it runs the
// slots.
QTEST_MAIN(DashboardViewTest)
#include "tst_dashboard_view.moc"
