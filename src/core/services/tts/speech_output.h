// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace talvorn {

// Gong plus spoken announcement. speak() completes once playback has started (or
// the attempt failed); it never raises.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    virtual QCoro::Task<> speak(QString text) = 0;
    // Whether an announcement is still being heard.
    virtual bool isPlaying() { return false; }
};

} // namespace talvorn
