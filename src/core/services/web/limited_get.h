#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace talvorn {

// How much of an outside answer the program takes, and how long it waits for it.
struct WebLimits {
    qint64 maxBytes = 256 * 1024;
    std::chrono::milliseconds timeout{10000};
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

// One GET within `limits`: an answer announced or growing past maxBytes is
// cut off at once, and so is one that has not finished within the timeout.
// Throws WebServiceError. The manager may be destroyed while the request runs.
QCoro::Task<WebAnswer> limitedGet(QNetworkAccessManager* network, QNetworkRequest request, WebLimits limits);

} // namespace talvorn
