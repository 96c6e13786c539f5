// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/weather/radar_client.h"
#include "core/outputs/weather/weather_service_addresses.h"
#include "core/outputs/web/limited_get.h"
#include "core/outputs/web/web_identity.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace talvorn {

// The rain radar from an OGC Web Map Service (version 1.3.0): the layer's
// newest time is read from the service's capabilities, and the tiles are map
// requests for each tile's Web-Mercator box at that time.
class WmsRadarClient {
public:
    WmsRadarClient(QNetworkAccessManager& network,
                   QUrl serviceUrl = QUrl(WeatherServiceAddresses::kDefaultRadarWms),
                   QString layer = QString(WeatherServiceAddresses::kDefaultRadarWmsLayer));

    static QUrl capabilitiesUrl(const QUrl& serviceUrl);
    // A GetMap address with {bbox-epsg-3857}; no TIME when `time` is empty.
    static QString tileTemplate(const QUrl& serviceUrl, const QString& layer, const QString& time);
    // A status-200 capabilities document: the layer's newest time (the frame
    // has no time when the layer has no time dimension). Throws
    // WebServiceError for an exception report, a document that is no WMS
    // capabilities, or one without the layer.
    static RadarFrame parseCapabilities(const QByteArray& body, const QUrl& serviceUrl, const QString& layer);

    // Status 200 only; throws WebServiceError otherwise. The client may be
    // destroyed while the request runs.
    QCoro::Task<RadarFrame> fetchLatestFrame();

    // The program's web identity (WebIdentity::userAgent).
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

private:
    QPointer<QNetworkAccessManager> m_network;
    QByteArray m_userAgent = WebIdentity::userAgent({});
    QUrl m_serviceUrl;
    QString m_layer;
};

} // namespace talvorn
