// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/radio/serial_reader.h"

#ifdef TALVORN_HAVE_SERIALPORT
#include <libserialport.h>
#endif

#include <QElapsedTimer>
#include <algorithm>

namespace talvorn {

namespace {
// A short wait keeps stop() prompt.
constexpr unsigned kWaitMs = 100;
// A pulled stick leaves the line readable with nothing to read: this many
// wake-ups in a row without a byte and before the wait is up is a hang-up.
constexpr int kEmptyWakeLimit = 3;
const char* const kHungUp = "Verbindung zum Funkstick unterbrochen";

#ifdef TALVORN_HAVE_SERIALPORT
QString lastError(const char* fallback) {
    char* message = sp_last_error_message();
    QString error = QString::fromLocal8Bit(message && *message ? message : fallback);
    sp_free_error_message(message);
    return error;
}
#endif
} // namespace

SerialReader::SerialReader(sp_port* port, QObject* parent) : QThread(parent), m_port(port) {}

SerialReader::~SerialReader() {
    stop();
}

void SerialReader::stop() {
    m_stop = true;
    wait();
}

void SerialReader::run() {
#ifdef TALVORN_HAVE_SERIALPORT
    sp_event_set* events = nullptr;
    if (sp_new_event_set(&events) != SP_OK ||
        sp_add_port_events(events, m_port, static_cast<sp_event>(SP_EVENT_RX_READY | SP_EVENT_ERROR)) !=
            SP_OK) {
        sp_free_event_set(events);
        Q_EMIT readFailed(lastError("Lesefehler"));
        return;
    }
    const auto fail = [&](const QString& error) {
        sp_free_event_set(events);
        if (!m_stop)
            Q_EMIT readFailed(error);
    };
    char buffer[512];
    int emptyWakes = 0;
    QElapsedTimer waited;
    while (!m_stop) {
        waited.start();
        // Wakes on data, on an error and on a hang-up, else after kWaitMs.
        if (sp_wait(events, kWaitMs) != SP_OK)
            return fail(lastError("Lesefehler"));
        if (m_stop)
            break;
        // A hung-up line has no input queue any more: the query fails.
        const int waiting = sp_input_waiting(m_port);
        if (waiting < 0)
            return fail(lastError(kHungUp));
        if (waiting > 0) {
            const int n =
                sp_nonblocking_read(m_port, buffer, std::min<size_t>(sizeof buffer, size_t(waiting)));
            if (n < 0)
                return fail(lastError("Lesefehler"));
            if (n > 0) {
                emptyWakes = 0;
                Q_EMIT chunkReceived(QByteArray(buffer, n));
                continue;
            }
        }
        // Woken early with nothing to read: end of file, as a pulled stick gives.
        if (waited.elapsed() < kWaitMs / 2) {
            if (++emptyWakes >= kEmptyWakeLimit)
                return fail(QString::fromUtf8(kHungUp));
        } else {
            emptyWakes = 0;
        }
    }
    sp_free_event_set(events);
#else
    Q_EMIT readFailed(QStringLiteral("Keine Unterstützung für serielle Schnittstellen"));
#endif
}

} // namespace talvorn
