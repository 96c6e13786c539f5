// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/operation_workspace_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/geo/map_camera.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/log/debug_line.h"
#include "core/model/unit_status_rules.h"
#include "core/outputs/web/geocoding_client.h"
#include "core/outputs/web/map_tile_source.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/address_search.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/timeline_model.h"
#include "ui/workspace/fms_status_dialog.h"
#include "ui/workspace/panel_splitter.h"
#include "ui/workspace/request_units_dialog.h"
#include "ui/workspace/timeline_panel.h"
#include "ui/workspace/unit_status_panel.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Where the map is centred until a position for the incident is known.
const GeoCoordinate kGermany{51.16, 10.45};

const char* const kCloseTitle = "Einsatz beenden und archivieren?";
const char* const kCloseText =
    "Möchtest du diesen Einsatz wirklich abschließen? Alle zugewiesenen Einsatzkräfte werden automatisch "
    "freigegeben und in den Status 2 (Einsatzbereit auf Wache) versetzt. Das Einsatzfenster wird "
    "anschließend "
    "geschlossen.";
const char* const kCloseRefused =
    "Fehler: Der Einsatz kann nicht beendet werden, solange noch Einheiten aktiv "
    "gebunden sind (Status 3 bis 6).";
// Who keeps the incident open, so the operator knows whose status to change.
const char* const kStillBound = " Noch gebunden: %1.";
// Filled by closeRefusedText() with call sign, status number and status label.
const char* const kBoundUnit = "%1 (Status %2 – %3)";
const char* const kMissing = "Einsatz nicht mehr verfügbar.";
const char* const kCloseWindow = "Fenster schließen";
const char* const kReleased = "%1 freigegeben.";
const char* const kUndo = "Rückgängig";
const char* const kUndoneLine = "Freigabe zurückgenommen: %1";
const char* const kMarkerLabel = "Einsatzort (zum Verschieben ziehen)";
const char* const kUndoRefused = "%1 ist nicht mehr frei oder der Einsatz ist beendet: nicht zurückgenommen.";

// The values are the page indexes in m_pages, so buildLayout() must add its pages in this order.
enum Page { WaitingPage, ContentPage, MissingPage };
} // namespace

// As a window's home the view stays bound to the incident named in the window arguments and
// answers the window's messages; as a page it follows the store's active incident.
OperationWorkspaceView* OperationWorkspaceView::createWindowHome(WindowContext& context, QWidget* parent) {
    return new OperationWorkspaceView(context, true, parent);
}

OperationWorkspaceView* OperationWorkspaceView::createPage(WindowContext& context, QWidget* parent) {
    return new OperationWorkspaceView(context, false, parent);
}

// The order matters: rebuild() uses the pages, panels and map, so buildLayout() has to run before
// the store's signal is connected and before the first rebuild. That rebuild already shows the
// incident if the store holds it, and may queue an address lookup, which needs m_geocodingNetwork.
OperationWorkspaceView::OperationWorkspaceView(WindowContext& context, bool isSubWindow, QWidget* parent)
    : QWidget(parent), m_context(context), m_isSubWindow(isSubWindow) {
    setObjectName(QStringLiteral("operationWorkspace"));
    if (m_isSubWindow)
        m_incidentId = WorkspaceRules::incidentIdFromArguments(context.windowArguments());

    m_geocodingNetwork = new QNetworkAccessManager(this);

    buildLayout();
    connect(&context.store(), &IncidentProvider::changed, this, &OperationWorkspaceView::rebuild);
    if (m_isSubWindow)
        installMessageHandler();
    // Presses anywhere in the screen, and the window coming back to the front,
    // count as attention to this incident.
    qApp->installEventFilter(this);
    installKeyCommands();
    rebuild();
    ThemeText::apply(this);
}

void OperationWorkspaceView::installKeyCommands() {
    auto* keys = new KeyCommands(this);
    keys->add(QKeyCombination(Qt::Key_Up), [this] { m_units->selectByStep(-1); });
    keys->add(QKeyCombination(Qt::Key_Down), [this] { m_units->selectByStep(1); });
    keys->describe(S("Pfeil auf / ab"), S("Fahrzeug wählen"));
    // The key is Key_1 plus index(status), so index 0 lies on 1 and index 5 on 6. The selected
    // unit is looked up at each press, since it may have left the store in the meantime.
    for (FmsStatus status : kAllFmsStatuses)
        keys->add(QKeyCombination(Qt::Key(Qt::Key_1 + index(status))), [this, status] {
            const QString unitId = m_units->selectedUnitId();
            if (!unitId.isEmpty() && m_context.store().findUnit(unitId))
                sendThroughStore(m_context.store().updateUnitFmsStatus(unitId, status));
        });
    keys->describe(S("1 – 6"), S("Status des gewählten Fahrzeugs setzen"));
    keys->describe(S("Eingabe"), S("Statusauswahl des gewählten Fahrzeugs"));
    keys->describe(S("Entf"), S("Gewähltes Fahrzeug freigeben (mit Rückgängig)"));
    keys->add(QKeyCombination(Qt::ControlModifier, Qt::Key_L), [this] { m_timeline->input()->setFocus(); });
    keys->describe(S("Strg+L"), S("In die Lagemeldung schreiben"));
    keys->add(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N),
              [this] { showRequestUnitDialog(); });
    keys->describe(S("Strg+Umschalt+N"), S("Kräfte nachfordern"));
}

// The retry timer belongs to the clock, not to this widget, and its callback uses the bare `this`.
// It must be cancelled here, or it would call into a destroyed view.
OperationWorkspaceView::~OperationWorkspaceView() {
    qApp->removeEventFilter(this);
    if (m_geocodingRetry)
        m_context.clock().cancelTimer(m_geocodingRetry);
}

void OperationWorkspaceView::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_pages = new QStackedWidget(this);
    root->addWidget(m_pages);

    // First page added, so it is both WaitingPage and what is shown until rebuild() finds an
    // incident.
    auto* waiting = new QWidget(m_pages);
    waiting->setObjectName(QStringLiteral("waitingPage"));
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(new BusyIndicator(waiting), 0, Qt::AlignCenter);
    waitingLayout->addStretch(1);
    m_pages->addWidget(waiting);

    auto* content = new QWidget(m_pages);
    content->setObjectName(QStringLiteral("workspaceContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new ScreenTitleBar(QString(), content);
    m_titleBar->setColors(Palette::errorRed, Qt::white);
    m_closeButton = new IconButton(QStringLiteral("done_all"), S("Einsatz beenden"), m_titleBar);
    m_closeButton->setObjectName(QStringLiteral("closeIncident"));
    m_closeButton->setIconColor(Qt::white);
    connect(m_closeButton, &QAbstractButton::clicked, this, &OperationWorkspaceView::showCloseIncidentDialog);
    m_titleBar->addTrailing(m_closeButton);
    column->addWidget(m_titleBar);

    auto* body = new QWidget(content);
    m_body = new QHBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);

    m_units = new UnitStatusPanel(m_context.clock(), body);
    connect(m_units, &UnitStatusPanel::unitTapped, this, &OperationWorkspaceView::showFmsStatusDialog);
    connect(m_units, &UnitStatusPanel::unitReleaseRequested, this, &OperationWorkspaceView::releaseUnit);
    connect(m_units, &UnitStatusPanel::requestUnits, this, &OperationWorkspaceView::showRequestUnitDialog);
    m_body->addWidget(m_units);

    auto* rule = new QFrame(body);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 90);"));
    m_body->addWidget(rule);

    m_timeline = new TimelinePanel(body);
    connect(m_timeline, &TimelinePanel::submitted, this, &OperationWorkspaceView::submitLog);
    // Only the timeline and the map get a stretch factor. They share the width left over by the
    // units, the rule and the splitter, and dragSplitter() shifts the proportion between them.
    m_body->addWidget(m_timeline, m_weights.timelineStretch());

    m_splitter = new PanelSplitter(body);
    connect(m_splitter, &PanelSplitter::dragged, this, &OperationWorkspaceView::dragSplitter);
    m_body->addWidget(m_splitter);

    m_mapController = new MapCamera(kGermany, kInitialZoom, this);
    m_map = new MapView(m_mapController, nullptr, body);
    m_map->setObjectName(QStringLiteral("workspaceMap"));
    connect(m_map, &MapView::tileAnswered, this,
            [this](bool ok) { m_context.reportHealthSign(QStringLiteral("map"), ok); });
    m_map->setInteractions(MapView::AllInteractions);
    // One write at the drop, not one per mouse move.
    connect(m_map, &MapView::markerMoved, this, [this](int, const GeoCoordinate& at) { storePosition(at); });
    // Where no address fits, a click on the map places the incident.
    connect(m_map, &MapView::tapped, this, [this](const GeoCoordinate& at) {
        // Once a place is known, a stray click must not move the incident; dragging the marker
        // does that. During a lookup clicks are ignored too, because its result would replace the
        // clicked point.
        if (!m_incidentLocation && !m_isGeocoding)
            storePosition(at);
    });
    // Needs m_map, so it follows its creation. rebuild() calls it again, which picks up changed
    // settings.
    refreshStreetLayer();
    m_body->addWidget(m_map, m_weights.mapStretch());

    column->addWidget(body, 1);
    m_pages->addWidget(content);

    auto* missing = new QWidget(m_pages);
    missing->setObjectName(QStringLiteral("missingPage"));
    auto* missingLayout = new QVBoxLayout(missing);
    missingLayout->addStretch(1);
    auto* missingText = new QLabel(S(kMissing), missing);
    missingText->setAlignment(Qt::AlignCenter);
    missingLayout->addWidget(missingText);
    missingLayout->addSpacing(16);
    auto* closeWindow = new QPushButton(S(kCloseWindow), missing);
    closeWindow->setObjectName(QStringLiteral("closeWindow"));
    closeWindow->setProperty("raised", true);
    // window() is the top-level window, so this closes all of it and not just this page.
    connect(closeWindow, &QPushButton::clicked, this, [this] { window()->close(); });
    missingLayout->addWidget(closeWindow, 0, Qt::AlignCenter);
    missingLayout->addStretch(1);
    m_pages->addWidget(missing);
}

void OperationWorkspaceView::installMessageHandler() {
    // The handler is stored in the window's port and can be called after this view is gone. It
    // therefore holds the view through a QPointer and reaches the context through a pointer of its
    // own, not through `this`.
    QPointer<OperationWorkspaceView> self(this);
    WindowContext* context = &m_context;
    m_context.port().setMessageHandler(
        [self, context](int, QString method, QJsonValue argument) -> QCoro::Task<QJsonValue> {
            // Every other message is answered as in any window.
            if (method != WindowMethod::kSyncDbState && method != WindowMethod::kSyncDbChanges)
                co_return context->handleSubWindowMessage(method, argument);
            // A full state and a single change are applied by different calls. The sender gets
            // back whether the push was applied.
            const bool applied = method == WindowMethod::kSyncDbState ? context->applyStatePush(argument)
                                                                      : context->applyStateChange(argument);
            // The screen may have gone while the window stays: the mirror is kept current all the same.
            if (applied && self)
                self->scrollToBottom();
            co_return applied;
        });
}

bool OperationWorkspaceView::isWaitingForIncident() const {
    return m_pages->currentIndex() == WaitingPage;
}

bool OperationWorkspaceView::isShowingMissing() const {
    return m_pages->currentIndex() == MissingPage;
}

// Returns a copy, taken anew on each call, so callers never hold on to a stale incident across a
// store change. For a page the result can switch to another incident when the active one changes;
// a sub-window looks for its fixed id and finds nothing if its arguments named none.
std::optional<Incident> OperationWorkspaceView::resolveIncident() const {
    const IncidentProvider& store = m_context.store();
    if (!m_isSubWindow)
        return store.activeIncident();
    if (!m_incidentId)
        return std::nullopt;
    for (const Incident& i : store.incidents())
        if (i.id == *m_incidentId)
            return i;
    return std::nullopt;
}

// Runs on every change of the store and after each address lookup, so it must be harmless to
// repeat. It picks the page, fills the panels, then settles the marker in this order: the
// incident's own position, a point just placed here, and last a lookup of the address.
void OperationWorkspaceView::rebuild() {
    const std::optional<Incident> incident = resolveIncident();
    if (!incident) {
        // Once the window's state holds incidents, or held this one, a missing
        // incident was deleted: waiting would never end.
        const bool gone = m_isSubWindow && (m_seenIncident || !m_context.store().incidents().isEmpty());
        // A page never counts its incident as gone: without an active one it goes back to waiting.
        // A sub-window with an empty store that never showed its incident waits as well, since the
        // state may still be on its way.
        m_pages->setCurrentIndex(gone ? MissingPage : WaitingPage);
        if (gone)
            m_pages->widget(MissingPage)->findChild<QPushButton*>()->setFocus();
        return;
    }
    m_seenIncident = true;
    m_pages->setCurrentIndex(ContentPage);
    refreshStreetLayer();
    m_titleBar->setTitle(WorkspaceRules::title(*incident));
    m_units->setExpectedTimes(SettingsCatalogue::expectedTimes(m_context.store().getSettings()));
    m_units->setUnits(WorkspaceRules::boundUnits(m_context.store().units(), incident->id));
    // Counted before setEntries() replaces the rows, so that growth can be told afterwards.
    const int shownEntries = m_timeline->model()->rowCount();
    m_timeline->setEntries(incident->timeline);
    // A page has no push handler of its own; new log lines scroll it here.
    if (!m_isSubWindow && m_timeline->model()->rowCount() > shownEntries)
        scrollToBottom();

    // A position of its own (chosen, dragged or typed) needs no lookup.
    if (incident->hasPosition()) {
        // The store now has a position, so the local point has done its work and must not outlive
        // it.
        m_pendingPosition.reset();
        const GeoCoordinate at{*incident->latitude, *incident->longitude};
        // The camera jumps only when no place was known before. A later move of the position
        // shifts the marker but leaves the map section the operator has chosen.
        const bool first = !m_incidentLocation;
        // The last condition covers a place found by lookup that equals the stored position:
        // nothing moves, but it has to be marked as stored.
        if (!m_incidentLocation || *m_incidentLocation != at || !m_locationStored) {
            m_incidentLocation = at;
            m_locatedAddress = incident->address;
            m_locationStored = true;
            updateMarker();
            if (first)
                m_mapController->move(at, kFoundZoom);
        }
        return;
    }
    // A point just kept is on its way to the master: shown, not looked up again.
    if (m_pendingPosition) {
        // The pending point holds only for the address it was placed under. If the address has
        // changed since, the point is dropped and the new address is looked up.
        if (m_locatedAddress == incident->address)
            return;
        m_pendingPosition.reset();
    }
    // A corrected address (or a position taken away) moves the marker to the new place.
    if (m_incidentLocation && (m_locationStored || m_locatedAddress != incident->address)) {
        // Two cases lead here: the place was stored but the incident has no position any more, or
        // it was looked up for an address that has since changed. Forgetting it lets the lookup
        // below start again.
        m_incidentLocation.reset();
        m_locationStored = false;
        updateMarker();
    }
    // Without this check a failed lookup would repeat without pause, because
    // geocodeIncidentAddress() ends with a rebuild. The address is tried again only after the
    // retry timer has cleared m_failedAddress.
    const bool failedBefore = m_failedAddress && *m_failedAddress == incident->address;
    if (!m_incidentLocation && !m_isGeocoding && !failedBefore && !incident->address.trimmed().isEmpty()) {
        QPointer<OperationWorkspaceView> self(this);
        const QString address = incident->address;
        // Started from the event loop, so that this rebuild, which may be the one in the
        // constructor, finishes first. Several rebuilds can queue several lookups;
        // geocodeIncidentAddress() turns away those that arrive while one is running.
        QTimer::singleShot(0, this, [self, address] {
            if (self)
                startDetached(self->geocodeIncidentAddress(address));
        });
    }
}

void OperationWorkspaceView::refreshStreetLayer() {
    // A sub-window learns the settings with its first state push.
    const QJsonObject settings = m_context.store().getSettings();
    const QString urlTemplate = MapTileSource::urlTemplate(settings);
    // Rebuilds are frequent, so the layer is replaced only when the tile template differs from the
    // one in use.
    if (m_streetLayer && urlTemplate == m_tileTemplate)
        return;
    if (m_streetLayer)
        m_map->removeTileLayer(m_streetLayer);
    m_tileTemplate = urlTemplate;
    m_streetLayer = m_map->addStreetLayer(settings);
}

// Makes the map match m_incidentLocation, so it has to be called after each change of that field.
void OperationWorkspaceView::updateMarker() {
    if (m_incidentLocation) {
        MapMarker marker(*m_incidentLocation);
        marker.draggable = true;
        marker.label = S(kMarkerLabel);
        m_map->setMarkers({marker});
    } else
        m_map->clearMarkers();
}

// The address is taken by value because the coroutine goes on after its caller has returned.
// `self` tells after the wait whether the view still exists; until that is checked, no member may
// be touched.
QCoro::Task<> OperationWorkspaceView::geocodeIncidentAddress(QString address) {
    if (m_isGeocoding)
        co_return;
    // Set before the first suspension, so that no second lookup can slip in. Exceptions are caught
    // below, so the flag is reset on each path on which the view survives.
    m_isGeocoding = true;
    QPointer<OperationWorkspaceView> self(this);
    // Offered once: a dismissed choice shows the first hit and is not asked again.
    QJsonObject settings = m_context.store().getSettings();
    // Changes only the local copy of the settings; the store keeps its own.
    if (m_dismissedAddress == address)
        settings.remove(SettingsCatalogue::kAddressCandidates);
    // Stays false both when nothing was found and when the lookup threw, so both are retried in
    // the same way.
    bool found = false;
    try {
        const std::optional<AddressSearch::Result> result =
            co_await AddressSearch::find(this, settings, *m_geocodingNetwork, address);
        if (result && self) {
            const GeoCoordinate at{result->place.latitude, result->place.longitude};
            self->m_incidentLocation = at;
            self->m_locatedAddress = address;
            self->updateMarker();
            self->m_mapController->move(at, kFoundZoom);
            found = true;
            // Remembered per address: another address gets its choice offered again.
            if (result->dismissed)
                self->m_dismissedAddress = address;
            // The choice is kept, so that it is not offered again and the other windows show it.
            if (result->chosen)
                self->storePosition(at);
        }
    } catch (...) {
        debugLine(S("[Workspace-Geocoding] Fehler beim Auflösen der Adresse: ") + currentExceptionText());
    }
    if (!self)
        co_return;
    // Must be cleared before the rebuild below, which starts no lookup while it is set.
    self->m_isGeocoding = false;
    if (!found) {
        // Noted before the rebuild, which would otherwise look up the same address again at once.
        self->m_failedAddress = address;
        self->startGeocodingRetry();
    }
    // Catches up with changes made during the wait. If address A was looked up and the incident
    // now has address B, the rebuild drops the place found for A and starts a lookup for B.
    self->rebuild();
}

// Serves the dropped marker, the click on the map and the hit chosen in a lookup. The marker is
// set at once, without waiting for the store to confirm. If the incident is gone, nothing is
// changed or sent.
void OperationWorkspaceView::storePosition(const GeoCoordinate& at) {
    const std::optional<Incident> incident = resolveIncident();
    if (!incident)
        return;
    m_incidentLocation = at;
    m_locationStored = true;
    // Protects the point while the incident in the store still has no position. Without it, the
    // next rebuild would take the stored mark for a position taken away and remove the marker.
    m_pendingPosition = at;
    m_locatedAddress = incident->address;
    updateMarker();
    Incident::Changes moved;
    moved.position = std::make_pair(at.latitude, at.longitude);
    sendThroughStore(m_context.store().saveIncident(incident->copyWith(moved)));
}

// Keeps at most one retry running: a new failure cancels the old timer and waits the full time
// again.
void OperationWorkspaceView::startGeocodingRetry() {
    Clock& clock = m_context.clock();
    if (m_geocodingRetry)
        clock.cancelTimer(m_geocodingRetry);
    m_geocodingRetry = clock.startTimer(kGeocodingRetry, [this] {
        // Zero means that no timer is running; the destructor and the next start rely on this and
        // must not cancel a timer that has fired.
        m_geocodingRetry = 0;
        // Forgetting the failure is what lets the rebuild look up the same address again.
        m_failedAddress.reset();
        rebuild();
    });
}

// Sends to the master window without waiting for the answer. A failed delivery is only written to
// the debug log, so nothing here may depend on its success.
void OperationWorkspaceView::sendDetached(const QString& method, QJsonValue argument) {
    startDetached(m_context.port().invoke(WindowFacility::kMasterId, method, std::move(argument)),
                  [method](const QString& error) {
                      debugLine(S("[Workspace] Nachricht \"%1\" nicht zugestellt: %2").arg(method, error));
                  });
}

// Common way for changes started by the operator: runs them without blocking the screen and logs a
// failure. The panels are not updated here; they follow when the store reports its change and
// rebuild() runs.
void OperationWorkspaceView::sendThroughStore(QCoro::Task<> operation) {
    startDetached(std::move(operation), [](const QString& error) {
        debugLine(S("[Workspace] Änderung nicht übermittelt: ") + error);
    });
}

void OperationWorkspaceView::submitLog() {
    const QString text = m_timeline->input()->text().trimmed();
    // Blank input is neither sent nor cleared.
    if (text.isEmpty())
        return;
    // A sub-window files the line under its own incident; a page under the active one.
    sendThroughStore(m_context.store().addManualLogEntry(text, m_incidentId));
    m_timeline->input()->clear();
    scrollToBottom();
}

void OperationWorkspaceView::showFmsStatusDialog(const QString& unitId) {
    startDetached(runFmsStatusDialog(unitId));
}

// The id is a copy, since the signal's reference need not last until the dialog is answered. A
// unit no longer in the store opens no dialog.
QCoro::Task<> OperationWorkspaceView::runFmsStatusDialog(QString unitId) {
    const std::optional<Unit> unit = m_context.store().findUnit(unitId);
    if (!unit)
        co_return;
    QPointer<OperationWorkspaceView> self(this);
    auto* dialog = new FmsStatusDialog(this, unit->callsign);
    std::optional<FmsStatus> chosen;
    // The choice is copied while the dialog reports its end, so the code after the wait does not
    // touch the dialog. `chosen` lives in the coroutine and stays empty if the dialog was
    // dismissed.
    connect(dialog, &OverlayDialog::finished, dialog, [dialog, &chosen](int) { chosen = dialog->chosen(); });
    co_await dialog->exec();
    if (!self || !chosen)
        co_return;
    self->sendThroughStore(self->m_context.store().updateUnitFmsStatus(unitId, *chosen));
}

void OperationWorkspaceView::releaseUnit(const QString& unitId) {
    // Released at once, without a question: the snack bar offers the way back.
    sendThroughStore(runRelease(unitId));
}

QCoro::Task<> OperationWorkspaceView::runRelease(QString unitId) {
    // Taken before the release, because undoRelease() needs the status and incident the unit had
    // until then.
    const std::optional<Unit> before = m_context.store().findUnit(unitId);
    if (!before || !before->assignedIncidentId)
        co_return;
    QPointer<OperationWorkspaceView> self(this);
    co_await m_context.store().unassignUnit(unitId);
    if (!self)
        co_return;
    const Unit was = *before;
    // Reached only if the release did not throw; a failure ends in the log of sendThroughStore()
    // and offers no undo. The action may be clicked much later, hence the guarded pointer and the
    // copy of the unit.
    SnackBar::showWithAction(self, S(kReleased).arg(was.callsign), S(kUndo), [self, was] {
        if (self)
            self->sendThroughStore(self->undoRelease(was));
    });
}

// Works from the store's present state, as the unit or the incident may have changed while the
// snack bar was shown. `was` only says where the unit should return to.
QCoro::Task<> OperationWorkspaceView::undoRelease(Unit was) {
    IncidentProvider& store = m_context.store();
    const std::optional<Unit> now = store.findUnit(was.id);
    const std::optional<Incident> incident = resolveIncident();
    // Only back where it was: not into a closed incident, not away from a new one.
    const bool free = now && (!now->assignedIncidentId || now->assignedIncidentId->isEmpty());
    // On a page the active incident may be a different one by now; the comparison of ids refuses
    // the undo then too.
    if (!free || !incident || incident->id != was.assignedIncidentId ||
        incident->status == IncidentStatus::Closed) {
        SnackBar::show(this, S(kUndoRefused).arg(was.callsign), Palette::errorRed);
        co_return;
    }
    QPointer<OperationWorkspaceView> self(this);
    // Copied before the wait. It is empty on a page, so the entry then goes to the active
    // incident.
    const std::optional<QString> logTarget = m_incidentId;
    // Applied to the unit as it is now, so only these three fields go back and other changes made
    // since survive. The status time is the moment of the undo, not the old one.
    Unit::Changes back;
    back.currentStatus = was.currentStatus;
    back.assignedIncidentId = was.assignedIncidentId;
    back.statusTime = m_context.clock().now();
    co_await store.saveUnit(now->copyWith(back));
    if (!self)
        co_return;
    co_await store.addManualLogEntry(S(kUndoneLine).arg(was.callsign), logTarget);
}

void OperationWorkspaceView::showRequestUnitDialog() {
    startDetached(runRequestUnitDialog());
}

QCoro::Task<> OperationWorkspaceView::runRequestUnitDialog() {
    QPointer<OperationWorkspaceView> self(this);
    // The list of free units is fixed when the dialog opens. The log text is built from that same
    // list, so it fits what the operator saw even if the store has changed since.
    auto* dialog = new RequestUnitsDialog(this, WorkspaceRules::availableUnits(m_context.store().units()));
    QStringList selection;
    QString logText;
    // `selection` is filled only on acceptance. A dismissed dialog and an accepted one with
    // nothing picked therefore both end at the check for an empty selection.
    connect(dialog, &OverlayDialog::finished, dialog, [dialog, &selection, &logText](int result) {
        if (result != OverlayDialog::Accepted)
            return;
        selection = dialog->selection();
        logText = WorkspaceRules::followUpLogText(dialog->available(), selection);
    });
    co_await dialog->exec();
    if (!self || selection.isEmpty())
        co_return;
    IncidentProvider& store = self->m_context.store();
    // Both steps below use this copy, so the units and the log line go to the same target.
    const std::optional<QString> incidentId = self->m_incidentId;
    // The log line follows the binding, so the master files it after the units are in.
    co_await store.assignAdditionalUnits(selection, incidentId);
    // The store goes with the window, which may have closed during the alarm.
    if (!self)
        co_return;
    co_await self->m_context.store().addManualLogEntry(logText, incidentId);
}

void OperationWorkspaceView::showCloseIncidentDialog() {
    startDetached(runCloseIncidentDialog());
}

QCoro::Task<> OperationWorkspaceView::runCloseIncidentDialog() {
    QPointer<OperationWorkspaceView> self(this);
    ConfirmDialog::Options options;
    options.title = S(kCloseTitle);
    options.message = S(kCloseText);
    options.cancelText = S("ABBRECHEN");
    options.confirmText = S("EINSATZ BEENDEN");
    options.confirmColor = Palette::confirmGreen;
    const bool confirmed = co_await ConfirmDialog::ask(this, options);
    if (!self || !confirmed)
        co_return;

    // Stays false if the incident is gone, the store declines or the call throws. In each case the
    // view remains and shows the refusal.
    bool closed = false;
    try {
        // A window of its own goes with its incident (the master closes it); a page pops itself.
        if (const std::optional<Incident> incident = self->resolveIncident())
            closed = co_await self->m_context.store().closeIncident(incident->id, self->m_isSubWindow);
    } catch (...) {
        debugLine(S("[Workspace] Einsatz konnte nicht beendet werden: ") + currentExceptionText());
    }
    if (!self)
        co_return;
    if (closed) {
        // Only a page takes itself off its stack, and only if it stands in one.
        if (!self->m_isSubWindow)
            if (PageStack* stack = PageStack::of(self))
                stack->popPage(self);
        co_return;
    }
    SnackBar::show(self, self->closeRefusedText(), Palette::errorRed, kRefusedMessageMs);
}

// Looks up the holding units at the time of the message. With units A and B in status 3 and 4 it
// adds " Noch gebunden: A (Status 3 – …), B (Status 4 – …)." with the status labels in place of
// the dots. If none is found, the general sentence stands alone.
QString OperationWorkspaceView::closeRefusedText() const {
    QStringList holding;
    if (const std::optional<Incident> incident = resolveIncident())
        for (const Unit& u : UnitStatusRules::holdingIncident(
                 WorkspaceRules::boundUnits(m_context.store().units(), incident->id), incident->id))
            holding << S(kBoundUnit)
                           .arg(u.callsign)
                           .arg(statusNumber(u.currentStatus))
                           .arg(label(u.currentStatus));
    QString text = S(kCloseRefused);
    if (!holding.isEmpty())
        text += S(kStillBound).arg(holding.join(QStringLiteral(", ")));
    return text;
}

// Does nothing on a page, since m_incidentId is set only for a sub-window.
void OperationWorkspaceView::triggerWindowFocus() {
    if (!m_incidentId)
        return;
    sendDetached(WindowMethod::kSetFocusedIncident, jsonObject(WindowKey::kIncidentId, *m_incidentId));
    debugLine(S("[Workspace] Fokus-Signal gesendet für Einsatz-ID: ") + *m_incidentId);
}

void OperationWorkspaceView::scrollToBottom() {
    m_timeline->scrollToBottom();
}

void OperationWorkspaceView::dragSplitter(double dx) {
    // dragged() returns new weights from the current ones, so each call adds its step to those
    // before. Both factors are then set, because the layout divides the width by their proportion.
    m_weights = m_weights.dragged(dx);
    m_body->setStretchFactor(m_timeline, m_weights.timelineStretch());
    m_body->setStretchFactor(m_map, m_weights.mapStretch());
}

void OperationWorkspaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window is shown again after being hidden; the state is to be fetched only the first time.
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    if (!m_isSubWindow)
        return;
    QPointer<OperationWorkspaceView> self(this);
    // Waits until the show event has been handled. The view may be destroyed before the timer
    // fires, hence the guard.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Until the state arrives and holds the incident, rebuild() finds none and the waiting
        // page stays. The focus signal below does not wait for it.
        startDetached(self->m_context.store().rehydrateState(), [](const QString& error) {
            debugLine(S("[Workspace] Zustand konnte nicht geladen werden: ") + error);
        });
        self->triggerWindowFocus();
    });
}

bool OperationWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application and sees the events of all its widgets, so each case
    // first checks that the receiver belongs to this view or is its window.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press climbs from the widget under the pointer to its parents;
        // only the first, innermost receiver counts.
        if (widget && (widget == this || isAncestorOf(widget))) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // A press on a label in a panel reaches the label first, which has no child at that
            // point: one signal. If the label ignores it, the panel gets the same press, but
            // childAt() finds the label there and no second signal is sent.
            if (!widget->childAt(press->position().toPoint()))
                triggerWindowFocus();
        }
    } else if (event->type() == QEvent::WindowActivate && watched == window()) {
        triggerWindowFocus();
    }
    // The base class returns false, so the event still reaches its receiver; this filter only
    // watches.
    return QWidget::eventFilter(watched, event);
}

} // namespace talvorn
