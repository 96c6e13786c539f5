// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTcpServer>

class QTcpSocket;

namespace talvorn {

class Clock;
class WrongKeyThrottle;

// Stands before the HTTP server and holds back each new connection from an
// address that keeps guessing keys for as long as the throttle says. A refused
// key closes its connection, so every guess passes through here.
class HallConnectionGate : public QTcpServer {
    Q_OBJECT
public:
    HallConnectionGate(Clock& clock, WrongKeyThrottle& throttle, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void handOn(QTcpSocket* socket);

    Clock& m_clock;
    WrongKeyThrottle& m_throttle;
};

} // namespace talvorn
