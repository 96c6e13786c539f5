// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "core/outputs/tts/speech_output.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <chrono>

namespace talvorn {

class Clock;

// An alarm's announcement as the settings want it: the gong chosen for the
// incident's priority, synthesis while the sheet prints, and repetitions after
// the announcement has ended. A newer alarm drops the repetitions of older ones.
class AlarmAnnouncer : public QObject {
    Q_OBJECT
public:
    // How often the announcer looks whether the announcement still plays.
    static constexpr std::chrono::milliseconds kPlayingPoll{250};

    AlarmAnnouncer(SpeechOutput* speech, Clock& clock, QObject* parent = nullptr);

    static AlarmGong gongFor(const QJsonObject& settings, IncidentPriority priority);

    // Completes once playback has started, not before `pause` (already running:
    // the sheet's head start) has ended; `afterPause` runs when it has.
    // Repetitions follow on their own.
    QCoro::Task<> announce(QString text, IncidentPriority priority, QJsonObject settings, QCoro::Task<> pause,
                           std::function<void()> afterPause = {});

    // Repetitions still to come (for tests and the log).
    int pendingRepetitions() const { return m_pending; }

private:
    QCoro::Task<> repeat(QString text, AlarmGong gong, int times, std::chrono::seconds pause, quint64 alarm);
    QCoro::Task<> waitWhilePlaying(quint64 alarm);

    SpeechOutput* m_speech;
    Clock& m_clock;
    quint64 m_alarm = 0;
    int m_pending = 0;
};

} // namespace talvorn
