// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/local_http_server.h"

#include <QBuffer>
#include <QDateTime>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace talvorn::test {

// Accepts loopback connections, parses the head of one request on each, records it and writes back
// a single answer. onConnection does the work: it stamps the request with clockMs, appends it to
// the list that requestsTo filters, emits requestReceived and only then looks for a route or the
// handler. A directly connected slot can therefore still set the route that answers the request it
// was told about. The static builders of HttpResponse fill in status and content type; the length
// and closing headers are added on sending.
QString HttpRequestRecord::path() const {
    const qsizetype q = target.indexOf('?');
    return QString::fromUtf8(q < 0 ? target : target.left(q));
}

QUrlQuery HttpRequestRecord::query() const {
    const qsizetype q = target.indexOf('?');
    // For "/a?x=1" the question mark is at index 2, so mid(3) gives "x=1"; a target without one
    // has an empty query.
    return QUrlQuery(q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1)));
}

HttpResponse HttpResponse::json(const QByteArray& body, int status) {
    return {status, body, {{"Content-Type", "application/json; charset=utf-8"}}, 0};
}

HttpResponse HttpResponse::png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {200, bytes, {{"Content-Type", "image/png"}}, 0};
}

HttpResponse HttpResponse::text(int status, const QByteArray& body) {
    return {status, body, {{"Content-Type", "text/plain"}}, 0};
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent), m_startMs(QDateTime::currentMSecsSinceEpoch()) {
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
    // Port 0 lets the system pick a free port, so port() and the URLs built from it mean something
    // only after this call.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer() = default;

qint64 LocalHttpServer::clockMs() const {
    return QDateTime::currentMSecsSinceEpoch() - m_startMs;
}

QString LocalHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl LocalHttpServer::url(const QString& path) const {
    return QUrl(baseUrl() + path);
}

void LocalHttpServer::route(const QString& path, const HttpResponse& response) {
    m_routes.insert(path, response);
}

QList<HttpRequestRecord> LocalHttpServer::requestsTo(const QString& path) const {
    QList<HttpRequestRecord> out;
    for (const auto& request : m_requests)
        if (request.path() == path)
            out.append(request);
    return out;
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The head may arrive in several reads; this buffer, one per connection, gathers them
        // until the blank line is there.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Splitting at the line feed leaves a carriage return on the lines; the trimmed()
            // calls below remove it.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->clear();
            // One request per connection: later bytes on this socket, such as a body, are not
            // parsed as another request.
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

            HttpRequestRecord request;
            request.receivedMs = clockMs();
            // value() yields an empty array for a missing part, so a malformed request line gives
            // an empty method or target instead of an out-of-range access.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            m_requests.append(request);
            Q_EMIT requestReceived(request);

            HttpResponse response = HttpResponse::text(404, "not found");
            if (const auto it = m_routes.constFind(request.path()); it != m_routes.cend())
                response = *it;
            else if (m_handler)
                response = m_handler(request);

            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
            for (const auto& [name, value] : response.headers)
                out += name + ": " + value + "\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) +
                   "\r\nConnection: close\r\n\r\n";
            out += response.body;
            // The client may hang up during the delay, and the socket then deletes itself; the
            // guard turns null and the answer is dropped.
            const QPointer<QTcpSocket> guard(socket);
            const auto send = [guard, out] {
                if (!guard)
                    return;
                guard->write(out);
                // Closes only after the bytes just queued by write() have gone out.
                guard->disconnectFromHost();
            };
            if (response.delayMs > 0)
                QTimer::singleShot(response.delayMs, this, send);
            else
                send();
        });
    }
}

} // namespace talvorn::test
