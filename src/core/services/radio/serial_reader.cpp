// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/services/radio/serial_reader.h"

#ifdef TALVORN_HAVE_SERIALPORT
#include <libserialport.h>
#endif

namespace talvorn {

// Reads the serial port on its own thread and hands the bytes on as signals until it is stopped or
// a read fails.
SerialReader::SerialReader(sp_port* port, QObject* parent) : QThread(parent), m_port(port) {}

SerialReader::~SerialReader() {
    stop();
}

// Blocks the caller until run() has returned, up to about one 100 ms read timeout.
void SerialReader::stop() {
    m_stop = true;
    wait();
}

void SerialReader::run() {
#ifdef TALVORN_HAVE_SERIALPORT
    char buffer[512];
    while (!m_stop) {
        // A short timeout keeps stop() prompt.
        const int n = sp_blocking_read_next(m_port, buffer, sizeof buffer, 100);
        // Data that arrives during a stop is dropped. A timeout gives n == 0 and simply loops.
        if (m_stop)
            return;
        if (n > 0) {
            Q_EMIT chunkReceived(QByteArray(buffer, n));
        } else if (n < 0) {
            char* message = sp_last_error_message();
            const QString error = QString::fromLocal8Bit(message ? message : "Lesefehler");
            // The library allocated the message, so it is freed only after the QString has copied
            // it.
            sp_free_error_message(message);
            Q_EMIT readFailed(error);
            return;
        }
    }
#else
    Q_EMIT readFailed(QStringLiteral("Keine Unterstützung für serielle Schnittstellen"));
#endif
}

} // namespace talvorn
