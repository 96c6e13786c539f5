// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/tactic_monitor_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/log/debug_line.h"
#include "core/outputs/weather/radar_client.h"
#include "core/outputs/weather/weather_client.h"
#include "core/outputs/weather/weather_service_addresses.h"
#include "core/outputs/weather/wms_radar_client.h"
#include "core/outputs/web/geocoding_client.h"
#include "core/outputs/web/web_identity.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "ui/tactic_monitor/deployed_units_bar.h"
#include "ui/tactic_monitor/tactic_map.h"
#include "ui/tactic_monitor/tactic_timeline_panel.h"
#include "ui/tactic_monitor/weather_panel.h"
#include "ui/theme/palette.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/workspace/workspace_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows one incident from the store on a dark wall display and keeps radar, weather and the
// incident's place on the map up to date. A store change runs rebuild, which applies the settings,
// picks the incident and passes its data to the panels. Separately, start waits for the settings,
// then launches the first fetches and a repeating timer. Radar, weather and address lookups run as
// detached coroutines; each carries a generation number, and an answer whose number is no longer
// the newest is not shown. After a wait they reach the window through a QPointer, since it may be
// gone by then.
const QString kWaiting = QStringLiteral("Warten auf Einsatzfokus...");
const QString kClosed = QStringLiteral("Einsatz beendet");
const QString kTemperaturePlaceholder = QStringLiteral("--°C");
const QString kConditionPlaceholder = QStringLiteral("Lade Daten...");
// No reading yet and none to be had: nothing is loading any more.
const QString kConditionNone = QStringLiteral("–");
const QString kWindPlaceholder = QStringLiteral("-- km/h");
const QString kWeatherFailed = QStringLiteral("[Weather-API] Fehler beim Abrufen der Wetterdaten: ");
const QString kRadarUpdated = QStringLiteral("[Radar-Monitor] Kachel-Template aktualisiert: ");
const QString kRadarFailed = QStringLiteral("[Radar-Monitor] Fehler beim Abruf der Radar-Daten: ");
const QString kLocateFailed = QStringLiteral("[Tactic-Geocoding] Fehler beim Auflösen der Adresse: ");

// A dark display whatever the window's theme: it is meant for a wall or a projector.
QString darkStyleSheet() {
    using namespace Palette;
    // The first arg call fills %1 to %8 in one pass, with %6 used twice; the second call then
    // fills the lowest marker left, %9. A new colour needs its marker and its argument in matching
    // order.
    return QStringLiteral(R"(
#tacticMonitor { background: %1; }
#tacticMonitor QLabel { color: %2; }
#deployedUnits, #tacticTimeline, #weatherPanel { background: %3; border-radius: 8px; }
#weatherTile { background: %4; border-radius: 8px; }
QFrame#divider { background: %5; border: none; }
QLabel#panelHeading { color: white; font-size: 15px; font-weight: bold; }
QLabel#mutedText { color: %6; font-size: 14px; }
QLabel#waitingText { color: %7; font-size: 34px; }
QLabel#weatherIcon { color: %8; }
QLabel#weatherValue { color: white; font-size: 24px; font-weight: bold; }
QLabel#creditText { color: %6; font-size: 11px; }
QLabel#closedBanner { background: %9; color: white; font-size: 22px; font-weight: bold;
    border-radius: 8px; padding: 8px; }
QLabel#weatherNotice { color: #FFB74D; font-size: 14px; font-weight: bold; }
QListView#tacticLog { background: transparent; }
)")
        .arg(monitorPage.name(), tacticText.name(), tacticPanel.name(), tacticTile.name(),
             tacticDivider.name(), monitorMuted.name(), tacticFaint.name(), tacticWeatherIcon.name())
        .arg(QStringLiteral("#B71C1C"));
}

GeoCoordinate homeFrom(const QJsonObject& settings) {
    const SettingsCatalogue::GeoPoint home = SettingsCatalogue::tacticMonitorHome(settings);
    return {home.latitude, home.longitude};
}
} // namespace

TacticMonitorView::TacticMonitorView(WindowContext& context, QWidget* parent, Clock* clock)
    : QWidget(parent), m_context(context), m_network(new QNetworkAccessManager(this)),
      m_temperatureText(kTemperaturePlaceholder), m_conditionText(kConditionPlaceholder),
      m_windText(kWindPlaceholder) {
    // The clock and the home location must be set before buildContent, which hands them to the
    // units bar and the map.
    m_clock = clock ? clock : &context.clock();
    m_homeLocation = homeFrom(m_context.store().getSettings());

    setObjectName(QStringLiteral("tacticMonitor"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(darkStyleSheet());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_titleBar = new ScreenTitleBar(WindowConfig::getTitleForType(WindowType::kTacticMonitor), this);
    m_titleBar->setColors(Palette::monitorTitleBar, Qt::white);
    root->addWidget(m_titleBar);

    m_pages = new QStackedWidget(this);
    m_waitingText = new QLabel(kWaiting, m_pages);
    m_waitingText->setObjectName(QStringLiteral("waitingText"));
    m_waitingText->setAlignment(Qt::AlignCenter);
    // The order of these two calls fixes the page numbers: rebuild and isWaiting rely on 0 being
    // the waiting text and 1 the content.
    m_pages->addWidget(m_waitingText);
    m_pages->addWidget(buildContent());
    root->addWidget(m_pages, 1);

    connect(&m_context.store(), &IncidentProvider::changed, this, &TacticMonitorView::rebuild);
    // Shows what the store already holds. As m_started is still false, applySettings sends no
    // weather or radar request here; start does that later.
    rebuild();

    QPointer<TacticMonitorView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            startDetached(self->start());
    });
}

TacticMonitorView::~TacticMonitorView() {
    // Zero stands for no pending timer, as before start has finished or while the timer's callback
    // runs.
    if (m_refreshTimer)
        m_clock->cancelTimer(m_refreshTimer);
}

QWidget* TacticMonitorView::buildContent() {
    auto* content = new QWidget(m_pages);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    // The focus stays on an incident that was closed; the wall says so.
    m_closedBanner = new QLabel(kClosed, content);
    m_closedBanner->setObjectName(QStringLiteral("closedBanner"));
    m_closedBanner->setAlignment(Qt::AlignCenter);
    m_closedBanner->hide();
    column->addWidget(m_closedBanner);

    m_units = new DeployedUnitsBar(*m_clock, content);
    column->addWidget(m_units);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(12);
    m_timeline = new TacticTimelinePanel(content);
    m_map = new TacticMap(m_homeLocation, content);
    connect(m_map->mapView(), &MapView::tileAnswered, this,
            [this](bool ok) { m_context.reportHealthSign(QStringLiteral("map"), ok); });
    m_weather = new WeatherPanel(content);
    m_weather->setValues(m_temperatureText, m_conditionText, m_windText);
    panels->addWidget(m_timeline, 4);
    panels->addWidget(m_map, 4);
    panels->addWidget(m_weather, 2);
    column->addLayout(panels, 1);
    return content;
}

std::optional<Incident> TacticMonitorView::focusedIncident(const IncidentProvider& store) {
    std::optional<QString> id = store.focusedIncidentId();
    // The active incident steps in only when no focus is set. A focused id that the store does not
    // hold gives no incident, not the active one.
    if (!id && store.activeIncident())
        id = store.activeIncident()->id;
    if (!id)
        return std::nullopt;
    for (const Incident& incident : store.incidents())
        if (incident.id == *id)
            return incident;
    return std::nullopt;
}

bool TacticMonitorView::isWaiting() const {
    return m_pages->currentIndex() == 0;
}

QCoro::Task<> TacticMonitorView::start() {
    QPointer<TacticMonitorView> self(this);
    // A window opened by the overview starts without settings and without the
    // focus: ask the master for its state before the station's weather is asked for.
    if (m_context.isSubWindow() && m_context.store().getSettings().isEmpty())
        co_await m_context.store().rehydrateState();
    if (!self)
        co_return;
    // The pulled state's notification comes later: take its station now.
    self->applySettings(self->m_context.store().getSettings());
    // Set after applySettings, so that the call above does not fetch what refresh is about to
    // fetch anyway. From here on a changed station or service address triggers its own request.
    self->m_started = true;
    self->refresh();
    self->armRefreshTimer();
}

void TacticMonitorView::armRefreshTimer() {
    QPointer<TacticMonitorView> self(this);
    m_refreshTimer = m_clock->startTimer(kRefreshInterval, [self] {
        if (!self)
            return;
        // This timer has fired, so its id is dropped before a new one is armed; the destructor
        // would otherwise cancel a stale id. The next 300 seconds count from here and do not wait
        // for the answers.
        self->m_refreshTimer = 0;
        self->refresh();
        self->armRefreshTimer();
    });
}

void TacticMonitorView::refresh() {
    fetchRadarDetached();
    fetchWeatherDetached();
    // A lookup that failed (no answer, service error) gets its next chance here.
    if (m_locateFailed && !m_locatingAddress.isEmpty())
        locate(m_locatingAddress, m_locatingKept);
}

void TacticMonitorView::rebuild() {
    const IncidentProvider& store = m_context.store();
    applySettings(store.getSettings());
    const std::optional<Incident> incident = focusedIncident(store);
    if (!incident) {
        // The panels, the map and m_lastFocusedIncidentId stay as they are behind the waiting
        // page. If the same incident returns with the same address and position, follow starts no
        // new lookup.
        m_pages->setCurrentIndex(0);
        return;
    }
    m_pages->setCurrentIndex(1);
    m_closedBanner->setVisible(incident->status == IncidentStatus::Closed);
    m_units->setUnits(WorkspaceRules::boundUnits(store.units(), incident->id),
                      SettingsCatalogue::expectedTimes(store.getSettings()));
    m_timeline->setIncident(*incident);
    follow(*incident);
}

void TacticMonitorView::applySettings(const QJsonObject& settings) {
    m_map->setSettings(settings);
    const GeoCoordinate home = homeFrom(settings);
    if (home != m_homeLocation) {
        m_homeLocation = home;
        m_map->setHome(home);
        // The camera follows a moved station only while it rests there; a map centred on an
        // incident stays put.
        if (m_cameraOnStation)
            m_map->moveCamera(home);
    }
    if (!m_started)
        return;
    // Compared with what was last asked for, not with what was answered: after a failed request
    // further rebuilds do not repeat it, and the next try comes with the refresh timer.
    if (m_homeLocation != m_weatherPlace || WeatherServiceAddresses::weather(settings) != m_weatherBase)
        fetchWeatherDetached();
    // radarRequestOf fills in just the fields of the chosen source, so a changed address of the
    // other source causes no request.
    if (radarRequestOf(settings) != m_radarRequest)
        fetchRadarDetached();
}

void TacticMonitorView::follow(const Incident& incident) {
    const std::optional<GeoCoordinate> kept =
        incident.hasPosition() ? std::optional<GeoCoordinate>({*incident.latitude, *incident.longitude})
                               : std::nullopt;
    // Rebuilds come with store changes of many kinds. Only another incident, address or kept
    // position starts a lookup, so a new log entry does not move the camera.
    if (incident.id != m_lastFocusedIncidentId) {
        m_lastFocusedIncidentId = incident.id;
        locate(incident.address, kept);
    } else if (incident.address != m_locatingAddress || kept != m_locatingKept) {
        // The address was corrected, or the point moved on the map: the fire goes to the new place.
        locate(incident.address, kept);
    }
}

void TacticMonitorView::locate(const QString& address, std::optional<GeoCoordinate> kept) {
    // Counting up here, not in the coroutine, outdates a running lookup at once. If lookup 1
    // answers after lookup 2 was requested, 1 no longer equals 2 and its result is dropped.
    const int generation = ++m_locateGeneration;
    // On a retry from refresh, address refers to this very member and the assignment changes
    // nothing. The lambda below captures a copy, so later changes to the member do not reach it.
    m_locatingAddress = address;
    m_locatingKept = kept;
    m_locateFailed = false;
    // The old fire marker goes right away, so it cannot stand for the new incident during the
    // search. The camera stays until the result is in.
    m_map->setIncidentLocation(std::nullopt);
    const QUrl base = GeocodingClient::baseUrlFromSettings(m_context.store().getSettings());
    QPointer<TacticMonitorView> self(this);
    // After the frame, as the map moves only once it stands.
    QTimer::singleShot(0, this, [self, generation, address, kept, base] {
        if (self)
            startDetached(self->locateIncident(generation, address, kept, base));
    });
}

// The parameters are taken by value because the coroutine outlives its caller's variables once it
// suspends.
QCoro::Task<> TacticMonitorView::locateIncident(int generation, QString address,
                                                std::optional<GeoCoordinate> kept, QUrl geocodingBase) {
    QPointer<TacticMonitorView> self(this);
    // The guard counts on every way out, including an outdated answer, so fetchesEnded can catch
    // up with fetchesStarted.
    const auto ended = qScopeGuard([self] {
        if (self)
            ++self->m_fetchesEnded;
    });
    // A kept position is the result as it stands and needs no search. A blank address is not
    // searched either and leaves found empty, which sends the camera to the station.
    std::optional<GeoCoordinate> found = kept;
    bool failed = false;
    GeocodingOptions options;
    options.contact = SettingsCatalogue::serviceContact(m_context.store().getSettings());
    if (!kept && !address.trimmed().isEmpty()) {
        // The program's one address search: its answers and its pace are shared with the workspaces.
        GeocodingClient client(*m_network, geocodingBase);
        try {
            const GeocodingResponse response = co_await client.search(address, options);
            if (response.isOk() && response.place) {
                GeoCoordinate place;
                place.latitude = response.place->latitude;
                place.longitude = response.place->longitude;
                found = place;
            }
            // An answer that is fine but holds no place is a result, not a failure; only a failure
            // is retried by refresh.
            failed = !response.isOk();
        } catch (...) {
            debugLine(kLocateFailed + currentExceptionText());
            failed = true;
        }
    }
    // Checked before anything is written: the window may have closed during the search, or a newer
    // lookup may have taken over.
    if (!self || self->m_locateGeneration != generation)
        co_return;
    self->m_locateFailed = failed;
    // Remembered for applySettings, which moves the camera along with the station when no incident
    // place was found.
    self->m_cameraOnStation = !found;
    self->m_map->setIncidentLocation(found);
    self->m_map->moveCamera(found ? *found : self->m_homeLocation);
    Q_EMIT self->incidentPositioned();
}

TacticMonitorView::RadarRequest TacticMonitorView::radarRequestOf(const QJsonObject& settings) {
    RadarRequest request;
    if (SettingsCatalogue::radarFromDwd(settings)) {
        request.dwd = true;
        request.indexBase = WeatherServiceAddresses::radarWms(settings);
        request.layer = WeatherServiceAddresses::radarWmsLayer(settings);
    } else {
        request.indexBase = WeatherServiceAddresses::radarIndex(settings);
        request.tileBase = WeatherServiceAddresses::radarTiles(settings);
    }
    return request;
}

void TacticMonitorView::fetchRadarDetached() {
    // The request is noted before it is sent, so that applySettings can tell a changed source from
    // one already asked for.
    m_radarRequest = radarRequestOf(m_context.store().getSettings());
    startDetached(fetchRadarTiles(++m_radarGeneration, m_radarRequest));
}

void TacticMonitorView::fetchWeatherDetached() {
    m_weatherBase = WeatherServiceAddresses::weather(m_context.store().getSettings());
    // Place and address are kept together, as a change in either makes the shown weather outdated.
    m_weatherPlace = m_homeLocation;
    startDetached(fetchLiveWeatherData(++m_weatherGeneration, m_weatherBase, m_weatherPlace));
}

QCoro::Task<> TacticMonitorView::fetchRadarTiles(int generation, RadarRequest radar) {
    QPointer<TacticMonitorView> self(this);
    const auto ended = qScopeGuard([self] {
        if (self)
            ++self->m_fetchesEnded;
    });
    // Members are read directly before the first co_await; after it the coroutine goes through
    // self.
    const QByteArray userAgent =
        WebIdentity::userAgent(SettingsCatalogue::serviceContact(m_context.store().getSettings()));
    try {
        std::optional<RadarFrame> frame;
        if (radar.dwd) {
            WmsRadarClient client(*m_network, radar.indexBase, radar.layer);
            client.setUserAgent(userAgent);
            frame = co_await client.fetchLatestFrame();
        } else {
            RadarClient client(*m_network, radar.indexBase, radar.tileBase);
            client.setUserAgent(userAgent);
            frame = co_await client.fetchLatestFrame();
        }
        // Without a frame the radar layer keeps the tiles and the caption it had.
        if (!self || self->m_radarGeneration != generation || !frame)
            co_return;
        self->m_radarUrlTemplate = frame->urlTemplate;
        self->m_map->setRadarFrame(*frame);
        debugLine(kRadarUpdated + frame->urlTemplate);
    } catch (...) {
        // A failed fetch is logged and leaves the last radar frame on the map, whose caption still
        // tells its time.
        debugLine(kRadarFailed + currentExceptionText());
    }
}

QCoro::Task<> TacticMonitorView::fetchLiveWeatherData(int generation, QUrl base, GeoCoordinate at) {
    QPointer<TacticMonitorView> self(this);
    const auto ended = qScopeGuard([self] {
        if (self)
            ++self->m_fetchesEnded;
    });
    WeatherClient client(*m_network, base);
    client.setUserAgent(
        WebIdentity::userAgent(SettingsCatalogue::serviceContact(m_context.store().getSettings())));
    try {
        const CurrentWeather weather = co_await client.fetchCurrent(at);
        if (!self || self->m_weatherGeneration != generation)
            co_return;
        // The units are added here, so a temperatureText of "12" is shown as "12°C".
        self->m_temperatureText = weather.temperatureText + QStringLiteral("°C");
        self->m_conditionText = WeatherCodes::label(weather.weatherCode);
        self->m_windText = weather.windSpeedText + QStringLiteral(" km/h");
        self->m_weather->setValues(self->m_temperatureText, self->m_conditionText, self->m_windText);
        // The time of this reading is what the panel gets if a later request fails. Once it is
        // valid, the error path below leaves the shown values alone.
        self->m_lastWeatherReading = self->m_clock->now().time();
        self->m_weather->setUnreachable(self->m_lastWeatherReading, false);
        self->m_context.reportHealthSign(QStringLiteral("weather"), true);
    } catch (...) {
        debugLine(kWeatherFailed + currentExceptionText());
        // The last reading stays, marked with its time.
        if (self)
            self->m_context.reportHealthSign(QStringLiteral("weather"), false);
        if (self && self->m_weatherGeneration == generation) {
            // Before the first good answer the condition still says that data is loading. It turns
            // into a dash, while temperature and wind keep their placeholders.
            if (!self->m_lastWeatherReading.isValid()) {
                self->m_conditionText = kConditionNone;
                self->m_weather->setValues(self->m_temperatureText, self->m_conditionText, self->m_windText);
            }
            self->m_weather->setUnreachable(self->m_lastWeatherReading, true);
        }
    }
}

} // namespace talvorn
