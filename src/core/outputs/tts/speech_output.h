// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/tts/pronunciation_list.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace talvorn {

// The sound before an alarm's announcement.
enum class AlarmGong { Standard, Short, None };

// What an announcement played to be checked really sent to the sound device.
struct PlayedAnnouncement {
    // Why it did not play in full, as a German phrase; empty when it did.
    QString error;
    // The synthesiser's time; -1 when it did not run.
    qint64 synthesisMs = -1;
    quint64 gongSamples = 0;
    quint64 speechSamples = 0;
    // Samples the engine handed to the device (gong and speech together).
    quint64 playedSamples = 0;
    qint64 playMs = 0;
    quint32 sampleRate = 22050;
};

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
    // Samples the sound device took since it was opened; none while it is not open.
    virtual std::optional<quint64> playedSamples() { return std::nullopt; }
    // A short soft chime at the operator's PC (a unit is overdue); nothing
    // while anything else is heard.
    virtual void chime() {}
    // Gong and text at the operator's PC only, awaited until the engine has
    // handed every sample to the device or `slack` past their length has gone.
    virtual QCoro::Task<PlayedAnnouncement> playCounted(QString /*text*/,
                                                        std::chrono::milliseconds /*slack*/) {
        PlayedAnnouncement none;
        none.error = QStringLiteral("keine Sprachausgabe vorhanden");
        co_return none;
    }
};

} // namespace talvorn
