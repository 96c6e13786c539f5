// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/dashboard_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/exercise_day/exercise_day_export_dialog.h"
#include "ui/exercise_day/exercise_day_transfer.h"
#include "ui/incidents/create_incident_view.h"
#include "ui/incidents/day_report_dialog.h"
#include "ui/incidents/exercise_plan_panel.h"
#include "ui/incidents/incident_detail_view.h"
#include "ui/incidents/incident_list_filter.h"
#include "ui/incidents/incident_list_model.h"
#include "ui/radio/radio_channel_view.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/units/alarm_loop_view.h"
#include "ui/units/unit_management_view.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/circle_badge.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/title_search_field.h"

#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
const char* const kSearchHint = "Einsatz durchsuchen (Stichwort, Ort, Nr, Melder)...";
const char* const kUnitsAction = "Fahrzeuge verwalten";
const char* const kChannelsAction = "Funkkanäle verwalten";
const char* const kLoopsAction = "Alarmschleifen verwalten";
const char* const kDayReportAction = "Tagesbericht erstellen";
const char* const kExportDayAction = "Übungstag exportieren";
const char* const kImportDayAction = "Übungstag einspielen";
const char* const kDayReportSaved = "Tagesbericht gespeichert: %1";
const char* const kDayReportOpen = "Öffnen";
const char* const kDayReportFailed = "Fehler: Der Tagesbericht konnte nicht erstellt werden.";
const char* const kAdd = "Neuen Einsatz anlegen";
const char* const kEmpty = "Keine Einsätze gefunden.";
const char* const kRowTitle = "%1 - %2";
const char* const kRowSubtitle = "%1 | Melder: %2";
const char* const kRestore = "Einsatz wiederverwenden (Zurück in Vorbereitung)";
const char* const kDelete = "Einsatz vollständig aus DB löschen";
// Logged with the incident's id appended when a row is clicked.
const char* const kClickDiagnostic =
    "[Dashboard-Click] Verwaltungsebene: Öffne Detailansicht für Incident-ID: ";
const char* const kCancel = "Abbrechen";
const char* const kReactivateTitle = "Einsatz reaktivieren?";
const char* const kReactivateText =
    "Möchtest du den Einsatz \"%1\" (Nr. %2) wirklich zurück in die Vorbereitung holen?\n\n"
    "Achtung: Das bisherige Einsatztagebuch (ETB) und alle Funksprüche dieses Einsatzes werden dabei für "
    "einen "
    "sauberen Neustart vollständig zurückgesetzt!";
const char* const kReactivateConfirm = "Reaktivieren & ETB leeren";
const char* const kReactivated = "Einsatz %1 wurde reaktiviert und das ETB zurückgesetzt.";
const char* const kDeleteTitle = "Einsatz unwiderruflich löschen?";
const char* const kDeleteText =
    "Bist du sicher, dass du den Einsatz \"%1 (Nr. %2)\" vollständig und unwiderruflich aus der Datenbank "
    "löschen möchtest?\n\nEventuell noch gebundene Kräfte werden automatisch auf Status 2 (Frei auf Wache) "
    "gesetzt.";
const char* const kDeleteConfirm = "Ja, endgültig löschen";
const char* const kDeleted = "Einsatz %1 erfolgreich gelöscht.";

// The texts are plain UTF-8 literals and are turned into QString by S() when the segments are
// added.
struct Segment {
    DashboardStatusFilter filter;
    const char* label;
    const char* icon;
};
// The order matters twice: a clicked index picks its filter from this table, and setFilter selects
// a segment by the filter's numeric value. Both agree as long as the entries stand in the order of
// the enum values, starting at zero.
const Segment kSegments[] = {
    {DashboardStatusFilter::All, "Alle", "clear_all"},
    {DashboardStatusFilter::Dispatched, "Vorbereitung", "assignment"},
    {DashboardStatusFilter::Active, "Aktiv", "flash_on"},
    {DashboardStatusFilter::Closed, "Archiv", "archive"},
};

// Translates a segment into the statuses it lets through. All has no status of its own and falls
// out of the switch to the empty list, which therefore has to mean "no restriction" to the list
// filter.
QList<IncidentStatus> statusesOf(DashboardStatusFilter f) {
    switch (f) {
    case DashboardStatusFilter::Dispatched:
        return {IncidentStatus::Dispatched};
    case DashboardStatusFilter::Active:
        return {IncidentStatus::Active};
    case DashboardStatusFilter::Closed:
        return {IncidentStatus::Closed};
    case DashboardStatusFilter::All:
        break;
    }
    return {};
}
} // namespace

// Builds the title bar, the status segments, the exercise panel and the incident list. Incidents
// flow from the store through IncidentListModel and IncidentListFilter to the CardListView; search
// text and segment choice act on the filter and leave the model alone.
DashboardView::DashboardView(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const ThemeColors theme = AppThemes::of(this);
    auto* bar = new ScreenTitleBar(QString(), this);
    m_search = new TitleSearchField(S(kSearchHint), bar);
    bar->setTitleWidget(m_search);
    // Ties an icon and tooltip to the member function it starts, so another button needs just one
    // more table row. The buttons are added in table order.
    struct Action {
        const char* icon;
        const char* tip;
        void (DashboardView::*open)();
    };
    const Action actions[] = {{"directions_car", kUnitsAction, &DashboardView::openUnitManagement},
                              {"settings_input_antenna", kChannelsAction, &DashboardView::openRadioChannels},
                              {"notification_important", kLoopsAction, &DashboardView::openAlarmLoops},
                              {"file_upload", kExportDayAction, &DashboardView::openExerciseDayExport},
                              {"file_download", kImportDayAction, &DashboardView::openExerciseDayImport},
                              {"assessment", kDayReportAction, &DashboardView::openDayReport}};
    for (const Action& a : actions) {
        auto* button = new IconButton(S(a.icon), S(a.tip), bar);
        button->setIconColor(theme.appBarText);
        connect(button, &QAbstractButton::clicked, this, a.open);
        bar->addTrailing(button);
    }
    layout->addWidget(bar);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(16, 12, 16, 10);
    m_segments = new SegmentedControl(this);
    for (const Segment& s : kSegments)
        m_segments->addSegment(S(s.label), S(s.icon));
    filterRow->addWidget(m_segments);
    layout->addLayout(filterRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    layout->addWidget(new ExercisePlanPanel(m_context, false, this));

    // The filter refers to the model and the list to the filter, so they are created in this
    // order.
    m_model = new IncidentListModel(m_context.store(), this);
    m_rows = new IncidentListFilter(*m_model, this);
    m_list = new CardListView(S(kEmpty), this);
    // The list asks the first function for an empty row and the second to fill it. The index
    // belongs to the filter, which is why m_rows and not m_model is asked for the data. The cast
    // holds because createRow builds a CardRow.
    m_list->setRowFactory([this] { return createRow(); },
                          [this](QWidget* row, const QModelIndex& index) {
                              bindRow(static_cast<CardRow*>(row), m_rows->rowAt(index));
                          });
    m_list->setModel(m_rows);
    layout->addWidget(m_list, 1);

    // One object serves import and export, and this one connection reports the outcome of both. It
    // has to exist before either action can run.
    m_transfer = new ExerciseDayTransfer(m_context, this);
    connect(m_transfer, &ExerciseDayTransfer::finished, this, [this](const QString& text, bool failed) {
        // A success passes an invalid QColor, meaning no particular colour.
        SnackBar::show(this, text, failed ? Palette::alarmRed : QColor());
    });

    auto* add = new FloatingActionButton(QStringLiteral("add"), S(kAdd), this);
    connect(add, &QPushButton::clicked, this, &DashboardView::openCreateIncident);

    // The index is the position in kSegments.
    connect(m_segments, &SegmentedControl::currentChanged, this,
            [this](int index) { setFilter(kSegments[index].filter); });
    connect(m_search, &TitleSearchField::textChanged, m_rows, &IncidentListFilter::setSearch);
    // Notices arrive through the window's context and are shown on the dashboard.
    connect(&m_context, &WindowContext::planNotice, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    auto* keys = new KeyCommands(this);
    keys->add(QKeyCombination(Qt::ControlModifier, Qt::Key_N), [this] { openCreateIncident(); });
    keys->describe(S("Strg+N"), S(kAdd));
    keys->add(QKeyCombination(Qt::ControlModifier, Qt::Key_F),
              [this] { m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason); });
    keys->describe(S("Strg+F"), S("Einsätze durchsuchen"));
    ThemeText::apply(this);
}

// Keeps the stored filter, the selected segment and the visible rows in step. Clicks arrive here
// as well as calls from code, so change the filter through this function and not through m_rows
// alone.
void DashboardView::setFilter(DashboardStatusFilter filter) {
    m_filter = filter;
    m_segments->setCurrentIndex(static_cast<int>(filter));
    m_rows->setStatuses(statusesOf(filter));
}

// Gives null when the list returns no widget for this id.
CardRow* DashboardView::rowFor(const QString& incidentId) const {
    return qobject_cast<CardRow*>(m_list->revealRow(incidentId));
}

// Creates the fixed parts of a row and its connections once, without any incident. Whatever
// depends on the incident is set in bindRow, which finds the parts by type or by the object names
// given here. Renaming one means changing both functions.
QWidget* DashboardView::createRow() {
    auto* row = new CardRow;
    row->setLeading(new CircleBadge(QString(), QColor()));
    row->setBoldTitle(true);

    auto* chip = new Chip;
    chip->setObjectName(QStringLiteral("unitCount"));
    chip->setIconName(QStringLiteral("directions_car"));
    chip->setColors(Palette::chipGrey, Qt::white);
    row->addTrailing(chip);

    // The row shows one incident after another: actions look theirs up when they run.
    const auto incidentOf = [this, row] { return m_context.store().findIncident(row->objectName()); };
    auto* restore = new IconButton(QStringLiteral("restore"), S(kRestore));
    restore->setObjectName(QStringLiteral("restoreButton"));
    restore->setTone(IconButton::Tone::Success);
    // If the incident has gone from the store in the meantime, the click does nothing. The delete
    // button and the row itself behave alike.
    connect(restore, &QAbstractButton::clicked, this, [this, incidentOf] {
        if (const auto incident = incidentOf())
            showReactivateConfirmation(*incident);
    });
    row->addTrailing(restore);
    auto* del = new IconButton(QStringLiteral("delete_forever"), S(kDelete));
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setTone(IconButton::Tone::Danger);
    connect(del, &QAbstractButton::clicked, this, [this, incidentOf] {
        if (const auto incident = incidentOf())
            showDeleteConfirmation(*incident);
    });
    row->addTrailing(del);

    connect(row, &QAbstractButton::clicked, this, [this, incidentOf] {
        const auto incident = incidentOf();
        if (!incident)
            return;
        qDebug().noquote() << S(kClickDiagnostic) + incident->id;
        openIncidentDetail(*incident);
    });
    return row;
}

// Fills a row that may still show another incident. Each property that depends on the incident
// must therefore be set for both outcomes, including hiding and clearing, or the earlier
// incident's look would remain.
void DashboardView::bindRow(CardRow* row, const IncidentListModel::Row& incident) {
    const QColor pColor = color(incident.priority);
    auto* badge = row->findChild<CircleBadge*>();
    // Shows the first letter of the priority's name, so a name such as "medium" becomes "M".
    badge->setText(name(incident.priority).left(1).toUpper());
    badge->setBackground(pColor);
    // Both values go into a single arg() call, so a "%2" typed into the keyword is not taken for a
    // placeholder. The subtitle does the same.
    row->setTitle(S(kRowTitle).arg(incident.keyword, incident.incidentNumber));
    row->setSubtitle(S(kRowSubtitle).arg(incident.address, incident.reporter));
    // The icon is created when it is missing and removed when it is no longer wanted. A row that
    // already has the right state keeps its icon instead of getting a new one at each refresh.
    if (incident.speechRequest && !row->titlePrefix()) {
        auto* phone = new IconGlyph(QStringLiteral("contact_phone"), 20, Palette::info);
        phone->setObjectName(QStringLiteral("speechRequestIcon"));
        phone->setMeaning(label(FmsStatus::Status5RequestSpeak));
        row->setTitlePrefix(phone);
    } else if (!incident.speechRequest && row->titlePrefix()) {
        row->setTitlePrefix(nullptr);
    }
    // A speech request outranks the selection: a selected row with a request gets the info colour,
    // a selected one without gets its priority colour, and the others get an invalid colour for no
    // frame. Request and selection both raise the card.
    row->setFrameColor(incident.speechRequest ? Palette::info : (incident.selected ? pColor : QColor()));
    row->setElevation(incident.speechRequest || incident.selected ? 8 : 2);

    auto* chip = row->findChild<Chip*>(QStringLiteral("unitCount"));
    chip->setText(QString::number(incident.boundUnits));
    // A grey icon marks an incident without units; the number 0 is still shown.
    chip->setIconColor(incident.boundUnits == 0 ? Palette::neutralGrey : QColor(Qt::white));
    // Restoring is offered for closed incidents alone, while the delete button stays on rows of
    // any status.
    row->findChild<IconButton*>(QStringLiteral("restoreButton"))
        ->setVisible(incident.status == IncidentStatus::Closed);
}

// Builds the root of a dashboard window: a page stack with the dashboard as its lowest page. The
// window's arguments may name a start page; a missing or unknown value leaves the dashboard
// showing.
QWidget* DashboardView::createWindowHome(WindowContext& context, QWidget* parent) {
    auto* stack = new PageStack(parent);
    auto* dashboard = new DashboardView(context, stack);
    // Added before a start page is pushed, so the dashboard is what remains when that page is
    // popped.
    stack->addWidget(dashboard);
    // Opened for a first step: that page on top, the dashboard under it.
    const QString page = context.windowArguments().value(WindowKey::kStartPage).toString();
    // The first three pages can be pushed before the window is visible. The import is just noted
    // in a flag and started by showEvent.
    if (page == DashboardPage::kUnits)
        dashboard->openUnitManagement();
    else if (page == DashboardPage::kRadioChannels)
        dashboard->openRadioChannels();
    else if (page == DashboardPage::kCreateIncident)
        dashboard->openCreateIncident();
    else if (page == DashboardPage::kImportExerciseDay)
        dashboard->m_importWhenShown = true;
    return stack;
}

// Works for page types that can be constructed from a context and a parent. Outside a PageStack
// nothing is created, so the open functions then have no effect.
template <typename Page> void DashboardView::push() {
    // Pages are built inside the stack so that they find the window's theme at once.
    if (PageStack* stack = PageStack::of(this))
        stack->push(new Page(m_context, stack));
}

void DashboardView::openCreateIncident() {
    push<CreateIncidentView>();
}
void DashboardView::openUnitManagement() {
    push<UnitManagementView>();
}
void DashboardView::openRadioChannels() {
    push<RadioChannelView>();
}
// The dialog delivers the chosen name through a callback. The callback holds a QPointer to the
// transfer and not the view, so a late call finds null instead of a deleted object.
void DashboardView::openExerciseDayExport() {
    auto* dialog = new ExerciseDayExportDialog(
        this, [transfer = QPointer<ExerciseDayTransfer>(m_transfer)](const QString& name) {
            if (transfer)
                transfer->chooseExportTarget(name);
        });
    dialog->open();
}
void DashboardView::openExerciseDayImport() {
    m_transfer->chooseSource();
}

// exchange reads and clears the flag in one step, so showing the window again does not start a
// second import. The zero timer runs after the current event has been handled, and the call is
// dropped if the view is destroyed first.
void DashboardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The file dialog waits for the window it belongs to.
    if (std::exchange(m_importWhenShown, false))
        QTimer::singleShot(0, this, &DashboardView::openExerciseDayImport);
}

void DashboardView::openAlarmLoops() {
    push<AlarmLoopView>();
}

// Hands over the id and not the incident, since the one passed in belongs to the caller and is a
// snapshot.
void DashboardView::openIncidentDetail(const Incident& incident) {
    if (PageStack* stack = PageStack::of(this))
        stack->push(new IncidentDetailView(m_context, incident.id, stack));
}

// reactivate takes the incident by value. That copy matters: the reference given here ends with
// the click handler, while the task goes on until the dialog is answered and the store is done.
void DashboardView::showReactivateConfirmation(const Incident& incident) {
    startDetached(reactivate(incident));
}

// The task outlives this call, so remove works on its own copy of the incident as well.
void DashboardView::showDeleteConfirmation(const Incident& incident) {
    startDetached(remove(incident));
}

// Asks first, then lets the store do the reset, then reports it. The view may be closed during
// either wait, hence the QPointer and the check after each one.
QCoro::Task<> DashboardView::reactivate(Incident incident) {
    QPointer<DashboardView> self(this);
    ConfirmDialog::Options o;
    o.title = S(kReactivateTitle);
    o.iconName = QStringLiteral("warning");
    o.iconColor = Palette::alarmRed;
    o.message = S(kReactivateText).arg(incident.keyword, incident.incidentNumber);
    o.cancelText = S(kCancel);
    o.cancelColor = Palette::neutralGrey;
    o.confirmText = S(kReactivateConfirm);
    o.confirmColor = Palette::successDark;
    // The answer is awaited before self is tested, so the test reflects the state after the
    // dialog. A refusal and a closed view both end here with nothing changed.
    if (!co_await ConfirmDialog::ask(this, o) || !self)
        co_return;
    co_await self->m_context.store().reactivateIncident(incident.id);
    // Reached when the store call has finished without throwing, so the message does not run ahead
    // of the change.
    if (self)
        SnackBar::show(self, S(kReactivated).arg(incident.incidentNumber));
}

// Follows the same steps as reactivate.
QCoro::Task<> DashboardView::remove(Incident incident) {
    QPointer<DashboardView> self(this);
    ConfirmDialog::Options o;
    o.title = S(kDeleteTitle);
    o.iconName = QStringLiteral("warning");
    o.iconColor = Palette::alarmRed;
    o.message = S(kDeleteText).arg(incident.keyword, incident.incidentNumber);
    o.cancelText = S(kCancel);
    o.cancelColor = Palette::neutralGrey;
    o.confirmText = S(kDeleteConfirm);
    o.confirmColor = Palette::alarmRed;
    // The reactivation question leaves this option at its default; it is turned off here, where
    // the step cannot be undone.
    o.dismissible = false;
    if (!co_await ConfirmDialog::ask(this, o) || !self)
        co_return;
    co_await self->m_context.store().deleteIncident(incident.id);
    // The number comes from the task's own copy, as the incident is no longer in the store at this
    // point.
    if (self)
        SnackBar::show(self, S(kDeleted).arg(incident.incidentNumber));
}

namespace {
// Not a lambda coroutine: the lambda (and its captures) may go before the task ends.
QCoro::Task<> makeDayReportIfShown(QPointer<DashboardView> view, QDate day) {
    // If the view has gone, the task simply finishes, so whoever awaits it is not left hanging.
    if (view)
        co_await view->makeDayReport(day);
}
} // namespace

// The date handed to the dialog comes from the context's clock, like the other dates in this
// window. The callback returns a task, which lets the dialog follow the report's progress, and it
// holds the view weakly because the dialog decides when to call.
void DashboardView::openDayReport() {
    auto* dialog = new DayReportDialog(
        this, m_context.clock().now().date(),
        [self = QPointer<DashboardView>(this)](QDate day) { return makeDayReportIfShown(self, day); });
    dialog->open();
}

// The report is not made in this window: the request goes to the master window through the port,
// and the answer says whether it worked and where the PDF lies. The result appears as a snack bar
// in either case, provided the view still exists.
QCoro::Task<> DashboardView::makeDayReport(QDate day) {
    QPointer<DashboardView> self(this);
    // A local copy, so that neither the wait nor the snack bar's action below depends on the view.
    const WindowPort port = m_context.port();
    // Stays null if the call throws. toObject() then yields an empty object without a success
    // flag, so an exception and a reported failure end in the same message.
    QJsonValue answer;
    try {
        // The day travels as ISO text, for example 2025-03-09, independent of the language
        // settings.
        answer = co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kMakeDayReport,
                                      jsonObject(WindowKey::kDate, day.toString(Qt::ISODate)));
    } catch (...) {
        qDebug().noquote() << S("[Dashboard] Tagesbericht nicht erstellt: ") + currentExceptionText();
    }
    if (!self)
        co_return;
    const QJsonObject files = answer.toObject();
    if (!files.value(WindowKey::kSuccess).toBool()) {
        SnackBar::show(self, S(kDayReportFailed), Palette::alarmRed);
        co_return;
    }
    // The message shows just the file name: a path ending in "reports/day.pdf" becomes "day.pdf".
    const QString name = QFileInfo(files.value(WindowKey::kPdf).toString()).fileName();
    // The action can be clicked long after this task has ended, so it captures port and day by
    // value and not the view. It asks the master window again by date instead of opening the path
    // itself.
    SnackBar::showWithAction(self, S(kDayReportSaved).arg(name), S(kDayReportOpen), [port, day] {
        startDetached(port.invoke(WindowFacility::kMasterId, WindowMethod::kOpenDayReport,
                                  jsonObject(WindowKey::kDate, day.toString(Qt::ISODate))));
    });
}

} // namespace talvorn
