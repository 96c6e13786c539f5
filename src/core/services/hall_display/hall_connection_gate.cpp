// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/hall_display/hall_connection_gate.h"

#include "core/platform/clock.h"
#include "core/services/hall_display/wrong_key_throttle.h"

#include <QPointer>
#include <QTcpSocket>

namespace talvorn {

HallConnectionGate::HallConnectionGate(Clock& clock, WrongKeyThrottle& throttle, QObject* parent)
    : QTcpServer(parent), m_clock(clock), m_throttle(throttle) {}

void HallConnectionGate::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const auto wait = m_throttle.admit(socket->peerAddress());
    if (!wait) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (wait->count() == 0) {
        handOn(socket);
        return;
    }
    // The socket is a child of the gate: while it lives, so does the gate.
    QPointer<QTcpSocket> held(socket);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_clock.startTimer(*wait, [this, held] {
        if (!held || held->state() != QAbstractSocket::ConnectedState)
            return;
        disconnect(held, &QTcpSocket::disconnected, held, &QObject::deleteLater);
        handOn(held);
    });
}

void HallConnectionGate::handOn(QTcpSocket* socket) {
    addPendingConnection(socket);
    // What arrived while the connection was held announced itself to no one.
    if (socket->bytesAvailable() > 0)
        Q_EMIT socket->readyRead();
}

} // namespace talvorn
