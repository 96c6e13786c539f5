// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"

#include <QObject>

namespace talvorn {

// Where a map looks: centre, fractional zoom and clockwise rotation in degrees.
// Screens keep one to move their map; the map view follows every change.
class MapCamera : public QObject {
    Q_OBJECT
public:
    explicit MapCamera(QObject* parent = nullptr);
    MapCamera(const GeoCoordinate& center, double zoom, QObject* parent = nullptr);

    GeoCoordinate center() const { return m_center; }
    double zoom() const { return m_zoom; }
    double rotation() const { return m_rotation; }
    double minZoom() const { return m_minZoom; }
    double maxZoom() const { return m_maxZoom; }

    // Jumps to the centre at the zoom (clamped to the limits).
    void move(const GeoCoordinate& center, double zoom);
    void setCenter(const GeoCoordinate& center);
    void setZoom(double zoom);
    // Degrees clockwise, kept in 0 .. 360.
    void setRotation(double degrees);
    // Narrows the zoom range; the current zoom is pulled inside it.
    void setZoomLimits(double minZoom, double maxZoom);

Q_SIGNALS:
    void changed();

private:
    bool apply(const GeoCoordinate& center, double zoom, double rotation);

    GeoCoordinate m_center{51.16, 10.45};
    double m_zoom = 14.0;
    double m_rotation = 0.0;
    double m_minZoom = 0.0;
    double m_maxZoom = 21.0;
};

} // namespace talvorn
