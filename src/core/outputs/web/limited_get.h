// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace talvorn {

// How much of an outside answer the program takes, and how long it waits for
// it. Every request of the program to an outside server runs under such
// limits, so a hostile or broken server can neither fill the memory nor hold
// a connection (the network manager opens only six per host) for good.
struct WebLimits {
    qint64 maxBytes = 256 * 1024;
    std::chrono::milliseconds timeout{10000};

    // An address search answer holds one hit of about a kilobyte.
    static constexpr WebLimits geocoding() { return {512 * 1024, std::chrono::seconds(10)}; }
    // Raster map and radar tiles: some tens of kilobytes each.
    static constexpr WebLimits tiles() { return {2 * 1024 * 1024, std::chrono::seconds(20)}; }
    // The current weather at one place: a few hundred bytes.
    static constexpr WebLimits weather() { return {64 * 1024, std::chrono::seconds(10)}; }
    // The radar index lists some twenty frames: a few kilobytes.
    static constexpr WebLimits radarIndex() { return {256 * 1024, std::chrono::seconds(10)}; }
    // A map server's capabilities describe all its layers: some megabytes.
    static constexpr WebLimits wmsCapabilities() { return {16 * 1024 * 1024, std::chrono::seconds(20)}; }
};

// An answer within the limits: its HTTP status and body.
struct WebAnswer {
    int statusCode = 0;
    QByteArray body;
};

// No usable answer: no connection, the time limit passed, the answer grew
// past its size cap, or a service answered something other than it should.
// what() is a short English text for logs.
class WebServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit WebServiceError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Holds a reply to the limits from now on: once its answer announces or
// reaches more than maxBytes, or once the timeout has passed, the reply is
// aborted and finishes with an error; webLimitBreach() then says why.
void applyWebLimits(QNetworkReply* reply, const WebLimits& limits);
// Why a reply was ended by its limits (a short English text), or empty.
QString webLimitBreach(const QNetworkReply* reply);

// One GET within `limits` (see applyWebLimits). Throws WebServiceError. The
// manager may be destroyed while the request runs.
QCoro::Task<WebAnswer> limitedGet(QNetworkAccessManager* network, QNetworkRequest request, WebLimits limits);

} // namespace talvorn
