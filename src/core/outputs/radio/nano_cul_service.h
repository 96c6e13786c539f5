// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/radio/radio_stick.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

struct sp_port;

namespace talvorn {

class Clock;

class SerialLine;

// The radio stick on a serial port: finds a working baud rate by asking for
// the firmware version, keeps connection state and firmware text.
class NanoCulService : public QObject, public RadioStick {
    Q_OBJECT
public:
    static inline const QString kNotConnected = QStringLiteral("Nicht verbunden");

    using LineFactory = std::function<std::unique_ptr<SerialLine>()>;

    // clock: the detection's waits.
    // lineFactory: opens serial lines; default: the system's serial library.
    explicit NanoCulService(Clock& clock, LineFactory lineFactory = {}, QObject* parent = nullptr);
    ~NanoCulService() override;

    QStringList availablePorts() const override;

    bool isConnected() const override { return m_connected; }
    std::optional<QString> firmware() const override { return m_firmware; }
    int baud() const { return m_baud; }
    bool isDetecting() const { return m_detecting; }

    QCoro::Task<bool> connect(QString portName, int targetBaud) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<std::optional<QString>> queryVersion(std::chrono::milliseconds limit) override;
    QDateTime lastAnswer() const override { return m_lastAnswer; }
    void sendRawCommand();

    // Waits of the detection, shortened by tests.
    struct Timing {
        std::chrono::milliseconds settle{1200};
        std::chrono::milliseconds query{150};
        std::chrono::milliseconds betweenRates{200};
    };
    void setTiming(Timing timing) { m_timing = timing; }

Q_SIGNALS:
    void changed();
    // The stick sent a line (its firmware's answer).
    void answered(const QString& text);
    // The connected stick went away by itself (pulled, or its line failed).
    void lost();
    // Connected, firmware read or line lost outside a detection: what the other
    // windows show of the stick is due ("sync_cul_state", sent by the window).
    void settled();

private:
    QCoro::Task<bool> tryOpenAndCheck(QString portName, int baud);
    void onChunk(const QByteArray& bytes);
    void onReadFailed(const QString& error);
    void closePort();
    void disconnectNow();

    Clock& m_clock;
    LineFactory m_lineFactory;
    std::unique_ptr<SerialLine> m_line;
    bool m_connected = false;
    QString m_firmware = kNotConnected;
    int m_baud = 38400;
    bool m_detecting = false;
    QDateTime m_lastAnswer;
    Timing m_timing;
};

} // namespace talvorn
