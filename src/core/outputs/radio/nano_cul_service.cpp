// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/radio/nano_cul_service.h"

#include "core/async/detached.h"
#include "core/async/precise_sleep.h"
#include "core/outputs/radio/serial_line.h"
#include "core/outputs/radio/system_serial_ports.h"
#include "core/platform/clock.h"

#include <QCoro/QCoroSignal>
#include <QStringDecoder>
#include <array>

namespace talvorn {

namespace {
// Opens a serial line to the stick, asks for its version until text comes back, and keeps the
// resulting connection state. connect runs tryOpenAndCheck once for a given rate, or over these
// rates in order when asked for -1. The answer arrives through onChunk, which stores it in
// m_firmware, where the check looks after each wait; the line's signals must therefore be
// delivered during the sleeps. While m_detecting is set, single answers and read failures are not
// reported as settled or lost.
constexpr std::array kDetectionRates{38400, 115200, 9600, 57600};
}

NanoCulService::NanoCulService(Clock& clock, LineFactory lineFactory, QObject* parent)
    : QObject(parent), m_clock(clock), m_lineFactory(std::move(lineFactory)) {
    if (!m_lineFactory)
        m_lineFactory = [] { return SystemSerialPorts::openLine(); };
}

NanoCulService::~NanoCulService() {
    closePort();
}

QStringList NanoCulService::availablePorts() const {
    return SystemSerialPorts::list();
}

void NanoCulService::closePort() {
    if (m_line) {
        m_line->close();
        m_line.reset();
    }
}

void NanoCulService::disconnectNow() {
    closePort();
    m_connected = false;
    m_firmware = kNotConnected;
    Q_EMIT changed();
}

QCoro::Task<> NanoCulService::disconnect() {
    disconnectNow();
    co_return;
}

void NanoCulService::sendRawCommand() {
    if (m_line)
        m_line->write(QByteArray("V\r\n", 3));
}

QCoro::Task<std::optional<QString>> NanoCulService::queryVersion(std::chrono::milliseconds limit) {
    // During a detection the check sends its own queries, so a second one is turned away here.
    if (!m_connected || m_detecting || !m_line)
        co_return std::nullopt;
    // The wait is set up before the command goes out, so a quick answer is not missed. It yields
    // nothing once the limit passes.
    auto answer = qCoro(this, &NanoCulService::answered, limit);
    sendRawCommand();
    const std::optional<QString> text = co_await std::move(answer);
    co_return text;
}

QCoro::Task<bool> NanoCulService::connect(QString portName, int targetBaud) {
    if (targetBaud == -1) {
        m_detecting = true;
        for (std::size_t i = 0; i < kDetectionRates.size(); ++i) {
            const int rate = kDetectionRates[i];
            if (co_await tryOpenAndCheck(portName, rate)) {
                // Cleared before the signals, so that their receivers no longer see a detection
                // running.
                m_detecting = false;
                m_baud = rate;
                m_connected = true;
                Q_EMIT changed();
                Q_EMIT settled();
                co_return true;
            }
            // No pause after the last rate: the answer "no stick" is due now.
            if (i + 1 < kDetectionRates.size())
                co_await preciseSleep(m_clock, m_timing.betweenRates);
        }
        m_detecting = false;
        // Also drops the line left over from the last rate tried.
        disconnectNow();
        co_return false;
    }
    m_detecting = false;
    m_baud = targetBaud;
    if (co_await tryOpenAndCheck(portName, targetBaud)) {
        m_connected = true;
        Q_EMIT changed();
        Q_EMIT settled();
        co_return true;
    }
    disconnectNow();
    co_return false;
}

QCoro::Task<bool> NanoCulService::tryOpenAndCheck(QString portName, int baud) {
    try {
        closePort();
        // An answer left from an earlier connection or rate would otherwise pass as this one's.
        m_firmware.clear();
        auto line = m_lineFactory();
        SerialLine* raw = line.get();
        // Connected before open, so nothing the line reports early is lost. The qualified name is
        // needed because this class has a connect of its own.
        QObject::connect(raw, &SerialLine::chunkReceived, this, &NanoCulService::onChunk);
        QObject::connect(raw, &SerialLine::readFailed, this, &NanoCulService::onReadFailed);
        m_line = std::move(line);
        if (!raw->open(portName, baud))
            co_return false;
        co_await preciseSleep(m_clock, m_timing.settle);
        // With the default timing a silent port takes 1200 + 6 × 150 = 2100 ms per rate, so four
        // rates with three pauses of 200 ms take about 9 s.
        for (int attempt = 0; attempt < 6; ++attempt) {
            sendRawCommand();
            co_await preciseSleep(m_clock, m_timing.query);
            // The second test matters when disconnectNow ran during the wait: it writes that
            // placeholder text, which is no answer.
            if (!m_firmware.isEmpty() && m_firmware != kNotConnected)
                co_return true;
        }
    } catch (...) {
    }
    co_return false;
}

void NanoCulService::onChunk(const QByteArray& bytes) {
    if (!m_line || sender() != m_line.get())
        return; // a chunk of a port that was closed meanwhile
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = QString(decoder(bytes)).trimmed();
    // The error flag is valid only after the conversion above. A chunk of mere line ends trims to
    // nothing and leaves the firmware text as it was.
    if (decoder.hasError() || text.isEmpty())
        return;
    m_firmware = text;
    m_lastAnswer = m_clock.now();
    Q_EMIT answered(text);
    Q_EMIT changed();
    if (!m_detecting)
        Q_EMIT settled();
}

void NanoCulService::onReadFailed(const QString&) {
    if (!m_line || sender() != m_line.get())
        return;
    // While rates are tried, a failing line just gives no answer, and the loop in connect moves
    // on.
    if (m_detecting)
        return;
    disconnectNow();
    Q_EMIT settled();
    Q_EMIT lost();
}

} // namespace talvorn
