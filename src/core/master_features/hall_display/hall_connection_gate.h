// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/hall_display/hall_request_screen.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QPointer>
#include <QTcpServer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace talvorn {

class Clock;
class WrongKeyThrottle;

// Stands before the HTTP server and sees every connection first. It bounds how
// many there are, from one machine and in all; holds back an address that keeps
// guessing keys for as long as the throttle says; screens each request before
// the server reads it (a wrong key, an oversized head or body are answered here
// and never reach the server); and closes connections that go quiet or take too
// long over a request. Open WebSockets are left to the server's heartbeat.
class HallConnectionGate : public QTcpServer {
    Q_OBJECT
public:
    // Far below the process's file limit, so that the program's own files,
    // database and printing never run short whatever the network holds.
    static constexpr int kMostConnections = 200;
    static constexpr int kMostPerMachine = 24;
    static constexpr std::chrono::seconds kIdleLimit{5};
    static constexpr std::chrono::seconds kRequestLimit{10};
    // A refused connection's answer is left this long to be read, while what
    // the client still sends is read and dropped, up to this much.
    static constexpr std::chrono::seconds kLinger{1};
    static constexpr qint64 kLingerBytes = 256 * 1024;
    static constexpr qint64 kReadBuffer = 64 * 1024;

    HallConnectionGate(Clock& clock, WrongKeyThrottle& throttle,
                       std::function<bool(QByteArrayView)> keyMatches, QObject* parent = nullptr);
    ~HallConnectionGate() override;

    // Connections open now, whatever their stage.
    int connectionCount();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    enum class Stage { Held, Screening, HandedOn, Upgraded, Refused };
    struct Watch {
        Watch(QTcpSocket* s, QString m, HallRequestScreen screening, QDateTime now)
            : socket(s), machine(std::move(m)), screen(std::move(screening)), lastActivity(std::move(now)) {}
        QPointer<QTcpSocket> socket;
        QString machine;
        HallRequestScreen screen;
        Stage stage = Stage::Held;
        bool handedOn = false;
        qint64 peeked = 0; // the part of the buffer already screened, until handed on
        qint64 dropped = 0;
        QDateTime lastActivity;
        QDateTime requestSince;
        QDateTime refusedAt;
    };

    void startScreening(Watch& watch);
    void readArrived(Watch& watch);
    void refuse(Watch& watch, int status);
    void handOn(Watch& watch);
    void makeRoom();
    void prune();
    void sweep();
    void scheduleSweep();

    Clock& m_clock;
    WrongKeyThrottle& m_throttle;
    std::function<bool(QByteArrayView)> m_keyMatches;
    std::vector<std::unique_ptr<Watch>> m_watches;
    int m_sweepTimer = 0;
    bool m_replaying = false;
};

} // namespace talvorn
