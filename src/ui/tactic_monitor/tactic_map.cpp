// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/tactic_map.h"

#include "core/geo/map_camera.h"
#include "core/outputs/web/map_tile_source.h"
#include "ui/theme/palette.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/map/tile_layer.h"

#include <QVBoxLayout>

namespace talvorn {

namespace {
// Stacks a street layer, a radar layer and the markers for station and incident in one MapView,
// whose MapCamera decides the visible part. The settings decide the street layer, which sits at
// index 0, while radar frames create the other layer or refresh it. Marker changes go through
// updateMarkers, which hands the view a complete list. The user agent taken from the settings is
// kept, because a radar layer built later uses it too.
const QString kRadarCredit = QStringLiteral("© RainViewer");
const QString kDwdRadarCredit = QStringLiteral("© Deutscher Wetterdienst");
} // namespace

TacticMap::TacticMap(const GeoCoordinate& home, QWidget* parent)
    : QWidget(parent), m_camera(new MapCamera(home, kFollowZoom, this)), m_home(home) {
    m_camera->setZoomLimits(0.0, kMaxZoom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new MapView(m_camera, nullptr, this);
    m_view->setObjectName(QStringLiteral("tacticMap"));
    m_view->setAccessibleName(QStringLiteral("Lagekarte"));
    m_view->setInteractions(MapView::AllInteractions);
    m_view->setPlaceholderColor(Palette::tacticTile);
    layout->addWidget(m_view);
    // With no street layer yet the early return in setSettings cannot apply, so even empty
    // settings insert a layer.
    setSettings({});
    updateMarkers();
}

void TacticMap::setSettings(const QJsonObject& settings) {
    const QString urlTemplate = MapTileSource::urlTemplate(settings);
    const TileLayerOptions street = MapTileSource::layerOptions(settings);
    if (m_streetLayer && urlTemplate == m_streetTemplate && street.userAgent == m_userAgent)
        return;
    m_streetTemplate = urlTemplate;
    m_userAgent = street.userAgent;
    if (m_streetLayer)
        m_view->removeTileLayer(m_streetLayer);
    // The street map stays the bottom layer, under the radar.
    m_streetLayer = m_view->insertTileLayer(0, street);
}

QString TacticMap::radarCaption(const QDateTime& time) {
    if (!time.isValid())
        return {};
    // A frame of 12:35 UTC reads "Radar 14:35" where local time is two hours ahead.
    return QStringLiteral("Radar ") + time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

void TacticMap::setRadarFrame(const RadarFrame& frame) {
    const TileUrlTemplate urlTemplate(frame.urlTemplate, {});
    const QString caption = radarCaption(frame.time);
    // The credit is fixed per layer: another source gets a layer of its own.
    if (m_radarLayer && frame.source != m_radarSource) {
        m_view->removeTileLayer(m_radarLayer);
        // Cleared so that the code below builds a new layer instead of updating the removed one.
        m_radarLayer = nullptr;
    }
    m_radarSource = frame.source;
    if (m_radarLayer) {
        m_radarLayer->setUrlTemplate(urlTemplate);
        m_radarLayer->setCaption(caption);
        return;
    }
    TileLayerOptions options;
    options.urlTemplate = urlTemplate;
    options.opacity = kRadarOpacity;
    options.minZoom = kRadarMinZoom;
    // A zoom of 10.4 rounds to 10 and shows the radar, 10.6 rounds to 11 and hides it; at the
    // default zoom of 12 it is hidden.
    options.maxZoom = kRadarMaxZoom;
    options.maxNativeZoom = kRadarMaxZoom;
    options.attribution = frame.source == RadarSource::Dwd ? kDwdRadarCredit : kRadarCredit;
    options.caption = caption;
    options.userAgent = m_userAgent;
    m_radarLayer = m_view->addTileLayer(options);
}

void TacticMap::setHome(const GeoCoordinate& home) {
    if (home == m_home)
        return;
    m_home = home;
    updateMarkers();
}

void TacticMap::setIncidentLocation(const std::optional<GeoCoordinate>& location) {
    if (location == m_incident)
        return;
    m_incident = location;
    updateMarkers();
}

void TacticMap::moveCamera(const GeoCoordinate& center, double zoom) {
    m_camera->move(center, zoom);
}

void TacticMap::updateMarkers() {
    MapMarker house = MapMarker::house(m_home);
    house.label = QStringLiteral("Wache");
    QList<MapMarker> markers{house};
    // Without an incident position the list holds just the station, which takes an earlier fire
    // marker off the map.
    if (m_incident) {
        MapMarker fire = MapMarker::fire(*m_incident);
        fire.label = QStringLiteral("Einsatzort");
        markers.append(fire);
    }
    m_view->setMarkers(markers);
}

} // namespace talvorn
