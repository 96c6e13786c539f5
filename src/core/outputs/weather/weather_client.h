// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/outputs/weather/current_weather.h"
#include "core/outputs/weather/weather_service_addresses.h"
#include "core/outputs/web/limited_get.h"
#include "core/outputs/web/web_identity.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QNetworkAccessManager>

namespace talvorn {

// The current weather at a place from an Open-Meteo forecast server:
// GET {base}/v1/forecast?latitude=..&longitude=..&current=temperature_2m,weather_code,wind_speed_10m
class WeatherClient {
public:
    explicit WeatherClient(QNetworkAccessManager& network,
                           QUrl baseUrl = QUrl(WeatherServiceAddresses::kDefaultWeather));

    static QUrl currentWeatherUrl(const QUrl& baseUrl, const GeoCoordinate& at);
    // The shortest decimal that reads back as the same number, never with an exponent: 51.16, 10, -0.5.
    static QString decimalText(double value);
    // The "current" member of a status-200 answer; throws WebServiceError when it is not usable.
    static CurrentWeather parseAnswer(const QByteArray& body);

    // Status 200 only; throws WebServiceError otherwise. The client may be
    // destroyed while the request runs.
    QCoro::Task<CurrentWeather> fetchCurrent(GeoCoordinate at);

    // The program's web identity (WebIdentity::userAgent).
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

private:
    QPointer<QNetworkAccessManager> m_network;
    QByteArray m_userAgent = WebIdentity::userAgent({});
    QUrl m_baseUrl;
};

} // namespace talvorn
