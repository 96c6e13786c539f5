// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

struct sp_port;

namespace talvorn {

// One open serial line: 8 data bits, no parity, 1 stop bit, RTS and DTR on.
// Received bytes arrive on the owner's event loop.
class SerialLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialLine() override = default;

    // Opens the port at `baud` and starts receiving; false when it cannot be opened.
    virtual bool open(const QString& portName, int baud) = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // Stops receiving and closes; no signal follows.
    virtual void close() = 0;

Q_SIGNALS:
    void chunkReceived(const QByteArray& bytes);
    void readFailed(const QString& error);
};

// The real line through libserialport, read on a background thread.
class LibSerialPortLine : public SerialLine {
    Q_OBJECT
public:
    using SerialLine::SerialLine;
    ~LibSerialPortLine() override;

    bool open(const QString& portName, int baud) override;
    void write(const QByteArray& bytes) override;
    void close() override;

private:
    sp_port* m_port = nullptr;
    class SerialReader* m_reader = nullptr;
};

} // namespace talvorn
