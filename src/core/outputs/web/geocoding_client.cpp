// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/geocoding_client.h"

#include "core/outputs/web/service_address.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <cmath>

namespace talvorn {

// Turns an address text into coordinates with one GET to a Nominatim server. search() builds the
// request address with searchUrl(), whose encoded form is also the key for the usage policy. It
// looks for a remembered outcome, waits for a request slot, looks again, and only then sends
// through limitedGet(). parseAnswer() reads a status-200 body and has placeOf() check each hit.
// Outcomes of a sent request go back into the policy, so a repeated search can be replayed without
// asking the server.
GeocodingContactMissing::GeocodingContactMissing()
    : GeocodingError("Für die Adresssuche fehlt der „Kontakt für Kartendienste“: Bitte in den Einstellungen "
                     "unter „Standort & Wetter-Zentrale“ eine E-Mail- oder Webadresse der Wehr eintragen. "
                     "Die Kartendienste verlangen, dass jede Anfrage einen Kontakt nennt.") {}

namespace {

// Like JavaScript's encodeURIComponent: only A-Z a-z 0-9 - _ . ! ~ * ' ( ) stay.
QByteArray encodeComponent(const QString& text) {
    // The second argument adds to the characters Qt leaves unescaped by itself. Encoding the rest
    // keeps an address from ending the q parameter early: "A & B" becomes A%20%26%20B.
    return QUrl::toPercentEncoding(text, "!~*'()");
}

// Returns the number and hands the service's own spelling back through `text`. A member that is
// missing or written as a JSON number is refused, because the text is needed too.
double coordinate(const QJsonObject& hit, const QString& key, QString& text) {
    const QJsonValue value = hit.value(key);
    if (!value.isString())
        throw GeocodingError(
            QStringLiteral("member \"%1\" of the first result is not a text").arg(key).toStdString());
    text = value.toString();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw GeocodingError(QStringLiteral("\"%1\" is not a number: %2").arg(key, text).toStdString());
    return number;
}

// These texts are optional: a missing or non-text member gives an empty string instead of spoiling
// the hit, and long ones are cut to 300 characters.
QString textMember(const QJsonObject& hit, QLatin1StringView key) {
    const QJsonValue value = hit.value(key);
    return value.isString() ? value.toString().left(300) : QString();
}

GeocodedPlace placeOf(const QJsonObject& hit) {
    GeocodedPlace place;
    place.latitude = coordinate(hit, QStringLiteral("lat"), place.latitudeText);
    place.longitude = coordinate(hit, QStringLiteral("lon"), place.longitudeText);
    // The limits themselves are valid: latitude 90 passes, 90.1 throws.
    if (std::abs(place.latitude) > 90.0 || std::abs(place.longitude) > 180.0)
        throw GeocodingError("coordinates lie off the globe");
    place.displayName = textMember(hit, QLatin1StringView("display_name"));
    place.placeClass = textMember(hit, QLatin1StringView("class"));
    if (place.placeClass.isEmpty()) // the jsonv2 form names it "category"
        place.placeClass = textMember(hit, QLatin1StringView("category"));
    place.placeType = textMember(hit, QLatin1StringView("type"));
    return place;
}

// Ends a repeated search the way the first one ended: a stored error text is thrown again, while a
// response is returned even when its status is not 200.
GeocodingResponse replay(const GeocodingUsagePolicy::Outcome& outcome) {
    if (!outcome.error.isEmpty())
        throw GeocodingError(outcome.error.toStdString());
    return outcome.response;
}

} // namespace

GeocodingResponse GeocodingClient::parseAnswer(const QByteArray& body, int limit) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw GeocodingError(QStringLiteral("answer is not JSON: %1").arg(error.errorString()).toStdString());
    if (!document.isArray())
        throw GeocodingError("answer is not a JSON list");
    GeocodingResponse response{200, std::nullopt, {}};
    const QJsonArray hits = document.array();
    if (hits.isEmpty())
        return response;
    if (!hits.first().isObject())
        throw GeocodingError("first result is not an object");
    // The cap holds even when the server sends more than it was asked for; a limit of 0 counts as
    // 1 and a limit of 9 as 5.
    const int most = std::clamp(limit, 1, kMostCandidates);
    // Counts usable hits, not list positions. With limit 2 and the hits good, bad, good, the
    // second is skipped and the third becomes the second candidate.
    for (qsizetype n = 0; n < hits.size() && response.candidates.size() < most; ++n) {
        try {
            if (!hits.at(n).isObject())
                throw GeocodingError("result is not an object");
            response.candidates.append(placeOf(hits.at(n).toObject()));
        } catch (const GeocodingError&) {
            // `place` stands for the service's first hit, so a later one must not silently move
            // up. Rethrowing here also guarantees that the list has a first candidate after the
            // loop.
            if (n == 0)
                throw;
        }
    }
    response.place = response.candidates.first();
    return response;
}

QUrl GeocodingClient::defaultBaseUrl() {
    return QUrl(QStringLiteral("https://nominatim.openstreetmap.org"));
}

QUrl GeocodingClient::baseUrlFromSettings(const QJsonObject& settings) {
    return ServiceAddress::fromSettings(settings, kSettingKey, defaultBaseUrl());
}

GeocodingClient::GeocodingClient(QNetworkAccessManager& network, QUrl baseUrl, GeocodingUsagePolicy& policy)
    : m_network(&network), m_baseUrl(std::move(baseUrl)), m_policy(&policy) {}

QUrl GeocodingClient::searchUrl(const QUrl& baseUrl, const QString& address, int limit) {
    const QByteArray tail = "/search?q=" + encodeComponent(address) + "&format=json&limit=" +
                            QByteArray::number(std::clamp(limit, 1, kMostCandidates)) + "&countrycodes=de";
    return QUrl::fromEncoded(ServiceAddress::join(baseUrl, tail), QUrl::StrictMode);
}

// The parameters are taken by value so that the coroutine keeps its own copies across the waits;
// references could dangle by then.
QCoro::Task<GeocodingResponse> GeocodingClient::search(QString address, GeocodingOptions options) {
    // Only locals after the first wait: the client may be gone by then.
    GeocodingUsagePolicy* policy = m_policy;
    // Turns null when the manager is destroyed during the wait and is tested afterwards. The
    // policy is a plain pointer and has to outlive the running search.
    QPointer<QNetworkAccessManager> network = m_network;
    const int limit = options.limit;
    const QUrl url = searchUrl(m_baseUrl, address, limit);
    // Outcomes are the server's for this text: another server gets asked anew.
    const QString key = url.toString(QUrl::FullyEncoded);
    // Comes before the lookup, so remembered answers need a contact as well. The refusal is not
    // stored, so the search works as soon as a contact is entered.
    if (!WebIdentity::isValidContact(options.contact))
        throw GeocodingContactMissing();

    // Looking before queueing keeps a known search from using up a request slot.
    if (const auto known = policy->remembered(key))
        co_return replay(*known);
    co_await policy->waitForTurn();
    // Another search for the same text may have finished while this one queued.
    if (const auto known = policy->remembered(key))
        co_return replay(*known);
    if (!network)
        throw GeocodingError("network access is gone");

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", WebIdentity::userAgent(options.contact));
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Stores the error under this search and returns the exception for the caller to throw, so a
    // broken transfer and an unreadable body are both held back from an immediate retry.
    const auto fail = [&](const QString& error) {
        policy->rememberFailure(key, {{}, error});
        return GeocodingError(error.toStdString());
    };

    WebAnswer answer;
    try {
        answer = co_await limitedGet(network.data(), request, {options.maxBytes, options.timeout});
    } catch (const WebServiceError& error) {
        throw fail(QString::fromUtf8(error.what()));
    }
    // Another status, say 503, is no exception: it is returned, and remembered with an empty error
    // text so that replay() returns it again until the retry interval is over.
    if (answer.statusCode != 200) {
        GeocodingResponse response;
        response.statusCode = answer.statusCode;
        policy->rememberFailure(key, {response, {}});
        co_return response;
    }
    GeocodingResponse response;
    try {
        response = parseAnswer(answer.body, limit);
    } catch (const GeocodingError& error) {
        throw fail(QString::fromStdString(error.what()));
    }
    // An empty list is an answer too, so "not found" is kept like a hit.
    policy->rememberAnswer(key, response);
    co_return response;
}

} // namespace talvorn
