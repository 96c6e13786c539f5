// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <utility>

namespace talvorn::test {

// One request as it reached the server.
struct HttpRequestRecord {
    QByteArray method;
    QByteArray target;                     // path and query exactly as sent
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    qint64 receivedMs = 0;                 // on the server's clock

    QString path() const;
    QUrlQuery query() const;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// A canned answer, optionally held back for a while.
struct HttpResponse {
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;

    static HttpResponse json(const QByteArray& body, int status = 200);
    static HttpResponse png(const QImage& image);
    static HttpResponse text(int status, const QByteArray& body = {});
};

// An HTTP/1.1 server on 127.0.0.1 with a free port, for tests of web clients.
// It answers from exact-path routes, else from the handler, else with 404, and
// closes every connection after its answer. Loopback only, by construction.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequestRecord&)>;

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by the path.
    QUrl url(const QString& path = {}) const;
    QString baseUrl() const;

    void route(const QString& path, const HttpResponse& response);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<HttpRequestRecord>& requests() const { return m_requests; }
    QList<HttpRequestRecord> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Stops listening; later connections are refused.
    void close() { m_server.close(); }
    qint64 clockMs() const;

Q_SIGNALS:
    void requestReceived(const talvorn::test::HttpRequestRecord& request);

private:
    void onConnection();

    QTcpServer m_server;
    QHash<QString, HttpResponse> m_routes;
    Handler m_handler;
    QList<HttpRequestRecord> m_requests;
    qint64 m_startMs;
};

} // namespace talvorn::test
