// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window's two self-tests with every real part: the test sheet on
// two private CUPS PDF queues, the test sentence through the speech pipeline
// into the audio engine on SDL's disk driver.
#include "core/ipc/window_protocol.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "support/disk_audio.h"
#include "support/pdf_tools.h"
#include "support/private_cups.h"
#include "support/speech_assets.h"
#include "support/station.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/settings/alarm_settings_card.h"
#include "ui/settings/settings_view.h"
#include "ui/widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>

using namespace talvorn;

namespace {

// Presses the two test buttons of the alarm card and judges each result twice: by the snack bar
// text a user would see, and by what came out, PDF text from the print queues or samples from the
// disk audio device. Each test builds its own Station and gets the card through openAlarmCard,
// which waits for the view to finish loading and returns null if the window, the view or the card
// is missing. initTestCase has to run first, because it creates the queues that the station
// settings name and sets the data directory.
AlarmSettingsCard* openAlarmCard(test::Station& station) {
    AppWindow* window = station.open(WindowType::kSettings);
    auto* view = window ? window->findChild<SettingsView*>() : nullptr;
    if (!view || !test::waitUntil([&] { return !view->isLoading(); }))
        return nullptr;
    auto* card = qobject_cast<AlarmSettingsCard*>(view->card(QStringLiteral("alarm")));
    if (card)
        card->setExpanded(true);
    return card;
}

// Gives an empty string while no bar is shown, so the polling lambdas can compare texts without a
// null check.
QString snackText(const QWidget* w) {
    SnackBar* bar = SnackBar::current(w);
    // Without the invisible break chances the bar puts into long words.
    return bar ? bar->text().remove(QChar(0x200B)) : QString();
}

} // namespace

class TestSettingsSelfTest : public QObject {
    Q_OBJECT

    test::PrivateCups m_cups;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        // The names must match the printer_names setting in the print test.
        for (const char* queue : {"Wache1", "Wache2"})
            QVERIFY2(m_cups.addPdfQueue(QLatin1String(queue)), qPrintable(m_cups.error()));
        qputenv("TALVORN_DATA_DIR", test::SpeechAssets::buildDataDir().toLocal8Bit());
    }

    void testSheetReachesBothQueues() {
        test::Station station({{QStringLiteral("printer_names"), QStringLiteral("Wache1,Wache2")},
                               {QStringLiteral("depesche_org_name"), QStringLiteral("JF Velmsdorf")}});
        AlarmSettingsCard* card = openAlarmCard(station);
        QVERIFY(card);
        card->testPrintButton()->click();
        // click() runs its handlers before it returns, so the button must already be locked here,
        // before any event is processed.
        QVERIFY(!card->testPrintButton()->isEnabled());
        QVERIFY2(
            test::waitUntil(
                [&] { return snackText(card) == QStringLiteral("Testseite an 2 von 2 Druckern übergeben."); },
                30000),
            qPrintable(snackText(card)));
        QVERIFY(card->testPrintButton()->isEnabled());
        // The message only reports the hand-over to the queues, so the jobs must finish before
        // their output files are read.
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        for (const char* queue : {"Wache1", "Wache2"}) {
            const QString text = test::PdfTools::text(m_cups.outputFile(QLatin1String(queue)));
            QVERIFY2(text.contains(QStringLiteral("TESTSEITE - KEIN EINSATZ")), queue);
            QVERIFY2(text.contains(QStringLiteral("JF VELMSDORF")), queue);
        }
    }

    void testAnnouncementIsHeardOnlyWithAnAlarmMonitor() {
        // Declared before the station, so the device exists first and is destroyed last.
        test::DiskAudio disk(10); // faster than real time
        test::Station station;
        CyberneticTtsOrchestrator* speech = station.speech();
        QVERIFY(speech && speech->isInitialized());
        AlarmSettingsCard* card = openAlarmCard(station);
        QVERIFY(card);

        card->testAnnouncementButton()->click();
        QVERIFY(test::waitUntil([&] { return snackText(card).startsWith("Kein Alarm-Monitor geöffnet"); }));
        QVERIFY(!speech->engine().isAudioPlaying());

        // The same card is used again. The expected text differs from the refusal above, so a
        // leftover bar cannot satisfy the next wait.
        QVERIFY(station.open(WindowType::kAlarmMonitor));
        card->testAnnouncementButton()->click();
        QVERIFY(test::waitUntil([&] {
            return snackText(card) == QStringLiteral("Die Testdurchsage läuft über den Alarm-Monitor.");
        }));
        // The gong and after it the synthesised sentence reach the audio device.
        QFile gongFile(
            QDir(test::SpeechAssets::buildDataDir()).filePath(CyberneticTtsOrchestrator::kGongAsset));
        QVERIFY(gongFile.open(QIODevice::ReadOnly));
        // Decoded by the orchestrator itself, so the gong can be searched for sample by sample in
        // the recording.
        const QVector<qint16> gong = speech->extractRawPcm16(gongFile.readAll(), QStringLiteral("Erwartung"));
        // Fetches the recording anew on each poll and counts loud samples behind the gong: found
        // at 1000 with 4000 samples, counting starts at 5000. Until the gong is found the result
        // is 0.
        const auto voicedAfterGong = [&] {
            const QVector<qint16> out = disk.samples();
            const qsizetype at = test::findSamples(out, gong);
            if (at < 0)
                return qsizetype(0);
            return static_cast<qsizetype>(std::count_if(out.begin() + at + gong.size(), out.end(),
                                                        [](qint16 v) { return std::abs(v) > 500; }));
        };
        // At least a tenth of a second of voice.
        QVERIFY(test::waitUntil([&] { return voicedAfterGong() > 2205; }, 60000));
    }
};

QTEST_MAIN(TestSettingsSelfTest)
#include "tst_settings_self_test.moc"
