// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm announcement as the settings want it: the gong per priority, the
// sheet's head start, repetitions after the announcement has ended, and a newer
// alarm dropping an older one's repetitions. On a manual clock.
#include "core/async/detached.h"
#include "core/async/precise_sleep.h"
#include "core/outputs/tts/alarm_announcer.h"
#include "core/settings/settings_catalogue.h"
#include "support/manual_clock.h"
#include "support/recording_services.h"

#include <QJsonDocument>
#include <QTest>

using namespace talvorn;
using namespace std::chrono_literals;
namespace SC = SettingsCatalogue;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Both numbers are stored as strings, the form the clamping test below also feeds in.
QJsonObject repeating(int times, int pauseSeconds) {
    return {{QString(SC::kAnnouncementRepeatCount), QString::number(times)},
            {QString(SC::kAnnouncementRepeatPause), QString::number(pauseSeconds)}};
}

} // namespace

// Each test starts one or two announcements on a clock that moves only in step(), then reads from
// the recording speech double which texts and gongs were asked for. m_playing plays the part of
// the loudspeaker: while it is true, the announcer is told that the last announcement can still be
// heard.
class TestAlarmAnnouncer : public QObject {
    Q_OBJECT

    void step(std::chrono::milliseconds by) {
        // The clock moves first so that due sleeps end, then the event loop resumes what waited on
        // them. The 30 ms that follow are real time, which the manual clock cannot supply.
        m_clock.advance(by);
        QCoreApplication::processEvents();
        QTest::qWait(30); // the double's own short speak
    }
    void announce(const QString& text, const QJsonObject& settings, std::chrono::milliseconds pause = 300ms) {
        // Started without waiting: the head start ends only when the test moves the clock, so
        // waiting here would never return.
        startDetached(
            m_announcer->announce(text, IncidentPriority::High, settings, preciseSleep(m_clock, pause)));
    }

private Q_SLOTS:
    void init() {
        m_speech = std::make_unique<test::RecordingSpeech>();
        m_announcer = std::make_unique<AlarmAnnouncer>(m_speech.get(), m_clock);
        // The lambda reads the flag at each call, so a test can change it in the middle of an
        // announcement.
        m_speech->playing = [this] { return m_playing; };
        m_playing = false;
    }

    void gongPerPriority_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("gong");
        const QString set = S(R"({"low":"short","medium":"none","high":"standard"})");
        QTest::newRow("unset") << QString() << int(IncidentPriority::High) << int(AlarmGong::Standard);
        QTest::newRow("low short") << set << int(IncidentPriority::Low) << int(AlarmGong::Short);
        QTest::newRow("medium none") << set << int(IncidentPriority::Medium) << int(AlarmGong::None);
        QTest::newRow("high standard") << set << int(IncidentPriority::High) << int(AlarmGong::Standard);
        QTest::newRow("unknown name")
            << S(R"({"low":"laut"})") << int(IncidentPriority::Low) << int(AlarmGong::Standard);
        // The bare word is a valid gong name but not a JSON object, so the result is Standard and
        // not Short.
        QTest::newRow("not JSON") << S("short") << int(IncidentPriority::Low) << int(AlarmGong::Standard);
    }
    void gongPerPriority() {
        QFETCH(QString, stored);
        QFETCH(int, priority);
        QFETCH(int, gong);
        QJsonObject settings;
        // A null string leaves the key out altogether, which is the "unset" row.
        if (!stored.isNull())
            settings.insert(QString(SC::kAlarmGongs), stored);
        QCOMPARE(int(AlarmAnnouncer::gongFor(settings, IncidentPriority(priority))), gong);
    }

    void repeatCountAndPauseAreClamped_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("pause");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("seconds");
        QTest::newRow("unset") << QString() << QString() << 0 << 20;
        QTest::newRow("in range") << S("2") << S("45") << 2 << 45;
        // The count is held to 0..3 and the pause to 10..60 seconds, so 9 becomes 3 and 3 becomes
        // 10.
        QTest::newRow("too many, too short") << S("9") << S("3") << 3 << 10;
        QTest::newRow("negative, too long") << S("-1") << S("600") << 0 << 60;
        // Text that is no number gives the defaults 0 and 20; reading it as zero and clamping
        // would give a pause of 10.
        QTest::newRow("not numbers") << S("oft") << S("lang") << 0 << 20;
    }
    void repeatCountAndPauseAreClamped() {
        QFETCH(QString, count);
        QFETCH(QString, pause);
        QFETCH(int, times);
        QFETCH(int, seconds);
        QJsonObject settings;
        if (!count.isNull())
            settings = {{QString(SC::kAnnouncementRepeatCount), count},
                        {QString(SC::kAnnouncementRepeatPause), pause}};
        QCOMPARE(SC::announcementRepeatCount(settings), times);
        QCOMPARE(SC::announcementRepeatPauseSeconds(settings), seconds);
    }

    void playsAfterTheSheetsHeadStart() {
        announce(S("Einsatz"), {});
        // One millisecond short of the 300 ms head start; the next step completes it.
        step(299ms);
        QVERIFY(m_speech->texts.isEmpty());
        step(1ms);
        QTRY_COMPARE(m_speech->texts, QStringList{S("Einsatz")});
        QCOMPARE(m_speech->gongs, QList<AlarmGong>{AlarmGong::Standard});
    }

    // Each repetition waits for the announcement to end, then for the pause.
    void repeatsAfterTheAnnouncementHasEnded() {
        m_playing = true;
        announce(S("Einsatz"), repeating(2, 10));
        step(300ms);
        QTRY_COMPARE(m_speech->texts.size(), 1);
        step(30s); // still heard: no repetition yet
        QCOMPARE(m_speech->texts.size(), 1);
        m_playing = false;
        // The end of the announcement is noticed by polling, so one poll interval passes before
        // the 10 s pause is counted as 9 s + 1 s.
        step(AlarmAnnouncer::kPlayingPoll);
        step(9s);
        QCOMPARE(m_speech->texts.size(), 1);
        step(1s);
        QTRY_COMPARE(m_speech->texts.size(), 2);
        step(AlarmAnnouncer::kPlayingPoll);
        step(10s);
        QTRY_COMPARE(m_speech->texts.size(), 3);
        // Another 80 s would bring out a surplus repetition; three texts are the announcement plus
        // its two repetitions.
        for (int i = 0; i < 4; ++i)
            step(20s);
        QCOMPARE(m_speech->texts, (QStringList{S("Einsatz"), S("Einsatz"), S("Einsatz")}));
        QCOMPARE(m_announcer->pendingRepetitions(), 0);
    }

    void newerAlarmDropsTheRepetitions() {
        announce(S("Erster"), repeating(1, 10));
        step(300ms);
        QTRY_COMPARE(m_speech->texts.size(), 1);
        // Half of the first alarm's 10 s pause is over, so its repetition is still pending when
        // the second alarm arrives.
        step(5s);
        announce(S("Zweiter"), repeating(1, 10));
        step(300ms);
        QTRY_COMPARE(m_speech->texts.size(), 2);
        for (int i = 0; i < 6; ++i)
            step(5s);
        QCOMPARE(m_speech->texts, (QStringList{S("Erster"), S("Zweiter"), S("Zweiter")}));
    }

private:
    // Members are destroyed in reverse order, so the announcer goes before the speech double and
    // the clock it was given.
    test::ManualClock m_clock;
    std::unique_ptr<test::RecordingSpeech> m_speech;
    std::unique_ptr<AlarmAnnouncer> m_announcer;
    bool m_playing = false;
};

QTEST_GUILESS_MAIN(TestAlarmAnnouncer)
#include "tst_alarm_announcer.moc"
