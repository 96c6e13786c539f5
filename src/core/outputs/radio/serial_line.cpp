// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/radio/serial_line.h"

#include "core/outputs/radio/serial_reader.h"

#ifdef TALVORN_HAVE_SERIALPORT
#include <libserialport.h>
#endif

namespace talvorn {

// Opens, writes to and closes a serial port through libserialport, while a SerialReader thread
// does the receiving. open() runs close() first, so one object can be reopened, and close() also
// serves the destructor and a failed port setup. Built without the library, open() returns false.
LibSerialPortLine::~LibSerialPortLine() {
    close();
}

bool LibSerialPortLine::open(const QString& portName, int baud) {
    close();
#ifdef TALVORN_HAVE_SERIALPORT
    sp_port* port = nullptr;
    if (sp_get_port_by_name(portName.toLocal8Bit().constData(), &port) != SP_OK)
        return false;
    if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
        sp_free_port(port);
        return false;
    }
    // From here close() does the cleanup, both closing and freeing the port. Until now a failed
    // step only had a port to free.
    m_port = port;
    if (sp_set_baudrate(port, baud) != SP_OK || sp_set_bits(port, 8) != SP_OK ||
        sp_set_parity(port, SP_PARITY_NONE) != SP_OK || sp_set_stopbits(port, 1) != SP_OK ||
        sp_set_rts(port, SP_RTS_ON) != SP_OK || sp_set_dtr(port, SP_DTR_ON) != SP_OK) {
        close();
        return false;
    }
    m_reader = new SerialReader(port, this);
    connect(m_reader, &SerialReader::chunkReceived, this, &SerialLine::chunkReceived, Qt::QueuedConnection);
    connect(m_reader, &SerialReader::readFailed, this, &SerialLine::readFailed, Qt::QueuedConnection);
    m_reader->start();
    return true;
#else
    Q_UNUSED(portName);
    Q_UNUSED(baud);
    return false;
#endif
}

void LibSerialPortLine::write(const QByteArray& bytes) {
#ifdef TALVORN_HAVE_SERIALPORT
    if (m_port)
        sp_blocking_write(m_port, bytes.constData(), static_cast<size_t>(bytes.size()), 500);
#else
    Q_UNUSED(bytes);
#endif
}

void LibSerialPortLine::close() {
    if (m_reader) {
        // The reader thread uses the port, so it is stopped and joined before the port is closed
        // and freed below.
        m_reader->stop();
        m_reader->disconnect(this);
        delete m_reader;
        m_reader = nullptr;
    }
#ifdef TALVORN_HAVE_SERIALPORT
    if (m_port) {
        sp_close(m_port);
        sp_free_port(m_port);
    }
#endif
    m_port = nullptr;
}

} // namespace talvorn
