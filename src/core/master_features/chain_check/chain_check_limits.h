// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace talvorn {

// How long each step of "Alarmkette prüfen" may take.
struct ChainCheckLimits {
    // A printer warming up or a slow network spooler needs its time.
    std::chrono::milliseconds print{std::chrono::seconds(60)};
    // Past the length of gong and speech.
    std::chrono::milliseconds soundSlack{std::chrono::seconds(5)};
    std::chrono::milliseconds display{std::chrono::seconds(5)};
    std::chrono::milliseconds radio{std::chrono::seconds(2)};
    std::chrono::milliseconds printPoll{250};
};

} // namespace talvorn
