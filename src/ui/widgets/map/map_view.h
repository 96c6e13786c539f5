// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/geo/map_viewport.h"
#include "core/geo/tile_layer_options.h"
#include "ui/widgets/map/map_marker.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFlags>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

#include <QNetworkAccessManager>
class QVariantAnimation;

namespace talvorn {

class MapCamera;
class TileLayer;

// A slippy map: Web-Mercator raster tile layers drawn bottom to top, markers
// centred on their points, and the usual hand controls (drag and fling, wheel
// zoom around the pointer, double-click or double-tap zoom, pinch and rotation
// where the platform delivers them, arrow and +/- keys). Where it looks is the
// camera's; moving the camera moves the map.
class MapView : public QWidget {
    Q_OBJECT
public:
    enum Interaction {
        Drag = 0x01,
        Fling = 0x02,
        WheelZoom = 0x04,
        DoubleClickZoom = 0x08,
        PinchZoom = 0x10,
        Rotate = 0x20,
        KeyboardControl = 0x40,
        AllInteractions = 0x7F,
    };
    Q_DECLARE_FLAGS(Interactions, Interaction)

    // Own camera (51.16, 10.45, zoom 14) and an own network manager with the tile disk cache.
    explicit MapView(QWidget* parent = nullptr);
    // `camera` and `network` stay the caller's; either may be null for an own one.
    MapView(MapCamera* camera, QNetworkAccessManager* network, QWidget* parent = nullptr);
    ~MapView() override;

    MapCamera* camera() const { return m_camera; }
    void setCamera(MapCamera* camera);
    QNetworkAccessManager* networkAccessManager() const { return m_network; }

    // Layers are drawn in the order they were added; the view owns them.
    TileLayer* addTileLayer(const TileLayerOptions& options);
    // A layer drawn below the layer now at `index` (0: the bottom one).
    TileLayer* insertTileLayer(qsizetype index, const TileLayerOptions& options);
    // The program's street map as a new layer; a "map_tile_url" in the settings replaces the default tiles.
    TileLayer* addStreetLayer(const QJsonObject& settings = {});
    void removeTileLayer(TileLayer* layer);
    QList<TileLayer*> tileLayers() const { return m_layers; }

    void setMarkers(const QList<MapMarker>& markers);
    const QList<MapMarker>& markers() const { return m_markers; }
    void clearMarkers() { setMarkers({}); }

    // Credit line in the lower right corner; empty: the attributions of the visible layers.
    void setAttribution(const QString& text);
    QString attribution() const;
    // The captions of the layers drawn at the current zoom, bottom layer first.
    QStringList captions() const;
    // Shown over the map while its base layer cannot reach its tile server;
    // empty otherwise.
    QString offlineHint() const;
    // Where the hint is drawn (at the top, over the markers); empty without one.
    QRectF offlineHintRect() const;

    // Shown where no tile is (yet) held.
    void setPlaceholderColor(const QColor& color);
    QColor placeholderColor() const { return m_placeholder; }

    void setInteractions(Interactions interactions) { m_interactions = interactions; }
    Interactions interactions() const { return m_interactions; }

    // New tiles fade in over this time (100 ms).
    void setFadeDuration(int milliseconds) { m_fadeMs = std::max(0, milliseconds); }
    int fadeDuration() const { return m_fadeMs; }

    // Times the hand's motion (its speed on release, the glide, double taps) in
    // milliseconds; a steady clock unless set.
    void setMotionClock(std::function<qint64()> milliseconds);
    // The map glides on after a quick release.
    bool isGliding() const { return m_flingTimer.isActive(); }

    // The frame currently shown.
    MapViewport viewport() const;

    QSize sizeHint() const override { return {480, 360}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

Q_SIGNALS:
    // A click or tap that did not move the map.
    void tapped(const talvorn::GeoCoordinate& coordinate);
    // A draggable marker was dropped at a new point (once per drag, at the drop).
    void markerMoved(int index, const talvorn::GeoCoordinate& coordinate);
    // A tile server of one of the layers answered, or failed to.
    void tileAnswered(bool ok);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCameraChanged();
    void stopMotion();
    void panBy(const QPointF& delta);
    void zoomAround(const QPointF& anchor, double zoom);
    void animateZoom(const QPointF& anchor, double targetZoom);
    void startFling();
    void flingStep();
    void beginDrag(const QPointF& pos);
    void dragTo(const QPointF& pos);
    void endDrag(const QPointF& pos);
    bool handleTouch(QEvent* event);
    bool handleNativeGesture(QEvent* event);
    QRectF compassRect() const;

    void paintLayer(QPainter& painter, TileLayer* layer, const MapViewport& frame, bool& fading);
    void paintTurnedLayers(QPainter& painter, const MapViewport& frame, bool& fading);
    void layersChanged();
    void paintMarkers(QPainter& painter, const MapViewport& frame);
    void paintAttribution(QPainter& painter);
    void paintCaptions(QPainter& painter);
    void paintOfflineHint(QPainter& painter);
    QFont offlineHintFont() const;
    void paintCompass(QPainter& painter);
    QPixmap markerPixmap(const MapMarker& marker) const;

    MapCamera* m_camera = nullptr;
    MapCamera* m_ownCamera = nullptr;
    QPointer<QNetworkAccessManager> m_network;
    QList<TileLayer*> m_layers;
    QList<MapMarker> m_markers;
    QList<QPixmap> m_markerPixmaps;
    QString m_attribution;
    QColor m_placeholder{0xE8, 0xE6, 0xE1};
    Interactions m_interactions = AllInteractions;
    int m_fadeMs = 100;
    QTimer m_fadeTimer;

    // Turned, the layers are drawn upright into one image, which is turned as
    // one into the frame's image. Each is kept while what it shows stays: the
    // upright one while the layers, the place and the zoom stay; the turned one
    // while the angle and the size stay too.
    struct Upright {
        QImage image;
        QImage spare; // the next image while a drag moves this one

        GeoCoordinate center;
        double zoom = 0.0;
        quint64 generation = 0;
        bool valid = false;
    };
    struct Turned {
        QImage image;
        double rotation = 0.0;
        QPointF shift;            // of the frame's centre in the upright image
        quint64 uprightDrawn = 0; // which drawing of the upright image it shows
    };
    Upright m_upright;
    Turned m_turned;
    quint64 m_uprightDrawn = 0;
    quint64 m_layerGeneration = 0; // counts changes of what the layers show

    // Our own camera moves, told apart from a screen moving the camera.
    bool m_moving = false;

    bool m_dragging = false;
    // The draggable marker under the press, while it is being moved.
    int m_draggedMarker = -1;
    QPointF m_markerGrabOffset;
    int markerAt(const QPointF& pos) const;
    bool m_dragMoved = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    QElapsedTimer m_steadyClock;
    std::function<qint64()> m_motionClock;
    QList<std::pair<qint64, QPointF>> m_samples;

    QTimer m_flingTimer;
    QPointF m_flingVelocity; // pixels per second
    qint64 m_flingLastMs = 0;

    QVariantAnimation* m_zoomAnimation;
    QPointF m_zoomAnchor;
    double m_zoomFrom = 0.0;
    double m_zoomTarget = 0.0;

    // Two-finger touch: the previous centroid, distance and angle.
    bool m_pinching = false;
    QPointF m_pinchCenter;
    double m_pinchDistance = 0.0;
    double m_pinchAngle = 0.0;
    qint64 m_lastTapMs = -1;
    QPointF m_lastTapPos;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MapView::Interactions)

} // namespace talvorn
