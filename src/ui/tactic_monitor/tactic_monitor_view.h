// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/model/incident.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QNetworkAccessManager;
class QStackedWidget;

namespace talvorn {

class Clock;
class DeployedUnitsBar;
class IncidentProvider;
class ScreenTitleBar;
class TacticMap;
class TacticTimelinePanel;
class WeatherPanel;
class WindowContext;

// The second screen of the day, turned towards the group: the focused
// incident's deployed units and log (newest first), a map of the station's
// surroundings with the incident and the rain radar, and the weather at the
// station. It only displays; it changes nothing at the master.
class TacticMonitorView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshInterval{300};

    // `clock` (optional) drives the refresh timer instead of the window's clock.
    explicit TacticMonitorView(WindowContext& context, QWidget* parent = nullptr, Clock* clock = nullptr);
    ~TacticMonitorView() override;

    // The focused incident, else the active one; none while the store does not hold it.
    static std::optional<Incident> focusedIncident(const IncidentProvider& store);

    // Shows the store's state; the map keeps its tiles and nothing is fetched
    // unless the station or a service address changed.
    void rebuild();
    // What the refresh timer runs: radar, then weather, neither waiting for the other.
    void refresh();

    bool isWaiting() const;
    QString temperatureText() const { return m_temperatureText; }
    QString conditionText() const { return m_conditionText; }
    QString windText() const { return m_windText; }
    const GeoCoordinate& homeLocation() const { return m_homeLocation; }
    const QString& radarUrlTemplate() const { return m_radarUrlTemplate; }
    const std::optional<QString>& lastFocusedIncidentId() const { return m_lastFocusedIncidentId; }
    // Weather, radar and address lookups started and ended so far, answered or not.
    int fetchesStarted() const { return m_weatherGeneration + m_radarGeneration + m_locateGeneration; }
    int fetchesEnded() const { return m_fetchesEnded; }

    ScreenTitleBar* titleBar() const { return m_titleBar; }
    QLabel* waitingText() const { return m_waitingText; }
    DeployedUnitsBar* unitsBar() const { return m_units; }
    TacticTimelinePanel* timeline() const { return m_timeline; }
    TacticMap* map() const { return m_map; }
    WeatherPanel* weatherPanel() const { return m_weather; }
    QLabel* closedBanner() const { return m_closedBanner; }

Q_SIGNALS:
    // The camera went to the focused incident (or, not found, to the station).
    void incidentPositioned();

private:
    QWidget* buildContent();
    QCoro::Task<> start();
    void applySettings(const QJsonObject& settings);
    void follow(const Incident& incident);
    // The incident's own position when it keeps one, else a search for its address.
    void locate(const QString& address, std::optional<GeoCoordinate> kept);
    void armRefreshTimer();
    void fetchRadarDetached();
    void fetchWeatherDetached();
    // Where the radar comes from: the RainViewer index and tiles, or a WMS and its layer.
    struct RadarRequest {
        bool dwd = false;
        QUrl indexBase;
        QUrl tileBase;
        QString layer;
        bool operator==(const RadarRequest&) const = default;
    };
    static RadarRequest radarRequestOf(const QJsonObject& settings);
    QCoro::Task<> fetchRadarTiles(int generation, RadarRequest radar);
    QCoro::Task<> fetchLiveWeatherData(int generation, QUrl base, GeoCoordinate at);
    QCoro::Task<> locateIncident(int generation, QString address, std::optional<GeoCoordinate> kept,
                                 QUrl geocodingBase);

    WindowContext& m_context;
    Clock* m_clock;
    QNetworkAccessManager* m_network;

    GeoCoordinate m_homeLocation;
    QString m_radarUrlTemplate;
    std::optional<QString> m_lastFocusedIncidentId;
    QString m_temperatureText;
    QString m_conditionText;
    QString m_windText;
    QTime m_lastWeatherReading; // invalid until the first good answer

    // What the last requests asked for; a change in the settings asks again.
    bool m_started = false;
    QUrl m_weatherBase;
    GeoCoordinate m_weatherPlace;
    RadarRequest m_radarRequest;
    // Only the newest request of each kind may show its answer.
    int m_weatherGeneration = 0;
    int m_radarGeneration = 0;
    int m_locateGeneration = 0;
    int m_fetchesEnded = 0;
    QString m_locatingAddress;
    std::optional<GeoCoordinate> m_locatingKept;
    bool m_locateFailed = false;
    bool m_cameraOnStation = true;
    int m_refreshTimer = 0;

    ScreenTitleBar* m_titleBar;
    QStackedWidget* m_pages;
    QLabel* m_waitingText;
    DeployedUnitsBar* m_units = nullptr;
    TacticTimelinePanel* m_timeline = nullptr;
    TacticMap* m_map = nullptr;
    WeatherPanel* m_weather = nullptr;
    QLabel* m_closedBanner = nullptr;
};

} // namespace talvorn
