// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/weather/weather_service_addresses.h"
#include "core/outputs/web/limited_get.h"
#include "core/outputs/web/web_identity.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

#include <QNetworkAccessManager>

namespace talvorn {

// Who draws the rain radar; it decides the credit line under the map.
enum class RadarSource { RainViewer, Dwd };

// The newest radar image: a past frame of the RainViewer weather maps, or the
// newest time of a WMS layer.
struct RadarFrame {
    QString path;        // e.g. "/v2/radar/1715000400"; the TIME value for a WMS
    QDateTime time;      // when the rain was measured; invalid when the index gives no time
    QString urlTemplate; // tile address with {z}, {x} and {y}, or {bbox-epsg-3857}
    RadarSource source = RadarSource::RainViewer;

    bool operator==(const RadarFrame&) const = default;
};

// Reads the weather-maps index ({index}/public/weather-maps.json) and builds
// the tile address of its newest past frame on the tile host:
// {tiles}{path}/256/{z}/{x}/{y}/2/1_1.png (colour scheme 2, smoothed, snow shown).
class RadarClient {
public:
    RadarClient(QNetworkAccessManager& network,
                QUrl indexBaseUrl = QUrl(WeatherServiceAddresses::kDefaultRadarIndex),
                QUrl tileBaseUrl = QUrl(WeatherServiceAddresses::kDefaultRadarTiles));

    static QUrl indexUrl(const QUrl& indexBaseUrl);
    static QString tileTemplate(const QUrl& tileBaseUrl, const QString& framePath);
    // A status-200 index: the newest past frame, none when the list is empty.
    // Throws WebServiceError when the index is not usable, also for a frame
    // path that could lead anywhere but to a file on the tile host.
    static std::optional<RadarFrame> parseIndex(const QByteArray& body, const QUrl& tileBaseUrl);

    // Status 200 only; throws WebServiceError otherwise. The client may be
    // destroyed while the request runs.
    QCoro::Task<std::optional<RadarFrame>> fetchLatestFrame();

    // The program's web identity (WebIdentity::userAgent).
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

private:
    QPointer<QNetworkAccessManager> m_network;
    QByteArray m_userAgent = WebIdentity::userAgent({});
    QUrl m_indexBaseUrl;
    QUrl m_tileBaseUrl;
};

} // namespace talvorn
