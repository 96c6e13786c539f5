#pragma once

#include <QCoro/QCoroTask>
#include <chrono>

namespace talvorn {

// A fixed wait that must not fire early (Qt's coarse timers may).
QCoro::Task<> preciseSleep(std::chrono::milliseconds duration);

} // namespace talvorn
