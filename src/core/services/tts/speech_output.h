// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/services/tts/pronunciation_list.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace talvorn {

// Gong plus spoken announcement. speak() completes once playback has started (or
// the attempt failed); it never raises.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    virtual QCoro::Task<> speak(QString text) = 0;
    // The text as an alarm would say it, heard at the operator's PC only: no
    // gong, nothing for the hall display. `list` stands in for the stored
    // pronunciation list (one being edited); none: the stored one.
    virtual QCoro::Task<> audition(QString text, std::optional<PronunciationList> list) = 0;
    // Whether an announcement is still being heard.
    virtual bool isPlaying() { return false; }
};

} // namespace talvorn
