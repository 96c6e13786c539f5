// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/map/map_view.h"

#include "core/geo/map_camera.h"
#include "core/geo/web_mercator.h"
#include "core/outputs/web/map_tile_source.h"
#include "core/outputs/web/tile_disk_cache.h"
#include "ui/widgets/map/tile_layer.h"
#include "ui/widgets/material_icon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSet>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>
#include <numbers>
#include <utility>

namespace talvorn {

namespace {

// Shows tile layers and markers through a camera and turns mouse, touch, wheel, gesture and key
// input into camera moves. The camera's changed signal comes back to onCameraChanged, which
// schedules a repaint. m_moving marks the moves made here, so that a move from elsewhere ends a
// running fling or zoom animation while their own steps do not. paintEvent asks the layers for the
// tiles in view, draws them and puts markers, hints and texts on top. Layer changes raise a
// generation count, which tells the cached images of a turned map that they are out of date.
constexpr int kZoomAnimationMs = 220;
constexpr double kKeyPanPixels = 100.0;
constexpr double kMinFlingSpeed = 120.0; // pixels per second
constexpr double kMaxFlingSpeed = 5000.0;
constexpr qint64 kDoubleTapMs = 300;
// A press that stays within this many pixels counts as a tap; map drags and marker drags share the
// limit.
constexpr double kTapSlop = 6.0;

double length(const QPointF& p) {
    return std::hypot(p.x(), p.y());
}

} // namespace

MapView::MapView(QWidget* parent) : MapView(nullptr, nullptr, parent) {}

MapView::MapView(MapCamera* camera, QNetworkAccessManager* network, QWidget* parent)
    : QWidget(parent), m_network(network), m_zoomAnimation(new QVariantAnimation(this)) {
    // Must be set before a layer is added, since insertTileLayer hands this manager on to the
    // layer.
    if (!m_network)
        m_network = TileDiskCache::createNetworkAccessManager(this);
    // A null camera makes the view create its own, so m_camera can be used without a check from
    // here on.
    setCamera(camera);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget: with the
    // placeholder colour when upright, with the opaque turned image otherwise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(QStringLiteral("Karte"));

    m_steadyClock.start();
    // An empty function selects the steady clock, which therefore has to be running by now.
    setMotionClock({});
    // One shot is enough: a paint that still finds a fading tile starts the timer again, so
    // repainting ends by itself with the last fade.
    m_fadeTimer.setSingleShot(true);
    m_fadeTimer.setInterval(16);
    connect(&m_fadeTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_flingTimer.setInterval(16);
    m_flingTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_flingTimer, &QTimer::timeout, this, &MapView::flingStep);

    m_zoomAnimation->setStartValue(0.0);
    m_zoomAnimation->setEndValue(1.0);
    m_zoomAnimation->setDuration(kZoomAnimationMs);
    m_zoomAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // The value is the eased share of the way: from zoom 10 to 11, a value of 0.5 gives 10.5. Each
    // step goes through zoomAround, which keeps the anchor in place.
    connect(m_zoomAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        zoomAround(m_zoomAnchor, m_zoomFrom + (m_zoomTarget - m_zoomFrom) * value.toDouble());
    });
}

MapView::~MapView() {
    // Our own camera goes with our children, after this object is no longer a
    // MapView: its destroyed signal must not reach us then.
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
    // The layers' downloads end before the manager (maybe our child) goes.
    qDeleteAll(m_layers);
    m_layers.clear();
}

// A camera passed in stays the caller's. If it is null, or destroyed later, the view falls back to
// a camera of its own, created at first need and kept for reuse.
void MapView::setCamera(MapCamera* camera) {
    if (camera && camera == m_camera)
        return;
    // Drops both connections made below, so the old camera can neither repaint this view nor
    // trigger the fallback when it is destroyed.
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
    if (!camera) {
        if (!m_ownCamera)
            m_ownCamera = new MapCamera(this);
        camera = m_ownCamera;
    }
    m_camera = camera;
    connect(m_camera, &MapCamera::changed, this, &MapView::onCameraChanged);
    connect(m_camera, &QObject::destroyed, this, [this](QObject* gone) {
        if (gone == m_camera) {
            // Cleared first, so that setCamera does not disconnect from an object already in
            // destruction.
            m_camera = nullptr;
            setCamera(nullptr);
        }
    });
    update();
}

TileLayer* MapView::addTileLayer(const TileLayerOptions& options) {
    return insertTileLayer(m_layers.size(), options);
}

TileLayer* MapView::insertTileLayer(qsizetype index, const TileLayerOptions& options) {
    auto* layer = new TileLayer(options, m_network, this);
    connect(layer, &TileLayer::changed, this, &MapView::layersChanged);
    connect(layer, &TileLayer::answered, this, &MapView::tileAnswered);
    // Layers are painted in list order, so index 0 is the bottom one. An index out of range is
    // clamped: -1 goes to the bottom, a too large one to the top.
    m_layers.insert(std::clamp<qsizetype>(index, 0, m_layers.size()), layer);
    layersChanged();
    return layer;
}

TileLayer* MapView::addStreetLayer(const QJsonObject& settings) {
    return addTileLayer(MapTileSource::layerOptions(settings));
}

void MapView::removeTileLayer(TileLayer* layer) {
    if (m_layers.removeOne(layer)) {
        // Deleted later, because the removal may be running inside one of the layer's own signals.
        // A layer that is not in the list is left alone.
        layer->deleteLater();
        layersChanged();
    }
}

void MapView::layersChanged() {
    // A repaint alone would reuse the upright image of a turned map; the new count makes
    // paintTurnedLayers draw it again.
    ++m_layerGeneration;
    update();
}

void MapView::setMarkers(const QList<MapMarker>& markers) {
    m_markers = markers;
    // Pixmaps are kept under the same index as their markers, and paintMarkers relies on that. A
    // drag changes just the position, so the pixmap stays good; a new icon, colour or size has to
    // come through here.
    m_markerPixmaps.clear();
    QStringList labels;
    for (const MapMarker& marker : m_markers) {
        m_markerPixmaps.append(markerPixmap(marker));
        if (!marker.label.isEmpty())
            labels.append(marker.label);
    }
    setToolTip(labels.join(QLatin1Char('\n')));
    setAccessibleDescription(labels.join(QStringLiteral(", ")));
    update();
}

void MapView::setAttribution(const QString& text) {
    m_attribution = text;
    update();
}

QString MapView::attribution() const {
    // A text set by hand replaces those of the layers. Otherwise the layers visible at this zoom
    // are credited, with a text shared by two layers shown once.
    if (!m_attribution.isEmpty())
        return m_attribution;
    QStringList parts;
    for (const TileLayer* layer : m_layers) {
        const QString text = layer->options().attribution;
        if (!text.isEmpty() && layer->isVisibleAt(m_camera->zoom()) && !parts.contains(text))
            parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

QStringList MapView::captions() const {
    QStringList shown;
    for (const TileLayer* layer : m_layers)
        if (!layer->options().caption.isEmpty() && layer->isVisibleAt(m_camera->zoom()))
            shown.append(layer->options().caption);
    return shown;
}

void MapView::setPlaceholderColor(const QColor& color) {
    m_placeholder = color;
    // The placeholder colour is painted into the cached upright image as well, so it counts as a
    // layer change.
    layersChanged();
}

MapViewport MapView::viewport() const {
    // A snapshot of the camera at the time of the call. After a camera change it has to be taken
    // again, as the rotation code does between turning and re-centring.
    return MapViewport(m_camera->center(), m_camera->zoom(), m_camera->rotation(), QSizeF(size()));
}

// ---------------------------------------------------------------- camera moves

void MapView::onCameraChanged() {
    // A screen moving the camera ends whatever the hand started.
    if (!m_moving)
        stopMotion();
    update();
}

void MapView::setMotionClock(std::function<qint64()> milliseconds) {
    // Sample, fling and tap times are kept as readings of the current clock, so readings taken
    // before and after a switch do not compare.
    if (!milliseconds)
        milliseconds = [this] { return m_steadyClock.elapsed(); };
    m_motionClock = std::move(milliseconds);
}

void MapView::stopMotion() {
    m_flingTimer.stop();
    m_zoomAnimation->stop();
}

void MapView::panBy(const QPointF& delta) {
    const GeoCoordinate center = viewport().centerAfterPan(delta);
    // A changed signal sent during setCenter finds the flag set; without it onCameraChanged would
    // stop the very fling whose step this is.
    m_moving = true;
    m_camera->setCenter(center);
    m_moving = false;
}

void MapView::zoomAround(const QPointF& anchor, double zoom) {
    // Clamped before the centre is worked out: with an unclamped zoom the centre would still shift
    // at the zoom limit, and the map would slide without zooming.
    zoom = std::clamp(zoom, m_camera->minZoom(), m_camera->maxZoom());
    const GeoCoordinate center = viewport().centerAfterZoom(anchor, zoom);
    m_moving = true;
    m_camera->move(center, zoom);
    m_moving = false;
}

void MapView::animateZoom(const QPointF& anchor, double targetZoom) {
    targetZoom = std::clamp(targetZoom, m_camera->minZoom(), m_camera->maxZoom());
    m_flingTimer.stop();
    m_zoomAnimation->stop();
    // At the maximum a further zoom in is clamped to the current zoom and ends here, with earlier
    // motion already stopped.
    if (targetZoom == m_camera->zoom())
        return;
    // Set before start, because the animation can report its first value from within that call.
    m_zoomAnchor = anchor;
    m_zoomFrom = m_camera->zoom();
    m_zoomTarget = targetZoom;
    m_zoomAnimation->start();
}

void MapView::startFling() {
    if (!(m_interactions & Fling) || m_samples.size() < 2)
        return;
    const auto& [lastMs, lastPos] = m_samples.last();
    // A pointer that rested before it let go throws nothing.
    if (m_motionClock() - lastMs > 60)
        return;
    // Speed over the last 100 ms of movement.
    qsizetype first = m_samples.size() - 2;
    // Goes back while the samples stay within 100 ms of the last. With times 0, 40, 90, 130 and
    // 160 it starts at 130, accepts 90 (70 ms back) and stops before 40 (120 ms back), so the
    // speed is measured from 90 to 160.
    while (first > 0 && lastMs - m_samples.at(first - 1).first <= 100)
        --first;
    const auto& [firstMs, firstPos] = m_samples.at(first);
    // A span this short would turn a few pixels into a huge speed, and a span of zero would divide
    // by zero.
    if (lastMs - firstMs < 10)
        return;
    // Pixels per second: 70 pixels in 70 ms give 1000.
    QPointF velocity = (lastPos - firstPos) * (1000.0 / static_cast<double>(lastMs - firstMs));
    const double speed = length(velocity);
    if (speed < kMinFlingSpeed)
        return;
    // Scales both axes by the same factor, so the cap keeps the direction: 10000 becomes 5000 by a
    // factor of 0.5.
    if (speed > kMaxFlingSpeed)
        velocity *= kMaxFlingSpeed / speed;
    m_flingVelocity = velocity;
    m_flingLastMs = m_motionClock();
    m_flingTimer.start();
}

void MapView::flingStep() {
    const qint64 now = m_motionClock();
    // The step uses the time that really passed, so a late timer tick moves the map further
    // instead of slowing the fling.
    const double dt = static_cast<double>(now - m_flingLastMs) / 1000.0;
    m_flingLastMs = now;
    panBy(m_flingVelocity * dt);
    // Exponential braking that does not depend on the tick rate. A fling of 1000 pixels per second
    // falls below the stopping speed of 20 after about one second.
    m_flingVelocity *= std::exp(-4.0 * dt);
    if (length(m_flingVelocity) < 20.0)
        m_flingTimer.stop();
}

void MapView::beginDrag(const QPointF& pos) {
    // A press catches a map that is still gliding or zooming.
    stopMotion();
    m_dragging = true;
    m_dragMoved = false;
    m_pressPos = pos;
    m_lastPos = pos;
    m_samples.clear();
    m_samples.append({m_motionClock(), pos});
}

void MapView::dragTo(const QPointF& pos) {
    if (!m_dragging)
        return;
    // Measured from the press, and just until the drag has begun: coming back near the start later
    // still pans. m_lastPos stays at the press meanwhile, so with a press at 100, a move to 104
    // does nothing and the next to 108 pans the full 8 pixels.
    if (!m_dragMoved && length(pos - m_pressPos) < kTapSlop)
        return;
    if (!m_dragMoved) {
        m_dragMoved = true;
        setCursor(Qt::ClosedHandCursor);
    }
    // No sample for a pointer that has not moved. A release after a rest then leaves the last
    // sample old, which is how startFling notices the rest.
    if (pos == m_lastPos)
        return;
    if (m_interactions & Drag)
        panBy(pos - m_lastPos);
    m_lastPos = pos;
    const qint64 now = m_motionClock();
    m_samples.append({now, pos});
    // startFling looks back 100 ms, so older samples can go; two are kept, the least it needs for
    // a speed.
    while (m_samples.size() > 2 && now - m_samples.first().first > 200)
        m_samples.removeFirst();
}

void MapView::endDrag(const QPointF& pos) {
    if (!m_dragging)
        return;
    // The release position may differ from the last move, so it is applied while the drag is still
    // active.
    dragTo(pos);
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (m_dragMoved) {
        if (m_interactions & Drag)
            startFling();
        return;
    }
    // Reached when the pointer stayed within the tap limit the whole way, so the map has not
    // panned and the position still fits what was pressed.
    Q_EMIT tapped(viewport().toGeo(pos));
}

// ---------------------------------------------------------------- input

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Tested in reverse order of drawing: the compass lies over the markers and those over the
    // map. A hidden compass has an empty rectangle, which contains no point.
    if (compassRect().contains(event->position())) {
        stopMotion();
        m_camera->setRotation(0.0);
        event->accept();
        return;
    }
    if (const int marker = markerAt(event->position()); marker >= 0) {
        stopMotion();
        m_draggedMarker = marker;
        m_pressPos = event->position();
        m_dragMoved = false;
        // Keeps the marker from jumping to the pointer. A marker at x 200 pressed at 205 gives an
        // offset of -5, so a pointer at 255 puts it at 250.
        m_markerGrabOffset = viewport().toScreen(m_markers.at(marker).position) - event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    beginDrag(event->position());
    event->accept();
}

int MapView::markerAt(const QPointF& pos) const {
    const MapViewport frame = viewport();
    // The topmost (last drawn) first.
    for (qsizetype i = m_markers.size() - 1; i >= 0; --i) {
        const MapMarker& marker = m_markers.at(i);
        // A fixed marker does not catch the press; it goes on to a draggable one beneath or to the
        // map.
        if (!marker.draggable)
            continue;
        const QPointF at = frame.toScreen(marker.position);
        // The grab area is a square of the marker's size around its point, whatever the size of a
        // pixmap of its own.
        const double half = marker.size / 2.0;
        if (QRectF(at.x() - half, at.y() - half, marker.size, marker.size).contains(pos))
            return int(i);
    }
    return -1;
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (m_draggedMarker >= 0 && (event->buttons() & Qt::LeftButton)) {
        if (!m_dragMoved && length(event->position() - m_pressPos) < kTapSlop)
            return;
        m_dragMoved = true;
        m_markers[m_draggedMarker].position = viewport().toGeo(event->position() + m_markerGrabOffset);
        update();
        event->accept();
        return;
    }
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        dragTo(event->position());
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_draggedMarker >= 0) {
        // Cleared before the signal goes out, so a receiver that sets new markers finds no drag in
        // progress.
        const int marker = std::exchange(m_draggedMarker, -1);
        setCursor(Qt::OpenHandCursor);
        // The list may have been replaced by a shorter one during the drag, so the index is
        // checked again. A press without movement reports neither a move nor a tap.
        if (m_dragMoved && marker < m_markers.size()) {
            const GeoCoordinate at = viewport().toGeo(event->position() + m_markerGrabOffset);
            m_markers[marker].position = at;
            update();
            Q_EMIT markerMoved(marker, at);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        endDrag(event->position());
    event->accept();
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !(m_interactions & DoubleClickZoom)) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click starts no drag.
    m_dragging = false;
    const double step = (event->modifiers() & Qt::ShiftModifier) ? -1.0 : 1.0;
    // Lands on a whole zoom level: from 12.4 a double click goes to 13, with Shift to 11.
    animateZoom(event->position(), std::round(m_camera->zoom()) + step);
    event->accept();
}

void MapView::wheelEvent(QWheelEvent* event) {
    if (!(m_interactions & WheelZoom)) {
        event->ignore();
        return;
    }
    const int angle = event->angleDelta().y();
    // Purely horizontal scrolling is left to the parent widget.
    if (angle == 0) {
        event->ignore();
        return;
    }
    const double notches = angle / 120.0;
    if (std::abs(angle) >= 120) {
        // Wheel clicks add up while the zoom is still on its way.
        const bool running = m_zoomAnimation->state() == QAbstractAnimation::Running;
        // Counts from the target while an animation runs: on the way from 12 to 13, a second notch
        // at 12.3 aims at 14, not at 13.3.
        animateZoom(event->position(), (running ? m_zoomTarget : m_camera->zoom()) + notches);
    } else {
        // Touchpads scroll in small steps: follow them directly.
        stopMotion();
        // A delta of 30 is a quarter of a notch and zooms by 0.25 at once, without an animation.
        zoomAround(event->position(), m_camera->zoom() + notches);
    }
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event) {
    if (!(m_interactions & KeyboardControl)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Left:
        // panBy moves the map's content, so going left means pushing the content to the right.
        panBy({kKeyPanPixels, 0});
        break;
    case Qt::Key_Right:
        panBy({-kKeyPanPixels, 0});
        break;
    case Qt::Key_Up:
        panBy({0, kKeyPanPixels});
        break;
    case Qt::Key_Down:
        panBy({0, -kKeyPanPixels});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        animateZoom(middle, std::round(m_camera->zoom()) + 1);
        break;
    case Qt::Key_Minus:
        animateZoom(middle, std::round(m_camera->zoom()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool MapView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return handleTouch(event);
    case QEvent::NativeGesture:
        // A gesture that is switched off or unknown goes on to the base class.
        if (handleNativeGesture(event))
            return true;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool MapView::handleTouch(QEvent* event) {
    auto* touch = static_cast<QTouchEvent*>(event);
    // Accepting the begin event makes Qt deliver the updates that follow, and keeps it from
    // sending the same touch again as mouse events.
    event->accept();
    // The system took the touch away: the gesture ends without a tap or a fling.
    if (event->type() == QEvent::TouchCancel) {
        m_dragging = false;
        m_pinching = false;
        return true;
    }
    QList<QPointF> down;
    QPointF lifted;
    for (const QEventPoint& point : touch->points()) {
        if (point.state() == QEventPoint::State::Released)
            lifted = point.position();
        else
            down.append(point.position());
    }

    // With more than two fingers down, the first two in the list steer.
    if (down.size() >= 2) {
        const QPointF a = down.at(0);
        const QPointF b = down.at(1);
        const QPointF center = (a + b) / 2.0;
        const double distance = length(b - a);
        const double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / std::numbers::pi;
        // The first event with two fingers just records centre, distance and angle below; movement
        // needs an earlier event to compare with.
        if (!m_pinching) {
            m_pinching = true;
            m_dragging = false;
            stopMotion();
        } else {
            if (m_interactions & Drag)
                panBy(center - m_pinchCenter);
            // One zoom level doubles the scale, hence the logarithm: fingers going from 100 to 200
            // pixels apart add one level, from 200 to 100 take one off. Fingers on the same spot
            // would give a distance of zero and no finite result.
            if ((m_interactions & PinchZoom) && m_pinchDistance > 0.0 && distance > 0.0)
                zoomAround(center, m_camera->zoom() + std::log2(distance / m_pinchDistance));
            if (m_interactions & Rotate) {
                // The shorter way round: from 179 to -179 degrees the plain difference is -358,
                // the remainder 2.
                double turn = std::remainder(angle - m_pinchAngle, 360.0);
                if (turn != 0.0) {
                    // Turn about the fingers, not about the middle of the view.
                    const GeoCoordinate held = viewport().toGeo(center);
                    m_moving = true;
                    m_camera->setRotation(m_camera->rotation() + turn);
                    // The viewport is taken again after the rotation, so the centre that puts the
                    // held place back under the fingers is worked out with the new angle.
                    m_camera->setCenter(viewport().centerPlacing(held, center));
                    m_moving = false;
                }
            }
        }
        m_pinchCenter = center;
        m_pinchDistance = distance;
        m_pinchAngle = angle;
        return true;
    }

    if (down.size() == 1) {
        if (m_pinching || event->type() == QEvent::TouchBegin) {
            // From two fingers back to one: carry on from here without a jump.
            m_pinching = false;
            beginDrag(down.first());
        } else {
            dragTo(down.first());
        }
        return true;
    }

    // Last finger lifted.
    if (m_pinching) {
        m_pinching = false;
        m_dragging = false;
        return true;
    }
    // Read before endDrag, which clears m_dragging.
    const bool wasTap = m_dragging && !m_dragMoved;
    endDrag(lifted);
    if (wasTap && (m_interactions & DoubleClickZoom)) {
        const qint64 now = m_motionClock();
        // The second tap has to come within 300 ms and 40 pixels of the first. endDrag has sent
        // tapped for both by then.
        if (m_lastTapMs >= 0 && now - m_lastTapMs <= kDoubleTapMs && length(lifted - m_lastTapPos) < 40.0) {
            // Forgotten after a hit, so a quick third tap starts a new pair instead of zooming
            // again.
            m_lastTapMs = -1;
            animateZoom(lifted, std::round(m_camera->zoom()) + 1);
        } else {
            m_lastTapMs = now;
            m_lastTapPos = lifted;
        }
    }
    return true;
}

bool MapView::handleNativeGesture(QEvent* event) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    const QPointF pos = gesture->position();
    switch (gesture->gestureType()) {
    case Qt::ZoomNativeGesture:
        if (!(m_interactions & PinchZoom))
            return false;
        stopMotion();
        // The value is a relative change: 0.1 means 1.1 times the scale, about 0.14 levels. The
        // lower bound keeps the logarithm finite for values of -1 and below.
        zoomAround(pos, m_camera->zoom() + std::log2(std::max(0.01, 1.0 + gesture->value())));
        return true;
    case Qt::RotateNativeGesture: {
        if (!(m_interactions & Rotate))
            return false;
        const GeoCoordinate held = viewport().toGeo(pos);
        m_moving = true;
        m_camera->setRotation(m_camera->rotation() - gesture->value());
        m_camera->setCenter(viewport().centerPlacing(held, pos));
        m_moving = false;
        return true;
    }
    case Qt::SmartZoomNativeGesture:
        if (!(m_interactions & DoubleClickZoom))
            return false;
        animateZoom(pos, std::round(m_camera->zoom()) + (gesture->value() > 0 ? 1 : -1));
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- painting

QRectF MapView::compassRect() const {
    const double r = m_camera->rotation();
    // Within half a degree of north there is no compass. The empty rectangle hides it in
    // paintCompass and turns off its click in mousePressEvent.
    if (r < 0.5 || r > 359.5)
        return {};
    return QRectF(width() - 44.0, 10.0, 34.0, 34.0);
}

QPixmap MapView::markerPixmap(const MapMarker& marker) const {
    if (!marker.pixmap.isNull())
        return marker.pixmap;
    const double dpr = devicePixelRatioF();
    // Two pixels on each side leave room for the shadow, which sits 1.5 lower. A marker of 40 at a
    // device pixel ratio of 2 gets a pixmap of 88 pixels, drawn 44 wide.
    const int side = marker.size + 4;
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(MaterialIcon::font(marker.size));
    const QRectF box(2, 2, marker.size, marker.size);
    // A soft shadow keeps the symbol readable on any map colour.
    p.setPen(QColor(0, 0, 0, 80));
    p.drawText(box.translated(0, 1.5), Qt::AlignCenter, marker.iconName);
    p.setPen(marker.color);
    p.drawText(box, Qt::AlignCenter, marker.iconName);
    return pixmap;
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const MapViewport frame = viewport();
    bool fading = false;
    // An upright map draws its tiles straight to the widget and leaves the cached images alone.
    if (frame.rotation() != 0.0) {
        paintTurnedLayers(painter, frame, fading);
    } else {
        painter.fillRect(rect(), m_placeholder);
        for (TileLayer* layer : std::as_const(m_layers))
            paintLayer(painter, layer, frame, fading);
    }
    paintMarkers(painter, frame);
    // Over the markers, and at the top, so that it hides neither the pin nor the station.
    paintOfflineHint(painter);
    paintCompass(painter);
    paintCaptions(painter);
    paintAttribution(painter);
    if (fading)
        m_fadeTimer.start();
}

// Turning every tile of every layer costs one filtered pass per layer over the
// whole view; turning one upright image of them all costs one. The image is a
// square over the view's diagonal, so that it covers the view at every angle
// and stays valid while only the angle changes; its margin lets a drag move the
// centre that far before the tiles are drawn again.
void MapView::paintTurnedLayers(QPainter& painter, const MapViewport& frame, bool& fading) {
    constexpr int kPanMargin = 160;
    // For a view of 800 by 600 the diagonal is 1000, so the side is 1000 + 2 + 320 = 1322.
    const int side = static_cast<int>(std::ceil(std::hypot(width(), height()))) + 2 + 2 * kPanMargin;
    const double dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(side * dpr)), static_cast<int>(std::ceil(side * dpr)));
    Upright& u = m_upright;
    // Where the frame's centre lies in the upright image, from the image's centre.
    QPointF shift;
    bool covered = false;
    // The image fits a single zoom, so a zoom change leaves covered false and leads to a full
    // redraw below.
    if (u.valid && u.zoom == frame.zoom()) {
        shift = MapViewport(u.center, u.zoom, 0.0, QSizeF(side, side)).toScreen(frame.center()) -
                QPointF(side / 2.0, side / 2.0);
        covered = std::abs(shift.x()) <= kPanMargin && std::abs(shift.y()) <= kPanMargin;
    }
    const bool sameImage =
        u.valid && u.zoom == frame.zoom() && u.image.size() == pixels && u.image.devicePixelRatio() == dpr;
    // Moving the image pays while enough of it stays in view; from half the side on, or after a
    // layer change, everything is drawn again.
    if (!covered && sameImage && u.generation == m_layerGeneration && std::abs(shift.x()) < side / 2.0 &&
        std::abs(shift.y()) < side / 2.0) {
        // A drag past the margin: move the image by whole pixels and draw only
        // the strips it uncovers, rather than every tile again.
        const QPoint step(qRound(shift.x() * dpr), qRound(shift.y() * dpr));
        // The step in whole device pixels, turned back into logical ones, so the old image is
        // copied without resampling. At a ratio of 1.5 a shift of 170.3 becomes 255 device pixels,
        // which is 170.
        const QPointF logical(step.x() / dpr, step.y() / dpr);
        const MapViewport old(u.center, u.zoom, 0.0, QSizeF(side, side));
        // Follows the rounded step and not the frame's centre; the small remainder comes back when
        // shift is worked out again below.
        const GeoCoordinate center = old.toGeo(QPointF(side / 2.0, side / 2.0) + logical);
        // An image cannot be drawn shifted onto itself, so a second one of the same size takes the
        // result and the two change places.
        if (u.spare.size() != pixels) {
            u.spare = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            u.spare.setDevicePixelRatio(dpr);
        }
        QPainter p(&u.spare);
        // The spare still holds an older picture, which has to be replaced and not blended with.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(-logical, u.image);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QRegion uncovered(QRect(0, 0, side, side));
        // One pixel more along the old image's edge: at a device pixel ratio
        // other than 1 the step in logical pixels is rounded.
        uncovered -= QRect(0, 0, side, side).translated(-logical.toPoint()).adjusted(1, 1, -1, -1);
        // Limits the drawing to the new strips. paintLayer still requests the tiles of the whole
        // square, so those already drawn stay among the wanted ones.
        p.setClipRegion(uncovered);
        p.fillRect(QRectF(0, 0, side, side), m_placeholder);
        const MapViewport upright(center, frame.zoom(), 0.0, QSizeF(side, side));
        bool uprightFading = false;
        for (TileLayer* layer : std::as_const(m_layers))
            paintLayer(p, layer, upright, uprightFading);
        // The painter has to let go of the spare before the images are swapped.
        p.end();
        std::swap(u.image, u.spare);
        u.center = center;
        // A tile still fading in was caught halfway, so the image must not be reused; the next
        // paint draws it anew.
        u.valid = !uprightFading;
        fading = fading || uprightFading;
        shift = MapViewport(u.center, u.zoom, 0.0, QSizeF(side, side)).toScreen(frame.center()) -
                QPointF(side / 2.0, side / 2.0);
        // Tells the turned image below that its source has changed.
        ++m_uprightDrawn;
    } else if (!covered || u.image.size() != pixels || u.image.devicePixelRatio() != dpr ||
               u.generation != m_layerGeneration) {
        if (u.image.size() != pixels) {
            u.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            u.image.setDevicePixelRatio(dpr);
        }
        const MapViewport upright(frame.center(), frame.zoom(), 0.0, QSizeF(side, side));
        QPainter p(&u.image);
        p.fillRect(QRectF(0, 0, side, side), m_placeholder);
        bool uprightFading = false;
        for (TileLayer* layer : std::as_const(m_layers))
            paintLayer(p, layer, upright, uprightFading);
        u.center = frame.center();
        u.zoom = frame.zoom();
        u.generation = m_layerGeneration;
        u.valid = !uprightFading; // a fade changes the picture with time
        fading = fading || uprightFading;
        // The new image is centred on the frame, so nothing is left to shift.
        shift = QPointF();
        ++m_uprightDrawn;
    }

    Turned& t = m_turned;
    const QSize framePixels(static_cast<int>(std::ceil(width() * dpr)),
                            static_cast<int>(std::ceil(height() * dpr)));
    // The turned result is kept too. A repaint for a moved marker finds the same angle, shift and
    // upright image and skips the costly filtered rotation.
    if (t.image.size() != framePixels || t.image.devicePixelRatio() != dpr ||
        t.rotation != frame.rotation() || t.shift != shift || t.uprightDrawn != m_uprightDrawn || !u.valid) {
        if (t.image.size() != framePixels) {
            t.image = QImage(framePixels, QImage::Format_ARGB32_Premultiplied);
            t.image.setDevicePixelRatio(dpr);
        }
        QPainter p(&t.image);
        p.setCompositionMode(QPainter::CompositionMode_Source); // the upright image is opaque
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Turns about the middle of the view. The image is drawn back by half its side and by
        // shift, which puts the frame's centre on the turning point.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(frame.rotation());
        p.drawImage(QPointF(-side / 2.0, -side / 2.0) - shift, u.image);
        t.rotation = frame.rotation();
        t.shift = shift;
        t.uprightDrawn = m_uprightDrawn;
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), t.image);
    painter.restore();
}

void MapView::paintLayer(QPainter& painter, TileLayer* layer, const MapViewport& frame, bool& fading) {
    if (!layer->isVisibleAt(frame.zoom())) {
        layer->request({});
        return;
    }
    const TileLayerOptions& options = layer->options();
    const int tileZoom = options.tileZoomFor(frame.zoom());
    const QList<TileId> tiles = frame.visibleTiles(tileZoom);
    QList<TileId> wanted;
    // Zoomed far out, the world repeats side by side and several columns wrap to the same tile. It
    // is requested once but drawn in each place.
    QSet<TileId> seen;
    for (const TileId& tile : tiles) {
        const TileId id = tile.wrapped();
        if (!seen.contains(id)) {
            seen.insert(id);
            wanted.append(id);
        }
    }
    layer->request(wanted);

    const double rotation = frame.rotation();
    const bool exact = rotation == 0.0 && frame.zoom() == static_cast<double>(tileZoom);
    const QPointF middle(frame.size().width() / 2.0, frame.size().height() / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    if (rotation != 0.0) {
        painter.translate(middle);
        painter.rotate(rotation);
    }
    // Where a tile lands: edges taken from the neighbours' offsets and, when
    // not turned, rounded to whole pixels, so tiles meet without seams.
    const auto place = [&](const TileId& t) {
        const QPointF tl = frame.tileOffset(t);
        const QPointF br = frame.tileOffset({t.zoom, t.x + 1, t.y + 1});
        if (rotation != 0.0)
            return QRectF(tl, br);
        const QPointF a = tl + middle;
        const QPointF b = br + middle;
        return QRectF(QPointF(std::round(a.x()), std::round(a.y())),
                      QPointF(std::round(b.x()), std::round(b.y())));
    };

    const double opacity = options.opacity;
    // Read from the layer, so that it compares with the arrival times of its tiles.
    const qint64 now = layer->clockMs();
    for (const TileId& t : tiles) {
        const QRectF target = place(t);
        const TileLayer::Tile* held = layer->tile(t.wrapped());
        // Share of the fade that has passed: 50 ms after arrival with a fade of 200 ms gives 0.25.
        // Without a fade time a tile shows in full at once.
        double shown = 1.0;
        if (held && m_fadeMs > 0)
            shown = std::clamp(static_cast<double>(now - held->arrivedMs) / m_fadeMs, 0.0, 1.0);
        if (!held || shown < 1.0) {
            // Meanwhile a coarser tile scaled up, or finer ones scaled down.
            bool covered = false;
            for (int up = 1; up <= 6 && t.zoom - up >= options.minNativeZoom && !covered; ++up) {
                // Shifting rounds down, also for the negative columns left of the world.
                const TileId ancestor{t.zoom - up, t.x >> up, t.y >> up};
                if (const TileLayer::Tile* coarse = layer->tile(ancestor.wrapped())) {
                    const int n = 1 << up;
                    // The part of the coarse tile that lies under this one. Two levels up, column
                    // 13 belongs to ancestor 3 with n = 4; in a pixmap 256 wide each part is 64,
                    // so the source starts at (13 - 12) * 64 = 64.
                    const double part = coarse->pixmap.width() / static_cast<double>(n);
                    const QRectF source((t.x - ancestor.x * n) * part, (t.y - ancestor.y * n) * part, part,
                                        part);
                    painter.setOpacity(opacity);
                    painter.drawPixmap(target, coarse->pixmap, source);
                    covered = true;
                }
            }
            // Tried when no coarser tile is held. The four children may be held in part, which
            // leaves the gaps as they were. Bit 0 of i picks the column and bit 1 the row, so 3 is
            // the lower right.
            if (!covered && t.zoom + 1 <= options.maxNativeZoom) {
                for (int i = 0; i < 4; ++i) {
                    const TileId child{t.zoom + 1, t.x * 2 + (i & 1), t.y * 2 + (i >> 1)};
                    if (const TileLayer::Tile* fine = layer->tile(child.wrapped())) {
                        painter.setOpacity(opacity);
                        painter.drawPixmap(place(child), fine->pixmap, fine->pixmap.rect());
                    }
                }
            }
        }
        if (held) {
            painter.setOpacity(opacity * shown);
            painter.drawPixmap(target, held->pixmap, held->pixmap.rect());
            if (shown < 1.0)
                fading = true;
        }
    }
    painter.restore();
}

void MapView::paintMarkers(QPainter& painter, const MapViewport& frame) {
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        const QPixmap& pixmap = m_markerPixmaps.at(i);
        // The size in logical pixels; the raw size would put a marker off centre on a high
        // resolution screen.
        const QSizeF box = pixmap.deviceIndependentSize();
        const QPointF at = frame.toScreen(m_markers.at(i).position);
        painter.drawPixmap(at - QPointF(box.width() / 2.0, box.height() / 2.0), pixmap);
    }
}

void MapView::paintAttribution(QPainter& painter) {
    const QString text = attribution();
    if (text.isEmpty())
        return;
    // paintEvent calls this last, so the font and pen left on the painter reach no other drawing.
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRectF box(width() - textSize.width() - 8.0, height() - textSize.height() - 4.0,
                     textSize.width() + 8.0, textSize.height() + 4.0);
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, text);
}

void MapView::paintCaptions(QPainter& painter) {
    const QStringList lines = captions();
    if (lines.isEmpty())
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double top = 8.0;
    for (const QString& line : lines) {
        const QRectF box(8.0, top, metrics.horizontalAdvance(line) + 14.0, metrics.height() + 8.0);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 170));
        painter.drawRoundedRect(box, 4.0, 4.0);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, line);
        // Each caption starts 4 pixels below the box of the one before.
        top += box.height() + 4.0;
    }
    painter.restore();
}

QString MapView::offlineHint() const {
    // The bottom layer alone decides; an unreachable overlay does not raise the hint.
    if (m_layers.isEmpty() || !m_layers.first()->isUnreachable())
        return {};
    return QString::fromUtf8("Karte offline – keine Kacheln erreichbar");
}

QRectF MapView::offlineHintRect() const {
    const QString hint = offlineHint();
    if (hint.isEmpty())
        return {};
    const QFontMetricsF metrics(offlineHintFont());
    // A narrow map wraps the hint rather than cutting it.
    const double textWidth = std::max(1.0, std::min(metrics.horizontalAdvance(hint), double(width()) - 40.0));
    const QRectF text =
        metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::AlignCenter | Qt::TextWordWrap, hint);
    return QRectF((width() - text.width() - 24.0) / 2.0, 12.0, text.width() + 24.0, text.height() + 16.0);
}

QFont MapView::offlineHintFont() const {
    QFont f = font();
    f.setPixelSize(14);
    return f;
}

void MapView::paintOfflineHint(QPainter& painter) {
    const QRectF box = offlineHintRect();
    if (box.isEmpty())
        return;
    painter.save();
    // Has to be the font offlineHintRect measured with, or the text would not fit its box.
    painter.setFont(offlineHintFont());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 190));
    painter.drawRoundedRect(box, 6.0, 6.0);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, offlineHint());
    painter.restore();
}

void MapView::paintCompass(QPainter& painter) {
    const QRectF box = compassRect();
    if (box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1.0));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(box);
    // The needle is drawn around the origin, so the painter moves to the centre of the disc first
    // and then turns by the map's angle; the red half keeps pointing north.
    painter.translate(box.center());
    painter.rotate(m_camera->rotation());
    QPainterPath north;
    north.moveTo(0, -12);
    north.lineTo(5, 0);
    north.lineTo(-5, 0);
    north.closeSubpath();
    QPainterPath south;
    south.moveTo(0, 12);
    south.lineTo(5, 0);
    south.lineTo(-5, 0);
    south.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x39, 0x35));
    painter.drawPath(north);
    painter.setBrush(QColor(0x75, 0x75, 0x75));
    painter.drawPath(south);
    painter.restore();
}

} // namespace talvorn
