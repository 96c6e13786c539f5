// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/weather/weather_client.h"

#include "core/json/json_number_texts.h"
#include "core/outputs/web/service_address.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <charconv>
#include <cmath>

namespace talvorn {

namespace {

// Asks the forecast server for the weather at a coordinate and turns the JSON answer into a
// CurrentWeather. The fetch builds the address, accepts only status 200 and passes the body on for
// parsing. Parsing goes over the body twice: QJsonDocument checks the structure and yields the
// weather code, while JsonNumberTexts supplies temperature and wind as text. Unusable answers end
// in a WebServiceError. The mapping from code to German label is separate and needs no request.
const QString kCurrent = QStringLiteral("current");
const QString kTemperature = QStringLiteral("temperature_2m");
const QString kWindSpeed = QStringLiteral("wind_speed_10m");
const QString kWeatherCode = QStringLiteral("weather_code");

// A key absent from the map reads as an empty string, so it ends in the same error, which names
// the member concerned.
QString numberText(const QHash<QString, QString>& texts, const QString& key) {
    const QString text = texts.value(key);
    if (text.isEmpty())
        throw WebServiceError(QStringLiteral("\"%1\" is not a number").arg(key));
    return text;
}

} // namespace

// Codes in the gaps between the ranges, such as 49, 56 or 77, fall through to the last line, and
// so do negative ones. The thunderstorm range has no upper end, so 95 and everything above it
// share one label.
QString WeatherCodes::label(int code) {
    if (code == 0)
        return QStringLiteral("Klarer Himmel");
    if (code >= 1 && code <= 3)
        return QStringLiteral("Leicht bewölkt");
    if (code >= 45 && code <= 48)
        return QStringLiteral("Nebel / Reif");
    if (code >= 51 && code <= 55)
        return QStringLiteral("Nieselregen");
    if (code >= 61 && code <= 65)
        return QStringLiteral("Regen");
    if (code >= 71 && code <= 75)
        return QStringLiteral("Schneefall");
    if (code >= 80 && code <= 82)
        return QStringLiteral("Regenschauer");
    if (code >= 95)
        return QStringLiteral("Gewitter");
    return QStringLiteral("Wechselhaft");
}

WeatherClient::WeatherClient(QNetworkAccessManager& network, QUrl baseUrl)
    : m_network(&network), m_baseUrl(std::move(baseUrl)) {}

QString WeatherClient::decimalText(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // and it ignores the locale, so the decimal separator is a point. A value whose fixed form
    // needs more than 64 characters takes the fallback with 17 significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    // to_chars writes no terminating NUL, so the length has to come from the end pointer.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QUrl WeatherClient::currentWeatherUrl(const QUrl& baseUrl, const GeoCoordinate& at) {
    const QByteArray tail = "/v1/forecast?latitude=" + decimalText(at.latitude).toLatin1() +
                            "&longitude=" + decimalText(at.longitude).toLatin1() +
                            "&current=temperature_2m,weather_code,wind_speed_10m";
    // The tail is plain ASCII query text put together by hand, hence the parse as an encoded
    // address; strict mode does not repair a malformed base.
    return QUrl::fromEncoded(ServiceAddress::join(baseUrl, tail), QUrl::StrictMode);
}

CurrentWeather WeatherClient::parseAnswer(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw WebServiceError(QStringLiteral("answer is not JSON: %1").arg(error.errorString()));
    const QJsonValue current = document.object().value(kCurrent);
    if (!current.isObject())
        throw WebServiceError(QStringLiteral("answer has no \"current\" object"));
    const QJsonValue code = current.toObject().value(kWeatherCode);
    const double codeNumber = code.toDouble(-1.0);
    // The type check is what rejects a missing code, since the substitute -1 is itself a whole
    // number. 3.0 passes and 3.5 throws. The size bound keeps the later cast to int in range.
    if (!code.isDouble() || codeNumber != std::floor(codeNumber) || std::abs(codeNumber) > 1e9)
        throw WebServiceError(QStringLiteral("\"weather_code\" is not a whole number"));

    // The shown values keep the service's own writing of the numbers.
    const QHash<QString, QString> texts = JsonNumberTexts::membersOf(body, {kCurrent});
    CurrentWeather weather;
    // Either value missing throws here, so a caller does not get a weather with only one of the
    // two filled in.
    weather.temperatureText = numberText(texts, kTemperature);
    weather.windSpeedText = numberText(texts, kWindSpeed);
    weather.weatherCode = static_cast<int>(codeNumber);
    return weather;
}

QCoro::Task<CurrentWeather> WeatherClient::fetchCurrent(GeoCoordinate at) {
    // Base address and identity are read before the await, and the parser is static, so nothing
    // after the await touches a client that may be gone.
    QNetworkRequest request(currentWeatherUrl(m_baseUrl, at));
    request.setRawHeader("User-Agent", m_userAgent);
    // Bypasses the cache in both directions, as a stored answer would pass for the current
    // weather.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const WebAnswer answer = co_await limitedGet(m_network.data(), request, WebLimits::weather());
    // Checked before parsing, so that an error page is reported by its status and not as broken
    // JSON.
    if (answer.statusCode != 200)
        throw WebServiceError(QStringLiteral("HTTP status %1").arg(answer.statusCode));
    co_return parseAnswer(answer.body);
}

} // namespace talvorn
