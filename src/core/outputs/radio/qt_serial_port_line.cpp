// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/radio/qt_serial_port_line.h"

#include <QTimer>
#ifdef TALVORN_HAVE_QT_SERIALPORT
#include <QSerialPort>
#endif

namespace talvorn {

#ifdef TALVORN_HAVE_QT_SERIALPORT
namespace {
// Short against the stick's answer waits, long enough to cost nothing.
constexpr int kDrainIntervalMs = 25;
} // namespace
#endif

QtSerialPortLine::~QtSerialPortLine() {
    close();
}

bool QtSerialPortLine::open(const QString& portName, int baud) {
    close();
#ifdef TALVORN_HAVE_QT_SERIALPORT
    auto* port = new QSerialPort(portName, this);
    if (!port->open(QIODevice::ReadWrite)) {
        delete port;
        return false;
    }
    if (!port->setBaudRate(baud) || !port->setDataBits(QSerialPort::Data8) ||
        !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::OneStop) ||
        !port->setFlowControl(QSerialPort::NoFlowControl)) {
        port->close();
        delete port;
        return false;
    }
    // RTS and DTR on where the port has them; a line without modem signals
    // (a pseudo-terminal behind Wine's COM port) still carries the stick's bytes.
    port->setRequestToSend(true);
    port->setDataTerminalReady(true);
    port->clearError();
    m_port = port;
    connect(port, &QSerialPort::readyRead, this, &QtSerialPortLine::drain);
    // Qt SerialPort starts a read only when the port reports a received
    // character (an overlapped WaitCommEvent on its completion port). A port
    // that never completes that wait there, as Wine's COM ports do, leaves every
    // answer unread; each read of the port starts a read of its own, so a short
    // poll takes the bytes in whether the event comes or not.
    m_drainTimer = new QTimer(this);
    m_drainTimer->setInterval(kDrainIntervalMs);
    connect(m_drainTimer, &QTimer::timeout, this, &QtSerialPortLine::drain);
    m_drainTimer->start();
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A stick pulled out shows as a resource error; a write timeout is not fatal.
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
            Q_EMIT readFailed(m_port->errorString());
    });
    return true;
#else
    Q_UNUSED(portName);
    Q_UNUSED(baud);
    return false;
#endif
}

void QtSerialPortLine::drain() {
#ifdef TALVORN_HAVE_QT_SERIALPORT
    if (!m_port)
        return;
    const QByteArray bytes = m_port->readAll();
    if (!bytes.isEmpty())
        Q_EMIT chunkReceived(bytes);
#endif
}

void QtSerialPortLine::write(const QByteArray& bytes) {
#ifdef TALVORN_HAVE_QT_SERIALPORT
    if (m_port)
        m_port->write(bytes);
#else
    Q_UNUSED(bytes);
#endif
}

void QtSerialPortLine::close() {
    delete m_drainTimer;
    m_drainTimer = nullptr;
#ifdef TALVORN_HAVE_QT_SERIALPORT
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        delete m_port;
        m_port = nullptr;
    }
#endif
}

} // namespace talvorn
