// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace talvorn {

// A window's radio-stick service: the master's connects; every window's lists
// the serial ports of the machine for the settings card.
class RadioStick {
public:
    virtual ~RadioStick() = default;
    // Port names as the system lists them; empty when the listing fails.
    virtual QStringList availablePorts() const = 0;
    virtual bool isConnected() const = 0;
    virtual std::optional<QString> firmware() const = 0;
    // targetBaud -1: detect automatically.
    virtual QCoro::Task<bool> connect(QString port, int targetBaud) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    // Asks the connected stick for its version: the answer, or none when it is
    // not connected or gave none within `limit`.
    virtual QCoro::Task<std::optional<QString>> queryVersion(std::chrono::milliseconds /*limit*/) {
        co_return std::nullopt;
    }
    // When the stick last said anything; invalid while it never has.
    virtual QDateTime lastAnswer() const { return {}; }
};

} // namespace talvorn
