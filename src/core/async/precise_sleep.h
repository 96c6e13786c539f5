// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <chrono>

namespace talvorn {

class Clock;

// A fixed wait that must not fire early (Qt's coarse timers may), on the
// window's clock: tests end it by advancing their clock.
QCoro::Task<> preciseSleep(Clock& clock, std::chrono::milliseconds duration);

// The same on the wall clock, for services that have no window clock.
QCoro::Task<> preciseSleep(std::chrono::milliseconds duration);

} // namespace talvorn
