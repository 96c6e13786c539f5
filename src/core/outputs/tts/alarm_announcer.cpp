// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/alarm_announcer.h"

#include "core/async/detached.h"
#include "core/async/precise_sleep.h"
#include "core/settings/settings_catalogue.h"

#include <QPointer>

namespace talvorn {

namespace {

// Speaks an alarm after its head start and then repeats it in a detached coroutine. announce()
// gives each alarm a new number in m_alarm; repeat() and waitWhilePlaying() compare theirs with it
// after waiting and give up once a newer alarm has come. QPointer guards tell them whether the
// announcer was destroyed meanwhile.
QCoro::Task<> thenRun(QCoro::Task<> first, std::function<void()> then) {
    co_await std::move(first);
    if (then)
        then();
}

QCoro::Task<> noPause() {
    co_return;
}

} // namespace

AlarmAnnouncer::AlarmAnnouncer(SpeechOutput* speech, Clock& clock, QObject* parent)
    : QObject(parent), m_speech(speech), m_clock(clock) {}

// Any gong name other than "short" or "none" gives the standard gong.
AlarmGong AlarmAnnouncer::gongFor(const QJsonObject& settings, IncidentPriority priority) {
    const QString gong = SettingsCatalogue::alarmGongName(settings, name(priority));
    if (gong == QLatin1String("short"))
        return AlarmGong::Short;
    if (gong == QLatin1String("none"))
        return AlarmGong::None;
    return AlarmGong::Standard;
}

QCoro::Task<> AlarmAnnouncer::announce(QString text, IncidentPriority priority, QJsonObject settings,
                                       QCoro::Task<> pause, std::function<void()> afterPause) {
    const quint64 alarm = ++m_alarm;
    m_pending = 0;
    QCoro::Task<> waitPause = thenRun(std::move(pause), std::move(afterPause));
    // Without speech output the pause is still awaited and afterPause still runs.
    if (!m_speech) {
        co_await std::move(waitPause);
        co_return;
    }
    QPointer<AlarmAnnouncer> self(this);
    const AlarmGong gong = gongFor(settings, priority);
    co_await m_speech->speakAfter(text, gong, std::move(waitPause));
    if (!self)
        co_return;
    // Repetitions come on top of the first announcement: 2 means three in all.
    const int times = SettingsCatalogue::announcementRepeatCount(settings);
    if (times > 0)
        startDetached(
            repeat(text, gong, times,
                   std::chrono::seconds(SettingsCatalogue::announcementRepeatPauseSeconds(settings)), alarm));
}

QCoro::Task<> AlarmAnnouncer::waitWhilePlaying(quint64 alarm) {
    QPointer<AlarmAnnouncer> self(this);
    // self is tested first, as the members are gone once the announcer is.
    while (self && alarm == m_alarm && m_speech->isPlaying())
        co_await preciseSleep(m_clock, kPlayingPoll);
}

QCoro::Task<> AlarmAnnouncer::repeat(QString text, AlarmGong gong, int times, std::chrono::seconds pause,
                                     quint64 alarm) {
    QPointer<AlarmAnnouncer> self(this);
    m_pending = times;
    for (int i = 0; i < times; ++i) {
        co_await waitWhilePlaying(alarm);
        if (!self || alarm != m_alarm)
            co_return;
        co_await preciseSleep(m_clock, pause);
        if (!self || alarm != m_alarm)
            co_return;
        // Counted down before speaking: with two repetitions, m_pending is 1 during the first and
        // 0 during the last.
        --m_pending;
        co_await m_speech->speakAfter(text, gong, noPause());
        if (!self)
            co_return;
    }
}

} // namespace talvorn
