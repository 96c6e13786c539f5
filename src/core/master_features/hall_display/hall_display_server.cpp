// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_display_server.h"

#include "core/json/json_object.h"
#include "core/master_features/hall_display/hall_connection_gate.h"
#include "core/master_features/hall_display/hall_display_key.h"
#include "core/master_features/hall_display/hall_refusal.h"
#include "core/platform/clock.h"

#include <QAbstractHttpServer>
#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>

namespace talvorn {

namespace {

using Status = QHttpServerResponder::StatusCode;

// Serves the hall page, its files, the current state and the latest announcement under a path that
// begins with the key, and pushes states, alarms and heartbeats to displays connected by
// WebSocket. Connections pass the gate, then Front, which hands each request to answer(); accepted
// upgrades end up in acceptWebSockets and become entries in m_clients. The state is kept here but
// built elsewhere: when it is outdated, stateMessage emits stateWanted and expects publishState to
// be called before the emit returns. A probe sends a card to all displays and waits for their
// answers, which arrive through onClientText.
struct PageFile {
    // Compared whole with what follows the key in the path, so a request can only reach files
    // listed in the table. The page itself has the empty name.
    const char* name;
    const char* resource;
    const char* mimeType;
};

// Everything the page needs comes from the program itself: the hall may have
// no internet, and the page must not reach out to anyone.
constexpr PageFile kPageFiles[] = {
    {"", ":/hall_display/index.html", "text/html; charset=utf-8"},
    {"hall.css", ":/hall_display/hall.css", "text/css; charset=utf-8"},
    {"hall.js", ":/hall_display/hall.js", "text/javascript; charset=utf-8"},
    {"gong.wav", ":/hall_display/gong.wav", "audio/wav"},
    {"Roboto-Regular.ttf", ":/hall_display/Roboto-Regular.ttf", "font/ttf"},
    {"Roboto-Bold.ttf", ":/hall_display/Roboto-Bold.ttf", "font/ttf"},
};

// Valid only for a WebSocket upgrade; a plain GET for it falls through to "not found".
constexpr char kLiveName[] = "live";
constexpr char kStateName[] = "state";

// Inline scripts and styles are blocked by default-src 'self', so the page's code has to stay in
// hall.js and hall.css. Pictures may also be data: addresses.
const QByteArray kSecurityPolicy =
    "default-src 'self'; connect-src 'self'; img-src 'self' data:; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

// "/<key>/rest" → key and rest; anything else gives an empty key.
std::pair<QByteArray, QByteArray> splitPath(QByteArrayView path) {
    if (!path.startsWith('/'))
        return {};
    const QByteArrayView tail = path.sliced(1);
    const qsizetype slash = tail.indexOf('/');
    // "/abc" and "/abc/" both give the key abc and an empty rest; answer() tells them apart by the
    // whole path. "/abc/hall.css" gives abc and hall.css.
    if (slash < 0)
        return {tail.toByteArray(), QByteArray()};
    return {tail.first(slash).toByteArray(), tail.sliced(slash + 1).toByteArray()};
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#error "The HTTP server API changed again in Qt 6.8 (headers, listen); build with Qt 6.4 to 6.7"
#endif

// Gives an empty array when the resource can't be opened.
QByteArray readResource(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt's HTTP server, with our answers.
class HallDisplayServer::Front : public QAbstractHttpServer {
public:
    explicit Front(HallDisplayServer& owner) : m_owner(owner) {}
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Both Qt variants offer responder() and refuse() under the same names, so answer() is written
    // only once. Here the responder already exists and is passed on by reference.
    static QHttpServerResponder& responder(const QHttpServerRequest&, QHttpServerResponder* responder) {
        return *responder;
    }
    // The connection is not ours from 6.5 on: "Connection: close" has to do.
    static void refuse(QHttpServerResponder* responder) {
        responder->write({{ "Connection", "close" }}, Status::Forbidden);
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QHttpServerResponder& responder) override {
        return m_owner.answer(request, &responder);
    }
    // Comes after answer() returned false, which it does only for upgrades: with a wrong key, or
    // with the right key at an address other than the live one.
    void missingHandler(const QHttpServerRequest& request, QHttpServerResponder&& responder) override {
        m_owner.refuse(request, &responder);
    }
#else
    // Before 6.5 Qt hands over the bare socket, so a responder is made for each request and
    // returned by value.
    static QHttpServerResponder responder(const QHttpServerRequest& request, QTcpSocket* socket) {
        return makeResponder(request, socket);
    }
    // Each guess needs a new connection, and so waits at the gate.
    static void refuse(QTcpSocket* socket) {
        socket->write(HallRefusal::answer(403));
        // Closes only after the answer written above has gone out; abort() would throw it away.
        socket->disconnectFromHost();
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        return m_owner.answer(request, socket);
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        m_owner.refuse(request, socket);
    }
#endif

private:
    HallDisplayServer& m_owner;
};

// The throttle belongs to the server and not to the gate, so its counts outlive a stop and a start
// on another port.
HallDisplayServer::HallDisplayServer(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_throttle(clock) {}

HallDisplayServer::~HallDisplayServer() {
    // The heartbeat timer and the display sockets call back into this object, so they have to be
    // gone before its members are.
    stop();
}

// Always begins by stopping, so a restart disconnects every display. After a failure nothing is
// left running and m_error holds the reason.
bool HallDisplayServer::start(quint16 port) {
    stop();
    m_front = std::make_unique<Front>(*this);
    connect(m_front.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &HallDisplayServer::acceptWebSockets);
    // The key is looked up at each call, so setKey takes effect at the gate without a restart.
    auto* gate = new HallConnectionGate(m_clock, m_throttle,
                                        [this](QByteArrayView given) { return keyMatches(given); });
    if (!gate->listen(QHostAddress::Any, port)) {
        // Read before the gate is deleted. Until bind() nobody else owns the gate, so it is
        // deleted by hand here.
        m_error = gate->errorString();
        delete gate;
        m_front.reset();
        return false;
    }
    // Needs a gate that already listens. From here on Front owns it and m_gate only points to it,
    // which is why stop() clears the pointer and deletes nothing.
    m_front->bind(gate);
    m_gate = gate;
    m_error.clear();
    scheduleHeartbeat();
    return true;
}

void HallDisplayServer::stop() {
    if (m_heartbeatTimer) {
        m_clock.cancelTimer(m_heartbeatTimer);
        m_heartbeatTimer = 0;
    }
    // The sockets were moved from Front to this object, so destroying Front would not close them.
    disconnectAll();
    m_gate = nullptr;
    m_front.reset();
}

bool HallDisplayServer::isListening() const {
    return m_gate && m_gate->isListening();
}

quint16 HallDisplayServer::port() const {
    return isListening() ? m_gate->serverPort() : 0;
}

int HallDisplayServer::connectionCount() {
    return m_gate ? m_gate->connectionCount() : 0;
}

void HallDisplayServer::setKey(const QString& key) {
    const QByteArray bytes = key.toLatin1();
    // The key is set again at each change of state; without this check every such change would
    // throw out all displays.
    if (bytes == m_key)
        return;
    // Changed before the displays are cut off, so one that reconnects at once is measured against
    // the new key.
    m_key = bytes;
    disconnectAll();
}

// No key set yet means that nothing matches, so all requests are refused until setKey was called.
bool HallDisplayServer::keyMatches(QByteArrayView given) const {
    return HallDisplayKey::matches(given, m_key);
}

// ---- HTTP -------------------------------------------------------------------

bool HallDisplayServer::answer(const QHttpServerRequest& request, HttpPeer* peer) {
    // The path without its query, still percent-encoded; the names below are compared with it in
    // that form.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    const auto [key, rest] = splitPath(path);
    const bool upgrade = !request.value("upgrade").isEmpty();
    if (!keyMatches(key)) {
        // Reported to the same throttle the gate consults, so a miss noticed here also slows the
        // address's next connections.
        m_throttle.recordMiss(request.remoteAddress());
        if (upgrade)
            return false; // the HTTP server then calls refuse() and closes
        refuse(request, peer);
        return true;
    }
    m_throttle.recordMatch(request.remoteAddress());
    // A WebSocket is only opened at its one address.
    if (upgrade)
        return rest == kLiveName;

    // decltype(auto) keeps a reference where responder() returns one and a value where it returns
    // a value; plain auto would try to copy the responder.
    decltype(auto) responder = Front::responder(request, peer);
    // Checked after the key, so only someone who has it learns which methods are allowed. HEAD is
    // turned down too.
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write({{"Allow", "GET"}}, Status::MethodNotAllowed);
        return true;
    }
    // Relative addresses in the page need the root to end in a slash.
    if (path == "/" + key) {
        // From "/abc" the page's hall.css would resolve to "/hall.css", where splitPath takes
        // hall.css for the key and the request counts as a wrong guess. From "/abc/" it becomes
        // "/abc/hall.css".
        responder.write({{"Location", path + '/'}}, Status::MovedPermanently);
        return true;
    }
    if (rest == kStateName) {
        // Goes through stateMessage, so an outdated state is rebuilt first. It carries the
        // server's time, which a stored copy would give wrongly.
        responder.write(stateMessage(),
                        {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}});
        return true;
    }
    // Before the first announcement the name is empty, just like the rest of the page's own
    // address; without the first check the page would be answered as audio.
    if (!m_announcementName.isEmpty() && rest == m_announcementName.toUtf8()) {
        responder.write(m_announcement, {{"Content-Type", "audio/wav"}, {"Cache-Control", "no-store"}});
        // Tells that the file was requested and answered, not that it was played.
        Q_EMIT announcementFetched(request.remoteAddress().toString());
        return true;
    }
    for (const PageFile& f : kPageFiles) {
        if (rest != f.name)
            continue;
        // The key is part of the page's address, so no-referrer keeps the browser from passing it
        // on. With no-cache the browser asks again before it uses a stored copy, so a new program
        // version is picked up.
        responder.write(readResource(f.resource), {{"Content-Type", f.mimeType},
                                                   {"Cache-Control", "no-cache"},
                                                   {"X-Content-Type-Options", "nosniff"},
                                                   {"Referrer-Policy", "no-referrer"},
                                                   {"Content-Security-Policy", kSecurityPolicy}});
        return true;
    }
    responder.write(Status::NotFound);
    return true;
}

void HallDisplayServer::refuse(const QHttpServerRequest&, HttpPeer* peer) {
    Front::refuse(peer);
}

// ---- WebSocket --------------------------------------------------------------

void HallDisplayServer::acceptWebSockets() {
    // One signal can stand for several waiting connections. m_front is checked each time round
    // because a receiver of displaysChanged may stop the server.
    while (m_front && m_front->hasPendingWebSocketConnections()) {
        // Released from Front and given to this object, so that the socket's life no longer
        // depends on Front.
        QWebSocket* socket = m_front->nextPendingWebSocketConnection().release();
        socket->setParent(this);
        // The upgrade was checked; a renewal can have raced it.
        if (!keyMatches(splitPath(socket->requestUrl().path(QUrl::FullyEncoded).toLatin1()).first)) {
            // Not yet in m_clients, so there is nothing to drop and no display to report.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingFrameSize(kLargestClientMessage);
        // Needed beside the frame limit, since many small frames can make up one large message.
        socket->setMaxAllowedIncomingMessageSize(kLargestClientMessage);
        // Clients change nothing: a text is read only as the answer to a probe card.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onClientText(socket, text); });
        connect(socket, &QWebSocket::pong, this, [this, socket](quint64, const QByteArray& payload) {
            const auto it = m_clients.find(socket);
            // A pong nobody asked for says nothing about whether the display reads.
            if (it == m_clients.end() || !m_pingPayloads.contains(payload))
                return;
            // The heartbeat measures silence from this time.
            it->display.lastAnswer = m_clock.now();
            Q_EMIT displaysChanged();
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropClient(socket); });

        // Built before the display joins: bringing an outdated state up to date
        // sends it to every display already there.
        const QByteArray state = stateMessage();
        const QDateTime now = m_clock.now();
        Client client;
        client.socket = socket;
        // m_clients is keyed by socket, which says nothing about age; this number lets displays()
        // and probe() list by time of connection.
        client.order = ++m_connections;
        client.display.address = WrongKeyThrottle::machineAddress(socket->peerAddress());
        client.display.connectedAt = now;
        // Joining counts as a first answer, so a new display has the full silence limit before its
        // first pong is due.
        client.display.lastAnswer = now;
        m_clients.insert(socket, client);
        socket->sendTextMessage(QString::fromUtf8(state));
        Q_EMIT displaysChanged();
    }
}

void HallDisplayServer::dropClient(QWebSocket* socket) {
    // The heartbeat calls this after abort(), which may already have brought it here through
    // disconnected. Only the first call finds the entry, so the socket is released and the change
    // reported once.
    if (m_clients.remove(socket) == 0)
        return;
    // Wakes a waiting probe, which then stops waiting for this display.
    if (!m_probeToken.isEmpty())
        Q_EMIT probeAnswered();
    // Deleted later, because this can run inside one of the socket's own signals.
    socket->deleteLater();
    Q_EMIT displaysChanged();
}

void HallDisplayServer::disconnectAll() {
    if (m_clients.isEmpty())
        return;
    // Works on a copy with m_clients already empty, and cuts the signals before abort(), so
    // dropClient doesn't run for each socket and the change is reported once for all.
    const auto clients = m_clients;
    m_clients.clear();
    for (const Client& c : clients) {
        c.socket->disconnect(this);
        c.socket->abort();
        c.socket->deleteLater();
    }
    Q_EMIT displaysChanged();
}

QList<HallDisplayServer::Display> HallDisplayServer::displays() const {
    QList<Client> clients = m_clients.values();
    std::sort(clients.begin(), clients.end(),
              [](const Client& a, const Client& b) { return a.order < b.order; });
    QList<Display> list;
    list.reserve(clients.size());
    for (const Client& c : clients)
        list.append(c.display);
    return list;
}

// ---- the probe card ---------------------------------------------------------

void HallDisplayServer::onClientText(QWebSocket* socket, const QString& text) {
    // Checked before any parsing, so texts outside a probe cost little. A display's first valid
    // answer fixes its time; later ones are ignored.
    if (m_probeToken.isEmpty() || !m_clients.contains(socket) || m_probeShown.contains(socket))
        return;
    // Text that is no JSON object gives an empty object, whose missing type fails the comparison
    // below.
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.value(QStringLiteral("type")).toString() != QStringLiteral("shown") ||
        message.value(QStringLiteral("probe")).toString() != m_probeToken)
        return;
    m_probeShown.insert(socket, m_probeTime.elapsed());
    Q_EMIT probeAnswered();
}

QCoro::Task<QList<HallDisplayServer::ProbeAnswer>> HallDisplayServer::probe(QJsonObject card,
                                                                            std::chrono::milliseconds limit) {
    // The object can be destroyed while the coroutine waits; this pointer then turns null.
    QPointer<HallDisplayServer> self(this);
    // Fixes who was asked. The address is copied, so a display that has since gone can still be
    // named in the answers.
    struct Asked {
        QPointer<QWebSocket> socket;
        QString address;
    };
    QList<Client> clients = m_clients.values();
    std::sort(clients.begin(), clients.end(),
              [](const Client& a, const Client& b) { return a.order < b.order; });
    QList<Asked> asked;
    for (const Client& c : std::as_const(clients)) {
        Asked a;
        a.socket = c.socket;
        a.address = c.display.address;
        asked.append(a);
    }
    QList<ProbeAnswer> answers;
    if (asked.isEmpty())
        co_return answers;
    // The token says which probe an answer belongs to; a display can only know it by reading.
    m_probeToken = QString::number(QRandomGenerator::system()->generate64(), 16);
    m_probeShown.clear();
    m_probeTime.start();
    sendToAll(timed(jsonObject("type", QStringLiteral("probe"), "probe", m_probeToken, "card", card)));
    // Still waiting while at least one asked display is connected and has not answered; displays
    // that join later don't count.
    const auto pending = [&] {
        for (const Asked& a : std::as_const(asked))
            if (a.socket && m_clients.contains(a.socket) && !m_probeShown.contains(a.socket))
                return true;
        return false;
    };
    while (pending() && m_probeTime.elapsed() < limit.count()) {
        // Each answer or lost display wakes the loop, which then waits only for what is left: with
        // a limit of 5000 ms and an answer after 1200 ms, 3800 ms more.
        co_await qCoro(this, &HallDisplayServer::probeAnswered,
                       std::chrono::milliseconds(limit.count() - m_probeTime.elapsed()));
        // Has to come before pending() is called again, since that reads members.
        if (!self)
            co_return answers;
    }
    for (const Asked& a : std::as_const(asked)) {
        ProbeAnswer answer;
        answer.address = a.address;
        // A display that confirmed the card and then went away counts as dropped, not as shown.
        const bool here = a.socket && m_clients.contains(a.socket);
        answer.shown = here && m_probeShown.contains(a.socket);
        answer.afterMs = answer.shown ? m_probeShown.value(a.socket) : m_probeTime.elapsed();
        answer.dropped = !here;
        answers.append(answer);
    }
    // From here on late answers are ignored, and dropClient no longer signals a probe.
    m_probeToken.clear();
    m_probeShown.clear();
    co_return answers;
}

// ---- messages ---------------------------------------------------------------

QByteArray HallDisplayServer::timed(QJsonObject message) const {
    // The time is added only to the outgoing copy, not to m_state; otherwise no two states would
    // be equal and publishState would send each one again.
    const QDateTime now = m_clock.now();
    message.insert(QStringLiteral("serverTime"), static_cast<double>(now.toMSecsSinceEpoch()));
    // In seconds: one hour east of UTC gives 3600.
    message.insert(QStringLiteral("utcOffset"), now.offsetFromUtc());
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QByteArray HallDisplayServer::stateMessage() {
    // publishState runs inside this emit and replaces m_state, which is read right after it.
    if (m_stateStale)
        Q_EMIT stateWanted();
    return timed(m_state);
}

void HallDisplayServer::publishState(const QJsonObject& state) {
    // Cleared even when nothing changed, since the state has just been confirmed as current.
    m_stateStale = false;
    if (state == m_state)
        return;
    m_state = state;
    if (!m_clients.isEmpty())
        sendToAll(timed(m_state));
}

void HallDisplayServer::invalidateState() {
    // The old state stays, so that publishState can still tell whether the next one differs.
    m_stateStale = true;
}

// Not kept: only displays connected at this moment get the card.
void HallDisplayServer::publishAlarm(const QJsonObject& card) {
    sendToAll(timed(
        QJsonObject{{QStringLiteral("type"), QStringLiteral("alarm")}, {QStringLiteral("alarm"), card}}));
}

void HallDisplayServer::setAnnouncement(const QString& name, const QByteArray& wav) {
    // Only one announcement is held; from now on the previous name is answered with "not found".
    m_announcementName = name;
    m_announcement = wav;
}

void HallDisplayServer::sendToAll(const QByteArray& message) {
    const QString text = QString::fromUtf8(message);
    for (const Client& c : std::as_const(m_clients))
        c.socket->sendTextMessage(text);
}

void HallDisplayServer::scheduleHeartbeat() {
    m_heartbeatTimer = m_clock.startTimer(kHeartbeat, [this] {
        // This timer has fired, so its number must not be left for stop() to cancel.
        m_heartbeatTimer = 0;
        heartbeat();
        scheduleHeartbeat();
    });
}

void HallDisplayServer::heartbeat() {
    const QDateTime now = m_clock.now();
    // Collected first, because dropping a display changes m_clients, which the loop below is
    // walking through.
    QList<QWebSocket*> silent;
    // A display that stopped reading gathers what is sent to it here.
    for (const Client& c : std::as_const(m_clients))
        if (c.display.lastAnswer.secsTo(now) >= kSilenceLimit.count() ||
            c.socket->bytesToWrite() > kLargestBacklog)
            silent.append(c.socket);
    for (QWebSocket* s : silent) {
        // A closing handshake would wait for an answer from a display that no longer reads, so the
        // connection is cut at once.
        s->abort();
        dropClient(s);
    }
    if (m_clients.isEmpty())
        return;
    sendToAll(timed(QJsonObject{{QStringLiteral("type"), QStringLiteral("heartbeat")},
                                {QStringLiteral("health"), m_health}}));
    // Only answers to the latest pings count: they can only come from a display
    // that read them.
    const QByteArray payload = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    // Two payloads are kept, so a pong still on its way when the next ping goes out counts. After
    // pings A and B, ping C removes A, and B and C are accepted.
    if (m_pingPayloads.size() == 2)
        m_pingPayloads.removeFirst();
    m_pingPayloads.append(payload);
    for (const Client& c : std::as_const(m_clients))
        c.socket->ping(payload);
}

} // namespace talvorn
