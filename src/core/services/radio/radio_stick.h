#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace talvorn {

// The master's connection to the radio stick, as the hub sees it.
class RadioStick {
public:
    virtual ~RadioStick() = default;
    virtual bool isConnected() const = 0;
    virtual std::optional<QString> firmware() const = 0;
    // targetBaud -1: detect automatically.
    virtual QCoro::Task<bool> connect(QString port, int targetBaud) = 0;
    virtual QCoro::Task<> disconnect() = 0;
};

} // namespace talvorn
