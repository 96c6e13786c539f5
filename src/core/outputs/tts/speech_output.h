// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/tts/pronunciation_list.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace talvorn {

// The sound before an alarm's announcement.
enum class AlarmGong { Standard, Short, None };

// Gong plus spoken announcement. speak() completes once playback has started (or
// the attempt failed); it never raises.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    virtual QCoro::Task<> speak(QString text) = 0;
    // An alarm's announcement: synthesis may start at once, gong and speech
    // play once `pause` (already running) has ended. Completes once playback
    // has started.
    virtual QCoro::Task<> speakAfter(QString text, AlarmGong /*gong*/, QCoro::Task<> pause) {
        co_await std::move(pause);
        co_await speak(std::move(text));
    }
    // The text as an alarm would say it, heard at the operator's PC only: no
    // gong, nothing for the hall display. `list` stands in for the stored
    // pronunciation list (one being edited); none: the stored one.
    virtual QCoro::Task<> audition(QString text, std::optional<PronunciationList> list) = 0;
    // Whether an announcement is still being heard.
    virtual bool isPlaying() { return false; }
    // A short soft chime at the operator's PC (a unit is overdue); nothing
    // while anything else is heard.
    virtual void chime() {}
};

} // namespace talvorn
