// SPDX-License-Identifier: GPL-3.0-or-later
// One alarm from the launch desk to the wall board, with every real part in one
// process: the window facility, the database file, the alarm sheet printed on a
// private CUPS PDF queue, gong and speech on SDL's disk driver.
#include "core/app/window_context.h"
#include "core/database/database_helper.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/outputs/alarm_sheet/alarm_print_service.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/state/incident_provider.h"
#include "support/disk_audio.h"
#include "support/pdf_tools.h"
#include "support/private_cups.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/speech_assets.h"
#include "support/station.h"
#include "support/temp_documents.h"
#include "support/ui_harness.h"
#include "ui/alarm_monitor/alarm_monitor_view.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"
#include "ui/app/app_window.h"
#include "ui/home/launcher.h"
#include "ui/incidents/incident_overview_row.h"
#include "ui/incidents/incident_overview_view.h"
#include "ui/incidents/unit_assignment_dialog.h"
#include "ui/widgets/check_row.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace talvorn;
using test::makeIncident;
using test::makeUnit;

namespace {

// Used for creating the queue, for the printer setting and for finding the printed file. The three
// have to agree, or the sheet never turns up where the test looks.
const QString kQueue = QStringLiteral("Wache1");
// Number and keyword describe the incident and also go into the expected name of the archived
// sheet.
const QString kNumber = QStringLiteral("2024-042");
const QString kKeyword = QStringLiteral("B3 Wohnungsbrand");
const QString kAddress = QStringLiteral("Hauptstraße 12, Musterstadt");

// An unreadable file gives an empty text, so a missing log fails the check on its content instead
// of needing a check of its own.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

using test::Station;

// Returns the candidates found in the text, in the order of the candidates and not of the text, so
// layout doesn't affect the comparison. It is a plain substring search: no call sign may be
// contained in another one. The three used here differ in the middle, as in 1/44-1, 1/30-1 and
// 1/83-1.
QStringList callsignsIn(const QString& text, const QStringList& candidates) {
    QStringList found;
    for (const QString& c : candidates)
        if (text.contains(c))
            found.append(c);
    return found;
}

} // namespace

// A single test walks the whole road, because each stage builds on the one before: the incident is
// saved, launched from the overview, shown on the monitor, printed and announced, and then
// extended by one unit. The second half repeats the checks of the first, so it has to tell new
// output from old, by deleting the printed file and by searching the sound from a later position.
class TestAlarmRoad : public QObject {
    Q_OBJECT

    test::PrivateCups m_cups;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        QVERIFY2(m_cups.addPdfQueue(kQueue), qPrintable(m_cups.error()));
        // Fonts, gong, synthesiser and voice as the build lays them out beside the program.
        const QString data = test::SpeechAssets::buildDataDir();
        // Without this check missing assets would show up much later, as a sound that fails to
        // come within its timeout.
        QVERIFY2(QFile::exists(data + QStringLiteral("/assets/sounds")), qPrintable(data));
        qputenv("TALVORN_DATA_DIR", data.toLocal8Bit());
    }

    void launchThenFollowUp() {
        test::DiskAudio disk(10); // faster than real time
        Station station({{QStringLiteral("fax_mode"), QStringLiteral("true")},
                         {QStringLiteral("printer_names"), kQueue}});
        // The speech pipeline has to be ready as soon as the station stands; there is no waiting
        // for it here.
        CyberneticTtsOrchestrator* speech = station.speech();
        QVERIFY(speech && speech->isInitialized());

        // Captured incident with two units; a third stands free.
        const Unit hlf = makeUnit(QStringLiteral("Florian Jugend 1/44-1"), QStringLiteral("HLF 20"));
        const Unit dlk = makeUnit(QStringLiteral("Florian Jugend 1/30-1"), QStringLiteral("DLK 23"));
        const Unit rtw = makeUnit(QStringLiteral("Florian Jugend 1/83-1"), QStringLiteral("RTW"));
        // The units are saved before the incident that names two of them. The count of 2 below
        // confirms that the incident took hlf and dlk and left rtw free for the follow-up.
        for (const Unit& u : {hlf, dlk, rtw})
            test::runTask(station.store().saveUnit(u));
        const Incident incident = makeIncident(kNumber, kKeyword, {.address = kAddress, .units = {hlf, dlk}});
        test::runTask(station.store().saveIncident(incident));
        QCOMPARE(station.store().unitsOfIncident(incident.id).size(), 2);

        AppWindow* monitorWindow = station.open(WindowType::kAlarmMonitor);
        AppWindow* overviewWindow = station.open(WindowType::kIncidentOverview);
        QVERIFY(monitorWindow && overviewWindow);
        auto* monitor = monitorWindow->findChild<AlarmMonitorView*>();
        auto* overview = overviewWindow->findChild<IncidentOverviewView*>();
        QVERIFY(monitor && overview);
        // The wall board starts empty, so the card seen later must come from the launch.
        QVERIFY(!monitor->overlay()->hasCards());

        // What the synthesiser handed to the engine, in order.
        QVector<QVector<qint16>> announced;
        // Context object of the connection, declared after the list and so destroyed before it:
        // the lambda can't write into a list that is already gone.
        QObject listener;
        connect(speech, &CyberneticTtsOrchestrator::speechSynthesised, &listener,
                [&](const QString&, const QVector<qint16>& samples) { announced.append(samples); });
        QFile gongFile(
            QDir(test::SpeechAssets::buildDataDir()).filePath(CyberneticTtsOrchestrator::kGongAsset));
        QVERIFY(gongFile.open(QIODevice::ReadOnly));
        // The gong is decoded by the orchestrator's own function, since the search compares sample
        // for sample and needs exactly the form that function yields.
        const QVector<qint16> gong = speech->extractRawPcm16(gongFile.readAll(), QStringLiteral("Erwartung"));
        // A gong decoded to nothing or to a few samples would be found almost anywhere and prove
        // nothing.
        QVERIFY(gong.size() > 22050);
        // Synthesis and playback lag behind the alarm by a machine-dependent time, so
        // wait for the sound itself: the gong, then the announcement, whole on the device.
        auto waitForPlayed = [&](const QVector<qint16>& words, qsizetype from) -> qsizetype {
            // Stays -1 until gong and words are found together, so the caller recognises a timeout
            // by a negative position.
            qsizetype at = -1;
            test::waitUntil(
                [&] {
                    // Read afresh on each attempt, because the output grows while the sound is
                    // playing.
                    const QVector<qint16> out = disk.samples();
                    const qsizetype g = test::findSamples(out, gong, from);
                    // The words must follow the gong without a gap: a gong of 30000 samples found
                    // at 1000 means they start at 31000. While they are still being written, mid()
                    // returns a shorter piece, which is unequal, and the wait goes on.
                    if (g < 0 || out.mid(g + gong.size(), words.size()) != words)
                        return false;
                    at = g;
                    return true;
                },
                60000);
            return at;
        };

        // EINSATZ STARTEN.
        IncidentOverviewRow* row = overview->rowFor(incident.id);
        QVERIFY(row && row->startButton());
        row->startButton()->click();

        auto workspaceOpen = [&] {
            // The list may hold empty entries, hence the check of the pointer before its window
            // type is read.
            for (AppWindow* w : station.allWindows())
                if (w && w->context().windowType() == WindowType::kIncidentWorkspace)
                    return true;
            return false;
        };
        // The test opens no workspace itself, so finding one shows that the launch did.
        QVERIFY(test::waitUntil(workspaceOpen, 30000));
        // Every window that was open at the launch (the new workspace pulls its state itself).
        for (AppWindow* w : {station.master(), monitorWindow, overviewWindow}) {
            // Each window is asked through its own context, so the new status has to have reached
            // all three and not just the master.
            QVERIFY(test::waitUntil([&] {
                const auto i = w->context().store().findIncident(incident.id);
                return i && i->status == IncidentStatus::Active;
            }));
        }
        QVERIFY(test::waitUntil(
            [&] { return monitor->overlay()->cardIncidentIds() == QStringList{incident.id}; }));
        // The tiles are expected with 1/30-1 before 1/44-1, although the incident was given its
        // units the other way round.
        QCOMPARE(monitor->overlay()->tileCallsigns(0), (QStringList{dlk.callsign, hlf.callsign}));

        // The sheet: archived and printed, naming both units.
        const QString archivePath = station.documents().dataRoot() + QStringLiteral("/depeschen/") +
                                    AlarmPrintService::archiveFileName(kNumber, kKeyword);
        // The path is put together by the same archiveFileName the print service offers, so the
        // test need not know how names are formed.
        QVERIFY(test::waitUntil([&] { return QFile::exists(archivePath); }, 20000));
        // The job reaches the queue only after the print pause: first its output, then its end.
        QVERIFY(test::waitUntil([&] { return QFile::exists(m_cups.outputFile(kQueue)); }, 20000));
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        // Contains the free unit too, so the comparisons below also prove that it is missing from
        // the first sheet.
        const QStringList all{hlf.callsign, dlk.callsign, rtw.callsign};
        QCOMPARE(callsignsIn(test::PdfTools::text(m_cups.outputFile(kQueue)), all),
                 (QStringList{hlf.callsign, dlk.callsign}));
        QCOMPARE(callsignsIn(test::PdfTools::text(archivePath), all),
                 (QStringList{hlf.callsign, dlk.callsign}));
        // The follow-up prints to the same path. If the first sheet stayed, the later wait for the
        // file would end at once and the old content would be read.
        QFile::remove(m_cups.outputFile(kQueue));

        // Exactly one announcement may have been synthesised so far; a second one would keep this
        // from coming true.
        QVERIFY(test::waitUntil([&] { return announced.size() == 1; }, 60000));
        const QVector<qint16> speech1 = announced[0];
        QVERIFY(speech1.size() > 22050);
        const qsizetype gong1 = waitForPlayed(speech1, 0);
        QVERIFY2(gong1 >= 0, "the first gong and announcement must be played whole");

        // Follow-up from the overview: one more unit.
        QVERIFY(test::waitUntil([&] {
            // The row is looked up anew instead of reusing the earlier pointer, since the overview
            // may have replaced it when the status changed. The open button shows that the row has
            // reached its started form.
            IncidentOverviewRow* r = overview->rowFor(incident.id);
            return r && r->openButton();
        }));
        overview->rowFor(incident.id)->adjustButton()->click();
        auto* dialog = test::waitForDialog<UnitAssignmentDialog>(overview);
        QVERIFY(dialog);
        // One row is left to choose: the two units already on the incident are not offered again.
        QCOMPARE(dialog->rows().size(), 1);
        QCOMPARE(dialog->rows()[0]->text(), rtw.callsign);
        dialog->rows()[0]->click();
        dialog->assignButton()->click();

        // The third tile is the sign that the follow-up has arrived. The next line makes sure it
        // joined the existing card instead of opening a second one.
        QVERIFY(test::waitUntil([&] { return monitor->overlay()->tileCallsigns(0).size() == 3; }, 30000));
        QCOMPARE(monitor->overlay()->cardIncidentIds(), QStringList{incident.id});
        QVERIFY(test::waitUntil([&] { return QFile::exists(m_cups.outputFile(kQueue)); }, 20000));
        QVERIFY2(m_cups.waitForJobs(), qPrintable(m_cups.error()));
        // All three call signs are expected now, so the new sheet names the units alarmed earlier
        // as well as the added one.
        QCOMPARE(callsignsIn(test::PdfTools::text(m_cups.outputFile(kQueue)), all), all);

        // Read at this point and not earlier, so that it includes the follow-up. The expected
        // sentence has the added unit directly after "zusätzlich aus: ", so no earlier unit may be
        // named before it.
        const QString log = readText(station.master()->context().logger().filePath());
        QVERIFY2(log.contains(
                     QString::fromUtf8("[Master IPC] Starte Sprachausgabe für Nachalarmierung: \"Achtung. "
                                       "Nachalarmierung. Es rücken zusätzlich aus: ") +
                     rtw.callsign),
                 qPrintable(log.right(3000)));

        QVERIFY(test::waitUntil([&] { return announced.size() == 2; }, 60000));
        const QVector<qint16> speech2 = announced[1];
        // The search starts behind the first announcement, otherwise the first gong would be found
        // again. With the gong at 1000, 30000 samples long, and 50000 samples of speech, it starts
        // at 81000.
        const qsizetype gong2 = waitForPlayed(speech2, gong1 + gong.size() + speech1.size());
        QVERIFY2(gong2 >= 0, "the follow-up gong and announcement must be played whole");
        // Equal samples would mean that the first announcement had been repeated instead of one
        // for the added unit.
        QVERIFY(speech2 != speech1);
    }
};

QTEST_MAIN(TestAlarmRoad)
#include "tst_alarm_road.moc"
