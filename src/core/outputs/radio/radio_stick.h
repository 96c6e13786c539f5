// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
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
};

} // namespace talvorn
