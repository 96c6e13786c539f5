// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_connection_gate.h"

#include "core/master_features/hall_display/hall_refusal.h"
#include "core/master_features/hall_display/wrong_key_throttle.h"
#include "core/platform/clock.h"

#include <QTcpSocket>
#include <algorithm>

namespace talvorn {

namespace {

constexpr std::chrono::seconds kSweepStep{1};
// Out of descriptors for a moment: Qt stops accepting; try again after this.
constexpr std::chrono::seconds kAcceptPause{1};

bool isOpen(const QTcpSocket* socket) {
    return socket && socket->state() != QAbstractSocket::UnconnectedState;
}

} // namespace

HallConnectionGate::HallConnectionGate(Clock& clock, WrongKeyThrottle& throttle,
                                       std::function<bool(QByteArrayView)> keyMatches, QObject* parent)
    : QTcpServer(parent), m_clock(clock), m_throttle(throttle), m_keyMatches(std::move(keyMatches)) {
    connect(this, &QTcpServer::acceptError, this, [this] {
        QPointer<HallConnectionGate> self(this);
        m_clock.startTimer(kAcceptPause, [self] {
            if (self)
                self->resumeAccepting();
        });
    });
}

HallConnectionGate::~HallConnectionGate() {
    if (m_sweepTimer)
        m_clock.cancelTimer(m_sweepTimer);
    for (const auto& w : m_watches)
        if (w->socket)
            w->socket->disconnect(this);
}

int HallConnectionGate::connectionCount() {
    prune();
    return int(m_watches.size());
}

void HallConnectionGate::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    prune();
    const QString machine = WrongKeyThrottle::machineAddress(socket->peerAddress());
    const auto fromMachine = std::count_if(m_watches.begin(), m_watches.end(),
                                           [&](const auto& w) { return w->machine == machine; });
    // Full: the connection that has been silent longest, without ever sending a
    // byte, makes room. A display sends its request at once; connections held
    // open to fill the server do not keep the next display out.
    if (int(m_watches.size()) >= kMostConnections && fromMachine < kMostPerMachine)
        makeRoom();
    // The limits first: a connection refused here takes no turn at the throttle.
    const auto wait = int(m_watches.size()) >= kMostConnections || fromMachine >= kMostPerMachine
                          ? std::nullopt
                          : m_throttle.admit(socket->peerAddress());
    if (!wait) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // What a connection may hold before it is screened and read.
    socket->setReadBufferSize(kReadBuffer);
    auto watch = std::make_unique<Watch>(socket, machine, HallRequestScreen(m_keyMatches), m_clock.now());
    Watch& w = *watch;
    m_watches.push_back(std::move(watch));
    connect(socket, &QTcpSocket::readyRead, this, [this, &w] { readArrived(w); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, &w] { w.lastActivity = m_clock.now(); });
    scheduleSweep();
    if (wait->count() == 0) {
        startScreening(w);
        return;
    }
    // The socket is a child of the gate: while it lives, so does the gate.
    QPointer<QTcpSocket> held(socket);
    m_clock.startTimer(*wait, [this, held] {
        if (!isOpen(held))
            return;
        const auto it = std::find_if(m_watches.begin(), m_watches.end(),
                                     [&](const auto& w) { return w->socket == held; });
        if (it != m_watches.end())
            startScreening(**it);
    });
}

void HallConnectionGate::startScreening(Watch& w) {
    w.stage = Stage::Screening;
    w.lastActivity = m_clock.now();
    // What arrived while the connection was held announced itself to no one.
    if (w.socket->bytesAvailable() > 0)
        readArrived(w);
}

void HallConnectionGate::readArrived(Watch& w) {
    QTcpSocket* socket = w.socket;
    if (m_replaying || !socket)
        return;
    const QDateTime now = m_clock.now();
    w.lastActivity = now;
    switch (w.stage) {
    case Stage::Held:
    case Stage::Upgraded:
        return;
    case Stage::Refused:
        // Read and dropped, so that the refusal is not lost to a reset; but a
        // client that keeps on sending is cut off.
        w.dropped += socket->skip(socket->bytesAvailable());
        if (w.dropped > kLingerBytes)
            socket->abort();
        return;
    case Stage::Screening:
    case Stage::HandedOn:
        break;
    }
    QByteArray fresh;
    if (w.handedOn) {
        // The server reads everything on each signal, after the gate has seen it.
        fresh = socket->peek(socket->bytesAvailable());
    } else {
        const QByteArray all = socket->peek(socket->bytesAvailable());
        fresh = all.sliced(std::min<qsizetype>(w.peeked, all.size()));
        w.peeked = all.size();
    }
    const HallRequestScreen::Verdict verdict = w.screen.feed(fresh);

    if (!w.screen.inRequest())
        w.requestSince = QDateTime();
    else if (!w.requestSince.isValid())
        w.requestSince = now;
    using V = HallRequestScreen::Verdict;
    switch (verdict) {
    case V::Wait:
        return;
    case V::WrongKey:
        m_throttle.recordMiss(socket->peerAddress());
        refuse(w, 403);
        return;
    case V::Malformed:
        refuse(w, 400);
        return;
    case V::BodyTooLarge:
        refuse(w, 413);
        return;
    case V::HeadTooLarge:
        refuse(w, 431);
        return;
    case V::Complete:
        if (!w.handedOn)
            handOn(w);
        return;
    case V::Upgrade:
        if (!w.handedOn)
            handOn(w);
        w.stage = Stage::Upgraded;
        return;
    }
}

void HallConnectionGate::refuse(Watch& w, int status) {
    w.stage = Stage::Refused;
    w.refusedAt = m_clock.now();
    w.socket->skip(w.socket->bytesAvailable());
    w.socket->write(HallRefusal::answer(status));
}

void HallConnectionGate::handOn(Watch& w) {
    w.stage = Stage::HandedOn;
    w.handedOn = true;
    QTcpSocket* socket = w.socket;
    addPendingConnection(socket);
    // The server reads what the gate only looked at.
    if (socket && socket->bytesAvailable() > 0) {
        m_replaying = true;
        Q_EMIT socket->readyRead();
        m_replaying = false;
    }
}

void HallConnectionGate::makeRoom() {
    Watch* oldest = nullptr;
    for (const auto& w : m_watches)
        if (w->stage == Stage::Screening && w->peeked == 0 && isOpen(w->socket) &&
            (!oldest || w->lastActivity < oldest->lastActivity))
            oldest = w.get();
    if (!oldest)
        return;
    oldest->socket->abort();
    prune();
}

void HallConnectionGate::prune() {
    std::erase_if(m_watches, [this](const std::unique_ptr<Watch>& w) {
        if (isOpen(w->socket))
            return false;
        if (w->socket) {
            w->socket->disconnect(this);
            // Handed on, the server ends it; before that, it is the gate's.
            if (!w->handedOn)
                w->socket->deleteLater();
        }
        return true;
    });
}

void HallConnectionGate::sweep() {
    const QDateTime now = m_clock.now();
    const auto since = [&](const QDateTime& t) { return std::chrono::milliseconds(t.msecsTo(now)); };
    for (const auto& w : m_watches) {
        QTcpSocket* socket = w->socket;
        if (!isOpen(socket))
            continue;
        switch (w->stage) {
        case Stage::Held:
        case Stage::Upgraded:
            break;
        case Stage::Screening:
        case Stage::HandedOn:
            if (since(w->lastActivity) >= kIdleLimit ||
                (w->requestSince.isValid() && since(w->requestSince) >= kRequestLimit))
                socket->abort();
            break;
        case Stage::Refused:
            if (since(w->refusedAt) >= 2 * kLinger)
                socket->abort();
            else if (since(w->refusedAt) >= kLinger)
                socket->disconnectFromHost();
            break;
        }
    }
    prune();
}

void HallConnectionGate::scheduleSweep() {
    if (m_sweepTimer)
        return;
    m_sweepTimer = m_clock.startTimer(kSweepStep, [this] {
        m_sweepTimer = 0;
        sweep();
        if (!m_watches.empty())
            scheduleSweep();
    });
}

} // namespace talvorn
