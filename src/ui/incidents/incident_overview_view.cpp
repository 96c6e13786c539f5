// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/incident_overview_view.h"

#include "ui/incidents/alarm_without_units.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/model/incident_order.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/incidents/exercise_plan_panel.h"
#include "ui/incidents/incident_list_filter.h"
#include "ui/incidents/incident_list_model.h"
#include "ui/incidents/incident_overview_row.h"
#include "ui/incidents/overview_title_button.h"
#include "ui/incidents/unit_assignment_dialog.h"
#include "ui/speech/announcement_audition.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace talvorn {

namespace {
// Long enough to read a printer name and a cause.
constexpr int kSheetNoticeMs = 8000;
const char* const kTacticTip = "Taktischen Monitor öffnen";
const char* const kEmpty = "Keine Einsätze im gewählten Filter vorhanden.";
const char* const kLaunchFailed = "[Overview-Launch] Fehler beim Aktivieren des Einsatzes: ";
const char* const kReopened = "[Overview] Laufenden Workspace erneut angefordert für ID: ";
const char* const kReopenFailed = "[Overview] Fehler beim Wiederöffnen des Workspaces: ";
const char* const kTacticRequested = "[Overview] Taktischer Monitor via Master-IPC angefordert.";
const char* const kTacticFailed = "[Overview] Fehler bei Monitor-Anforderung: ";
const char* const kKeysArrows = "Pfeil auf / ab";
const char* const kKeysArrowsEffect = "Einsatz wählen";
const char* const kKeysEnter = "Eingabe";
const char* const kKeysEnterEffect = "Gewählten Einsatz in Vorbereitung starten (mit Rückfrage)";
const char* const kAskLaunchTitle = "Einsatz starten?";
// Takes the incident number first, then the keyword.
const char* const kAskLaunchText = "Einsatz %1 - %2 jetzt alarmieren?";
const char* const kAskLaunchCancel = "Abbrechen";
const char* const kAskLaunchConfirm = "EINSATZ STARTEN";

struct Segment {
    OverviewStatusFilter filter;
    const char* label;
    const char* icon;
};
// The order must match OverviewStatusFilter, since setFilter() uses the enum value as the segment
// index. Active, for example, has the value 2 and stands third. If the two got out of step,
// setFilter() would select another segment, and its signal would come back with that segment's
// filter.
const Segment kSegments[] = {
    {OverviewStatusFilter::Operative, "Operativ", "shield"},
    {OverviewStatusFilter::Dispatched, "Vorbereitung", "assignment"},
    {OverviewStatusFilter::Active, "Aktiv", "flash_on"},
    {OverviewStatusFilter::Closed, "Archiv", "archive"},
};

void diagnostic(const QString& line) {
    qDebug().noquote() << line;
}

// Translates a segment into the statuses the proxy model lets through. Operative is the one that
// covers two: what is being prepared and what is running.
QList<IncidentStatus> statusesOf(OverviewStatusFilter filter) {
    switch (filter) {
    case OverviewStatusFilter::Operative:
        return {IncidentStatus::Dispatched, IncidentStatus::Active};
    case OverviewStatusFilter::Dispatched:
        return {IncidentStatus::Dispatched};
    case OverviewStatusFilter::Active:
        return {IncidentStatus::Active};
    case OverviewStatusFilter::Closed:
        return {IncidentStatus::Closed};
    }
    return {};
}

// The message data for opening an incident's workspace: the window type, and nested under the data
// key the incident id. Launch and reopening both send it, so they ask for the window in the same
// form.
QJsonObject workspaceRequest(const QString& incidentId) {
    return jsonObject(WindowKey::kType, WindowType::kIncidentWorkspace, WindowKey::kData,
                      jsonObject(WindowKey::kIncidentId, incidentId));
}
} // namespace

IncidentOverviewView::IncidentOverviewView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    // This screen is dark whatever the theme; its dialogs follow it.
    AppThemes::apply(window(), AppThemes::darkTheme());
    // Lets the widget fill itself with the palette's Window colour set below, so the dark page
    // also shows between the child widgets.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppThemes::darkTheme().page);
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new ScreenTitleBar(WindowConfig::getTitleForType(WindowType::kIncidentOverview), this);
    m_tactic = new IconButton(QStringLiteral("monitor"), S(kTacticTip), bar);
    m_tactic->setObjectName(QStringLiteral("tacticMonitor"));
    m_tactic->setIconColor(Qt::white);
    // The click handler returns at once; the request runs on as a detached task and reports its
    // own failure to the log.
    connect(m_tactic, &IconButton::clicked, this, [this] { startDetached(handleManualTacticMonitorOpen()); });
    bar->addTrailing(m_tactic);
    root->addWidget(bar);

    auto* filterBox = new QWidget(this);
    auto* filterLayout = new QVBoxLayout(filterBox);
    filterLayout->setContentsMargins(16, 12, 16, 12);
    m_segments = new SegmentedControl(filterBox);
    // Added in the order of kSegments, so the index that currentChanged delivers can be used to
    // look up the filter there.
    for (const Segment& s : kSegments)
        m_segments->addSegment(S(s.label), S(s.icon));
    connect(m_segments, &SegmentedControl::currentChanged, this,
            [this](int index) { setFilter(kSegments[index].filter); });
    filterLayout->addWidget(m_segments);
    root->addWidget(filterBox);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #555555; border: none;"));
    root->addWidget(divider);
    root->addWidget(new ExercisePlanPanel(m_context, true, this));

    // The rows pass through two stages: the model mirrors the incidents of the store, and the
    // filter in front of it decides which of them the list sees. Indexes that come from the list
    // therefore belong to m_rows, not to m_model.
    m_model = new IncidentListModel(m_context.store(), this);
    m_rows = new IncidentListFilter(*m_model, this);
    // Has to be set here: setFilter() returns early when the filter is already the current one, so
    // the initial Operative would never reach the proxy that way.
    m_rows->setStatuses(statusesOf(m_filter));
    m_list = new CardListView(S(kEmpty), this);
    m_list->emptyLabel()->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 138);"));
    // The first function makes a card, the second fills it for an index. The static_cast holds
    // because createRow() returns nothing but IncidentOverviewRow. Both are set before the model,
    // so they are in place when the list first needs a card.
    m_list->setRowFactory([this] { return createRow(); },
                          [this](QWidget* row, const QModelIndex& index) {
                              static_cast<IncidentOverviewRow*>(row)->bind(m_rows->rowAt(index));
                          });
    m_list->setModel(m_rows);
    root->addWidget(m_list, 1);

    connect(&m_context, &WindowContext::planNotice, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    // A sheet that failed to print is shown in the error colour and for its own, fixed time,
    // unlike the plan notice above.
    connect(&m_context, &WindowContext::sheetNotPrinted, this,
            [this](const QString& text) { SnackBar::show(this, text, Palette::errorRed, kSheetNoticeMs); });
    installKeyCommands();
}

// Makes an unbound card for the list's row factory. The signals are connected once per card and
// not on each bind(), which would stack up connections and run an action several times for one
// click. When the incident has left the store in the meantime, the lookup yields nothing and the
// click has no effect.
QWidget* IncidentOverviewView::createRow() {
    auto* row = new IncidentOverviewRow;
    // The row shows one incident after another: actions look theirs up when they run.
    const auto incidentOf = [this, row] { return m_context.store().findIncident(row->incidentId()); };
    // A click goes straight to startAlarm(), whereas the Enter key first puts the question of
    // askToLaunch().
    connect(row, &IncidentOverviewRow::startRequested, this, [this, incidentOf] {
        if (const auto incident = incidentOf())
            startAlarm(*incident);
    });
    connect(row, &IncidentOverviewRow::reopenRequested, this, [this, incidentOf] {
        if (const auto incident = incidentOf())
            startDetached(reopenActiveWorkspace(*incident));
    });
    connect(row, &IncidentOverviewRow::auditionRequested, this, [this, incidentOf] {
        if (const auto incident = incidentOf())
            startDetached(auditionIncidentAnnouncement(m_context, this, incident->id));
    });
    connect(row, &IncidentOverviewRow::adjustUnitsRequested, this, [this, incidentOf] {
        if (const auto incident = incidentOf())
            startDetached(showFirstUnitAlarmDialog(*incident));
    });
    return row;
}

void IncidentOverviewView::installKeyCommands() {
    auto* keys = new KeyCommands(this);
    keys->add(QKeyCombination(Qt::Key_Up), [this] { focusRowByStep(-1); });
    keys->add(QKeyCombination(Qt::Key_Down), [this] { focusRowByStep(1); });
    keys->describe(S(kKeysArrows), S(kKeysArrowsEffect));
    // Covers the main Enter key and the one on the number pad. The handler returns false when no
    // card has the focus, when its incident is not in preparation or when the store no longer has
    // it, and true once the question is on its way.
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        keys->addConditional(QKeyCombination(enter), [this] {
            IncidentOverviewRow* row = focusedRow();
            if (!row || row->status() != IncidentStatus::Dispatched)
                return false;
            const auto incident = m_context.store().findIncident(row->incidentId());
            if (!incident)
                return false;
            startDetached(askToLaunch(*incident));
            return true;
        });
    keys->describe(S(kKeysEnter), S(kKeysEnterEffect));
}

// Null when no record has the focus, or when the list has no card for it.
IncidentOverviewRow* IncidentOverviewView::focusedRow() const {
    const QString id = m_list->focusedRecordId();
    return id.isEmpty() ? nullptr : qobject_cast<IncidentOverviewRow*>(m_list->rowWidget(id));
}

// Moves the focus by one card and stops at the ends instead of wrapping round. With five rows and
// nothing focused, Down goes to row 0 and Up to row 4; from row 4, Down stays on 4. A focused
// record that rowOf() reports as negative is treated as no focus.
void IncidentOverviewView::focusRowByStep(int step) {
    const int count = m_list->rowCount();
    if (count == 0)
        return;
    const QString focused = m_list->focusedRecordId();
    const int at = focused.isEmpty() ? -1 : m_list->rowOf(focused);
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : std::clamp(at + step, 0, count - 1);
    // The list finds its cards by record id, so the row number is first turned into an id through
    // the proxy's index.
    auto* row = qobject_cast<IncidentOverviewRow*>(
        m_list->revealRow(m_rows->index(next, 0).data(CardListView::RecordIdRole).toString()));
    if (!row)
        return;
    // Picks the button that matters most in the card's state: start for a dispatched incident,
    // open for an active one, and the unit button for a closed one, where both getters return
    // null.
    QWidget* target = row->startButton()  ? static_cast<QWidget*>(row->startButton())
                      : row->openButton() ? static_cast<QWidget*>(row->openButton())
                                          : static_cast<QWidget*>(row->adjustButton());
    target->setFocus(Qt::TabFocusReason);
}

// Takes the incident by value, as the other coroutines here do: the copy lives in the coroutine's
// frame, while a reference could dangle after the first wait.
QCoro::Task<> IncidentOverviewView::askToLaunch(Incident incident) {
    QPointer<IncidentOverviewView> self(this);
    ConfirmDialog::Options o;
    o.title = S(kAskLaunchTitle);
    o.iconName = QStringLiteral("warning");
    o.iconColor = Palette::startRed;
    o.message = S(kAskLaunchText).arg(incident.incidentNumber, incident.keyword);
    o.cancelText = S(kAskLaunchCancel);
    o.confirmText = S(kAskLaunchConfirm);
    o.confirmColor = Palette::startRed;
    // The view may be gone by the time the question is answered, so self is tested after the wait.
    // The launch then still passes through confirmThenLaunch().
    if (co_await ConfirmDialog::ask(this, o) && self)
        self->startAlarm(incident);
}

// Serves both code and clicks on the segments. Called with Closed while another filter is set, it
// selects segment 3; the signal calls it again, and that inner call stores the filter and updates
// the proxy. Back in the outer call m_filter already matches, so the statuses are set just once.
void IncidentOverviewView::setFilter(OverviewStatusFilter filter) {
    const int index = static_cast<int>(filter);
    if (m_segments->currentIndex() != index)
        m_segments->setCurrentIndex(index); // comes back here through currentChanged
    if (m_filter == filter)
        return;
    m_filter = filter;
    m_rows->setStatuses(statusesOf(filter));
}

IncidentOverviewRow* IncidentOverviewView::rowFor(const QString& incidentId) const {
    return qobject_cast<IncidentOverviewRow*>(m_list->revealRow(incidentId));
}

void IncidentOverviewView::startAlarm(const Incident& incident) {
    startDetached(confirmThenLaunch(incident));
}

// Puts AlarmWithoutUnits::confirm() in front of the launch, with the units as the store has them
// now. The launch runs only on a yes, and only if the view still stands after the wait.
QCoro::Task<> IncidentOverviewView::confirmThenLaunch(Incident incident) {
    QPointer<IncidentOverviewView> self(this);
    const bool go = co_await AlarmWithoutUnits::confirm(this, incident, m_context.store().units());
    if (self && go)
        co_await self->executeLaunch(incident);
}

QCoro::Task<> IncidentOverviewView::executeLaunch(Incident incident) {
    // The port is a value: the sequence may outlive this screen (window closed
    // meanwhile). The alarm leaves with the focus, before either answer, so
    // nothing touches the store after a wait.
    const WindowPort port = m_context.port();
    IncidentProvider& store = m_context.store();
    try {
        // Comes before the first wait, like everything else here that uses the store reference.
        store.selectIncidentForPreparation(incident);
        QCoro::Task<QJsonValue> focus =
            port.invoke(WindowFacility::kMasterId, WindowMethod::kSetFocusedIncident,
                        jsonObject(WindowKey::kIncidentId, incident.id));
        // Ends after print, speech, activation and the push.
        QCoro::Task<> alarm = store.alarmIncident(incident.id);
        // Both tasks are already running at this point, as a QCoro task starts when it is called;
        // the waits only collect their results. If the focus request fails, the code jumps to the
        // handler with the alarm already on its way, and no workspace is requested.
        co_await std::move(focus);
        co_await std::move(alarm);
        // Asked for last, so the workspace opens only after the alarm sequence has ended without
        // an exception.
        co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kCreateWindow,
                             workspaceRequest(incident.id));
    } catch (...) {
        diagnostic(S(kLaunchFailed) + currentExceptionText());
    }
}

// The launch without the alarm: selects the incident, moves the master's focus to it, then
// requests the workspace. The steps wait for one another, so a failed focus request means that no
// window is asked for. After the first wait it uses just the port and its own copy of the
// incident, so it needs no check that the view still exists.
QCoro::Task<> IncidentOverviewView::reopenActiveWorkspace(Incident incident) {
    const WindowPort port = m_context.port();
    try {
        m_context.store().selectIncidentForPreparation(incident);
        co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kSetFocusedIncident,
                             jsonObject(WindowKey::kIncidentId, incident.id));
        co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kCreateWindow,
                             workspaceRequest(incident.id));
        diagnostic(S(kReopened) + incident.id);
    } catch (...) {
        diagnostic(S(kReopenFailed) + currentExceptionText());
    }
}

// Offers the store's units for ticking and alarms the ticked ones for this incident. Nothing is
// sent when the dialog is not accepted, when no unit is ticked or when the view has gone in the
// meantime.
QCoro::Task<> IncidentOverviewView::showFirstUnitAlarmDialog(Incident incident) {
    QPointer<IncidentOverviewView> self(this);
    auto* dialog = new UnitAssignmentDialog(this, incident,
                                            UnitAssignmentDialog::offeredUnits(m_context.store().units()));
    // The dialog disposes of itself when it ends: take the ticks while it still stands.
    auto ticked = std::make_shared<QStringList>();
    // The list is shared between this handler and the coroutine, so it outlives the dialog. With
    // the dialog as context object, the connection ends together with it.
    connect(dialog, &OverlayDialog::finished, dialog, [dialog, ticked] { *ticked = dialog->tickedIds(); });
    const int result = co_await dialog->exec();
    if (!self || result != OverlayDialog::Accepted || ticked->isEmpty())
        co_return;
    // Not caught here: the dialog is gone, the failure goes to the task's log line.
    co_await self->m_context.store().alarmUnits(incident.id, *ticked);
}

// Sends one request and logs how it went. The port is copied before the wait, and the view is not
// used after it.
QCoro::Task<> IncidentOverviewView::handleManualTacticMonitorOpen() {
    const WindowPort port = m_context.port();
    // The hub puts in the state this window mirrors: it holds it encoded already.
    const QJsonObject request =
        jsonObject(WindowKey::kType, WindowType::kTacticMonitor, WindowKey::kInitState, true);
    try {
        co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kCreateWindow, request);
        diagnostic(S(kTacticRequested));
    } catch (...) {
        diagnostic(S(kTacticFailed) + currentExceptionText());
    }
}

} // namespace talvorn
