// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hall_display_client.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <memory>

namespace talvorn::test {

// Gives tests a recording WebSocket client and a one-shot HTTP request, both bypassing any
// configured proxy. The recorder is connected before open(), and messages arrive only while an
// event loop runs, so a test has to spin the loop before ofType() can find anything.
HallClient::HallClient(const QUrl& url) {
    socket.setProxy(QNetworkProxy::NoProxy);
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
        messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    socket.open(url);
}

QList<QJsonObject> HallClient::ofType(const QString& type) const {
    QList<QJsonObject> found;
    for (const QJsonObject& m : messages)
        if (m[QStringLiteral("type")].toString() == type)
            found.append(m);
    return found;
}

HttpAnswer httpRequest(const QUrl& url, const QByteArray& verb) {
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(req, verb));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    // A timeout returns the default HttpAnswer, status 0 with NoError; a refused connection also
    // has status 0 but sets the error.
    if (!done.wait(10000))
        return {};
    HttpAnswer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    a.error = reply->error();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        a.headers.insert(name.toLower(), value);
    return a;
}

} // namespace talvorn::test
