// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/web/geocoding_result.h"
#include "core/outputs/web/geocoding_usage_policy.h"
#include "core/outputs/web/limited_get.h"
#include "core/outputs/web/web_identity.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <utility>

#include <QNetworkAccessManager>

namespace talvorn {

// How one caller sends the address search.
struct GeocodingOptions {
    // "Kontakt für Kartendienste"; the search refuses to start without a valid one.
    QString contact;
    // Further request headers, e.g. {"Accept", "application/json"}.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Limits for the transfer, from the moment the request leaves.
    std::chrono::milliseconds timeout = WebLimits::geocoding().timeout;
    qint64 maxBytes = WebLimits::geocoding().maxBytes;
    // How many hits to ask for: 1, or up to kMostCandidates to choose from.
    int limit = 1;
};

// Address search against a Nominatim server: GET {base}/search?q=...&format=json
// &limit=1&countrycodes=de (limit up to kMostCandidates when the user chooses). Requests keep to the
// service's usage rules through the usage policy (one per second for the program, answers cached).
class GeocodingClient {
public:
    static constexpr int kMostCandidates = 5;
    static QUrl defaultBaseUrl(); // https://nominatim.openstreetmap.org
    // The setting "geocoding_url" names another server of the same kind (a
    // brigade's own, or a local one for exercises without internet).
    static constexpr QLatin1StringView kSettingKey{"geocoding_url"};
    // The server in force for a settings map: a valid http(s) address, else the default.
    static QUrl baseUrlFromSettings(const QJsonObject& settings);

    explicit GeocodingClient(QNetworkAccessManager& network, QUrl baseUrl = defaultBaseUrl(),
                             GeocodingUsagePolicy& policy = GeocodingUsagePolicy::shared());

    const QUrl& baseUrl() const { return m_baseUrl; }

    // The request address for an address text; limit is clamped to 1..kMostCandidates.
    static QUrl searchUrl(const QUrl& baseUrl, const QString& address, int limit = 1);
    // A status-200 answer: the hits (at most `limit`), the first as `place`, or
    // none for an empty list. Throws GeocodingError when the first hit is not
    // usable; a later unusable hit is left out.
    static GeocodingResponse parseAnswer(const QByteArray& body, int limit = 1);

    // Status 200 with a hit gives the place, status 200 with an empty list
    // gives none, any other status is returned as it is. Throws GeocodingError
    // when there is no usable answer, GeocodingContactMissing before any
    // request when the options name no valid contact. A remembered outcome is given back
    // without a request. The client may be destroyed while a search runs.
    QCoro::Task<GeocodingResponse> search(QString address, GeocodingOptions options = {});

private:
    QPointer<QNetworkAccessManager> m_network;
    QUrl m_baseUrl;
    GeocodingUsagePolicy* m_policy;
};

} // namespace talvorn
