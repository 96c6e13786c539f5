// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/weather/radar_client.h"

#include "core/outputs/web/service_address.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace talvorn {

namespace {

// Slash-separated plain names: nothing that could name another host, a
// parent folder, a query or a template placeholder.
bool isPlainPath(const QString& path) {
    // Each segment needs at least one character, so a leading "//" fails, and ":", "?", "%" and
    // "{" are outside the set. ".." does consist of permitted characters, which is why the
    // segments are compared with it separately.
    static const QRegularExpression plain(QStringLiteral("^(/[A-Za-z0-9_.-]+)+$"));
    return plain.match(path).hasMatch() && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

RadarClient::RadarClient(QNetworkAccessManager& network, QUrl indexBaseUrl, QUrl tileBaseUrl)
    : m_network(&network), m_indexBaseUrl(std::move(indexBaseUrl)), m_tileBaseUrl(std::move(tileBaseUrl)) {}

QUrl RadarClient::indexUrl(const QUrl& indexBaseUrl) {
    // The joined address is already encoded. Strict mode makes a malformed one an invalid QUrl
    // instead of having Qt repair it into something else.
    return QUrl::fromEncoded(ServiceAddress::join(indexBaseUrl, "/public/weather-maps.json"),
                             QUrl::StrictMode);
}

QString RadarClient::tileTemplate(const QUrl& tileBaseUrl, const QString& framePath) {
    // Stays a string and does not become a QUrl, because the braces of {z}, {x} and {y} have to
    // remain literal for whoever fills them in.
    return QString::fromUtf8(ServiceAddress::join(tileBaseUrl, framePath.toUtf8())) +
           QStringLiteral("/256/{z}/{x}/{y}/2/1_1.png");
}

std::optional<RadarFrame> RadarClient::parseIndex(const QByteArray& body, const QUrl& tileBaseUrl) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw WebServiceError(QStringLiteral("answer is not JSON: %1").arg(error.errorString()));
    // A missing or wrongly typed "radar" turns into an empty object and then an undefined value,
    // so the one array check below covers every such case.
    const QJsonValue past =
        document.object().value(QStringLiteral("radar")).toObject().value(QStringLiteral("past"));
    if (!past.isArray())
        throw WebServiceError(QStringLiteral("\"radar\".\"past\" is not a list"));
    const QJsonArray frames = past.toArray();
    if (frames.isEmpty())
        return std::nullopt;
    // The last entry counts as the newest; the times of the frames are not compared, so this
    // relies on the index listing them oldest first.
    const QJsonObject newest = frames.last().toObject();
    const QJsonValue path = newest.value(QStringLiteral("path"));
    if (!path.isString())
        throw WebServiceError(QStringLiteral("the newest frame has no \"path\" text"));
    if (!isPlainPath(path.toString()))
        throw WebServiceError(QStringLiteral("unexpected frame path: %1").arg(path.toString().left(80)));

    RadarFrame frame;
    frame.path = path.toString();
    const QJsonValue time = newest.value(QStringLiteral("time"));
    // The time is optional: a missing or odd value leaves it invalid and the frame still usable.
    // The bounds also keep the cast to an integer in range; 1e11 seconds lies beyond the year
    // 5000.
    if (time.isDouble() && time.toDouble() > 0 && time.toDouble() < 1e11)
        frame.time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time.toDouble()));
    frame.urlTemplate = tileTemplate(tileBaseUrl, frame.path);
    return frame;
}

QCoro::Task<std::optional<RadarFrame>> RadarClient::fetchLatestFrame() {
    // Copied before the await because the client may be gone when the answer arrives. Code after
    // the await must not read members.
    const QUrl tileBaseUrl = m_tileBaseUrl;
    QNetworkRequest request(indexUrl(m_indexBaseUrl));
    request.setRawHeader("User-Agent", m_userAgent);
    // The cache is neither read nor written: an index kept from earlier would present an old frame
    // as the newest.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const WebAnswer answer = co_await limitedGet(m_network.data(), request, WebLimits::radarIndex());
    if (answer.statusCode != 200)
        throw WebServiceError(QStringLiteral("HTTP status %1").arg(answer.statusCode));
    co_return parseIndex(answer.body, tileBaseUrl);
}

} // namespace talvorn
