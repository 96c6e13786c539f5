// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/hall_display/wrong_key_throttle.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QHttpServerRequest;
class QTcpSocket;
class QHttpServerResponder;
class QWebSocket;

namespace talvorn {

class Clock;
class HallConnectionGate;

// The read-only web server of the hall display: serves the page, the state and
// the latest announcement to anyone who knows the key, and pushes every change
// over a WebSocket. The one thing a client may say is that it showed the
// probe card it was sent; anything else it sends is ignored.
class HallDisplayServer : public QObject {
    Q_OBJECT
public:
    // Clients have nothing to say: anything longer than this closes the connection.
    static constexpr quint64 kLargestClientMessage = 1024;
    static constexpr std::chrono::seconds kHeartbeat{2};
    // A display that has not answered for this long is dropped.
    static constexpr std::chrono::seconds kSilenceLimit{15};
    // A display with this much unsent is not reading and is dropped.
    static constexpr qint64 kLargestBacklog = 1024 * 1024;

    struct Display {
        QString address;
        QDateTime connectedAt;
        QDateTime lastAnswer;
    };

    explicit HallDisplayServer(Clock& clock, QObject* parent = nullptr);
    ~HallDisplayServer() override;

    // Listens on every interface; false, with errorString(), when the port cannot be had.
    bool start(quint16 port);
    void stop();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const { return m_error; }

    // A different key disconnects every display: their links no longer open.
    void setKey(const QString& key);

    // The state as the page reads it. Sent to every display when it differs from
    // the last one sent; the time is added to each message.
    void publishState(const QJsonObject& state);
    // Marks the state as outdated without building it: the next display that
    // needs it asks for it through stateWanted().
    void invalidateState();
    // Sent at once to every display.
    void publishAlarm(const QJsonObject& card);
    // The announcement's file, served below the display's root under `name`
    // until another one replaces it.
    void setAnnouncement(const QString& name, const QByteArray& wav);

    // A display's answer to the probe card, in connection order.
    struct ProbeAnswer {
        QString address;
        bool shown = false;
        qint64 afterMs = 0;
        // The display went away before it answered.
        bool dropped = false;
    };
    // Sent with every heartbeat: the master's health items (name, level, last good sign).
    void setHealth(const QJsonArray& items) { m_health = items; }
    // Sends the probe card to every display and waits until each said it
    // showed it, or `limit` has passed.
    QCoro::Task<QList<ProbeAnswer>> probe(QJsonObject card, std::chrono::milliseconds limit);

    QList<Display> displays() const;
    qsizetype displayCount() const { return m_clients.size(); }
    // Every connection held now, displays and page requests alike.
    int connectionCount();

Q_SIGNALS:
    // Emitted when a display needs the state and it is outdated; a connected slot
    // calls publishState() before returning.
    void stateWanted();
    void displaysChanged();
    // A display fetched the announcement.
    void announcementFetched(const QString& address);
    // A display acknowledged the probe card.
    void probeAnswered();

private:
    class Front;
    friend class Front;
    struct Client {
        QWebSocket* socket = nullptr;
        quint64 order = 0;
        Display display;
    };

    // Up to Qt 6.4 the HTTP front hands over the connection; from 6.5 on a responder.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    using HttpPeer = QHttpServerResponder;
#else
    using HttpPeer = QTcpSocket;
#endif
    // The HTTP front's hooks: answer a request, refuse an upgrade.
    bool answer(const QHttpServerRequest& request, HttpPeer* peer);
    void refuse(const QHttpServerRequest& request, HttpPeer* peer);
    bool keyMatches(QByteArrayView path) const;
    void acceptWebSockets();
    void dropClient(QWebSocket* socket);
    void disconnectAll();
    QByteArray stateMessage();
    QByteArray timed(QJsonObject message) const;
    void sendToAll(const QByteArray& message);
    void heartbeat();
    void scheduleHeartbeat();
    void onClientText(QWebSocket* socket, const QString& text);

    Clock& m_clock;
    WrongKeyThrottle m_throttle;
    std::unique_ptr<Front> m_front;
    HallConnectionGate* m_gate = nullptr;
    QString m_error;
    QByteArray m_key;
    QHash<QWebSocket*, Client> m_clients;
    quint64 m_connections = 0;
    QJsonObject m_state;
    bool m_stateStale = true;
    QString m_announcementName;
    QByteArray m_announcement;
    int m_heartbeatTimer = 0;
    QList<QByteArray> m_pingPayloads;
    // The probe under way: its token, and when each display answered.
    QJsonArray m_health;
    QString m_probeToken;
    QElapsedTimer m_probeTime;
    QHash<QWebSocket*, qint64> m_probeShown;
};

} // namespace talvorn
