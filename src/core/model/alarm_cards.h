// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace talvorn::AlarmCards {

// An alarm card stays this long after its alarm or follow-up alarm, on the
// alarm monitor as on the hall display.
inline constexpr std::chrono::milliseconds kLife{90'000};
// More recent alarms than this: the newest keep their cards.
inline constexpr int kMost = 4;

} // namespace talvorn::AlarmCards
