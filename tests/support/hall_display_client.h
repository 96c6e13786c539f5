// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QWebSocket>

namespace talvorn::test {

// A hall display's WebSocket, recording every message the server sends.
struct HallClient {
    QWebSocket socket;
    QList<QJsonObject> messages;

    explicit HallClient(const QUrl& url);
    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }
    QList<QJsonObject> ofType(const QString& type) const;
};

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QHash<QByteArray, QByteArray> headers; // names lower-cased
};

// One request, no proxy, redirects not followed; waits on the event loop.
HttpAnswer httpRequest(const QUrl& url, const QByteArray& verb = "GET");

} // namespace talvorn::test
