// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/radio/serial_line.h"

class QSerialPort;
class QTimer;

namespace talvorn {

// The real line through Qt SerialPort (Windows, where libserialport is not
// built). Reads arrive through the port's own notifications on this thread, so
// no reader thread is needed; a short poll drains the port besides them (see
// the source for why).
class QtSerialPortLine : public SerialLine {
    Q_OBJECT
public:
    using SerialLine::SerialLine;
    ~QtSerialPortLine() override;

    bool open(const QString& portName, int baud) override;
    void write(const QByteArray& bytes) override;
    void close() override;

private:
    void drain();

    QSerialPort* m_port = nullptr;
    QTimer* m_drainTimer = nullptr;
};

} // namespace talvorn
