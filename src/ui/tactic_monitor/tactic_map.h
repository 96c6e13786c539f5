// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/outputs/weather/radar_client.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>

namespace talvorn {

class MapCamera;
class MapView;
class TileLayer;

// The tactic monitor's map: the street map, the rain radar above it while
// zoomed out far enough to read the rain, the station and the incident.
class TacticMap : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFollowZoom = 12.0;
    static constexpr double kMaxZoom = 18.0;
    static constexpr double kRadarOpacity = 0.6;
    // The radar is drawn while the rounded zoom lies in this range.
    static constexpr int kRadarMinZoom = 1;
    static constexpr int kRadarMaxZoom = 10;

    explicit TacticMap(const GeoCoordinate& home, QWidget* parent = nullptr);

    // The street layer follows the setting "map_tile_url"; nothing happens while it stays.
    void setSettings(const QJsonObject& settings);
    // A new frame replaces the radar layer's tiles; none leaves the layer as it is.
    void setRadarFrame(const RadarFrame& frame);
    void setHome(const GeoCoordinate& home);
    void setIncidentLocation(const std::optional<GeoCoordinate>& location);
    void moveCamera(const GeoCoordinate& center, double zoom = kFollowZoom);

    // "Radar 14:35"; empty when the frame has no time.
    static QString radarCaption(const QDateTime& time);

    MapView* mapView() const { return m_view; }
    MapCamera* camera() const { return m_camera; }
    TileLayer* streetLayer() const { return m_streetLayer; }
    // Null until the first radar frame.
    TileLayer* radarLayer() const { return m_radarLayer; }
    const GeoCoordinate& home() const { return m_home; }
    const std::optional<GeoCoordinate>& incidentLocation() const { return m_incident; }

private:
    void updateMarkers();

    MapCamera* m_camera;
    MapView* m_view;
    TileLayer* m_streetLayer = nullptr;
    QString m_streetTemplate;
    QByteArray m_userAgent;
    TileLayer* m_radarLayer = nullptr;
    RadarSource m_radarSource = RadarSource::RainViewer;
    GeoCoordinate m_home;
    std::optional<GeoCoordinate> m_incident;
};

} // namespace talvorn
