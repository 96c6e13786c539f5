// SPDX-License-Identifier: GPL-3.0-or-later
// "Alarmkette prüfen" with every real part: a private CUPS with a working and
// a stopped PDF queue, the speech pipeline into the audio engine on SDL's disk
// driver, an alarm monitor window, and headless Chromium as hall display.
#include "core/hub/master_hub.h"
#include "core/ipc/window_protocol.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/disk_audio.h"
#include "support/free_port.h"
#include "support/hall_display_client.h"
#include "support/headless_chromium.h"
#include "support/pdf_tools.h"
#include "support/private_cups.h"
#include "support/speech_assets.h"
#include "support/station.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/chain_check/chain_check_button.h"
#include "ui/chain_check/chain_check_dialog.h"
#include "ui/settings/alarm_settings_card.h"
#include "ui/settings/settings_view.h"
#include "ui/theme/app_themes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

using Outcome = ChainCheckRow::Outcome;

// Opens a settings window and hands back its alarm card, already expanded. The result is null when
// the window, its view or the card is missing, or when the view is still loading as waitUntil
// gives up, so the caller has to check it before use.
AlarmSettingsCard* openAlarmCard(Station& station) {
    AppWindow* window = station.open(WindowType::kSettings);
    auto* view = window ? window->findChild<SettingsView*>() : nullptr;
    // The test for a missing view comes first, because the waiting lambda dereferences the
    // pointer. The card is asked for after loading has ended.
    if (!view || !waitUntil([&] { return !view->isLoading(); }))
        return nullptr;
    // qobject_cast gives null for a missing card as well as for a card of another type, so the one
    // check below covers both.
    auto* card = qobject_cast<AlarmSettingsCard*>(view->card(QStringLiteral("alarm")));
    if (card)
        card->setExpanded(true);
    return card;
}

// Presses the button and waits for the dialog's answer.
ChainCheckDialog* pressAndWait(ChainCheckButton* button) {
    // Callers pass the result of findChild straight in. A missing button therefore ends as a null
    // dialog, which the caller's QVERIFY reports, instead of a crash.
    if (!button)
        return nullptr;
    button->click();
    // The dialog is read straight after click() with no wait in between, so it has to exist by the
    // time the click has been handled.
    ChainCheckDialog* dialog = button->dialog();
    if (!dialog)
        return nullptr;
    // The spy needs the dialog, so it can be attached only after the click. The answer has to
    // arrive later through the event loop, which wait() keeps running.
    QSignalSpy checked(dialog, &ChainCheckDialog::checked);
    // 120000 ms is the upper bound; wait() returns as soon as the signal comes. A timeout gives
    // null, so a dialog that is returned has finished its check and its rows can be read.
    if (!checked.wait(120000))
        return nullptr;
    return dialog;
}

// Finds a row by its exact subject and returns a pointer into the caller's list, valid while that
// list lives unchanged. Null means there is no such row. With equal subjects the first one wins,
// which is why the hall display test below collects its two rows itself.
const ChainCheckRow* rowOf(const QList<ChainCheckRow>& rows, const QString& subject) {
    for (const ChainCheckRow& r : rows)
        if (r.subject == subject)
            return &r;
    return nullptr;
}

// Joins the texts of all rows, one per line, to serve as the failure message: a failed check then
// shows the whole result and not just the row it looked at.
QString listed(const QList<ChainCheckRow>& rows) {
    QStringList lines;
    for (const ChainCheckRow& r : rows)
        lines << r.text;
    return lines.join(QLatin1Char('\n'));
}

// A file that can't be opened reads as empty, so a database without a -wal file simply adds
// nothing to the comparison.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Handed to Station to shorten the waiting times of the check. Both limits reappear in expected
// texts: 10 s as "nicht gedruckt – nach 10," and 5 s as "keine Bestätigung nach 5,0 s". Whoever
// changes a limit has to change its text too.
void shortLimits(MasterServices& services) {
    // Room for a loaded machine: the working queue must finish well inside them.
    services.chainCheckLimits.print = std::chrono::seconds(10);
    // A silent hall display costs the test this long, because its row can fail only once the limit
    // has run out.
    services.chainCheckLimits.display = std::chrono::seconds(5);
}

} // namespace

// The print queues are set up once and shared by the tests, while each test builds its own Station
// and so starts from its own settings and windows. Each one presses the chain check button, waits
// for the dialog and compares its rows by subject, outcome and text. What differs is the
// surroundings: all outputs present, a sound device that can't open, or two hall displays of which
// one stays silent.
class TestAlarmChainCheck : public QObject {
    Q_OBJECT

    PrivateCups m_cups;

private Q_SLOTS:
    // Qt Test runs this once before the tests, and a failure here keeps them from running against
    // a half-built print system.
    void initTestCase() {
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        // Both queues are created alike; the difference between them is made by cupsdisable
        // afterwards, which needs the queue to exist.
        for (const char* queue : {"PDF", "Gestoppt"})
            QVERIFY2(m_cups.addPdfQueue(QLatin1String(queue)), qPrintable(m_cups.error()));
        // A stopped queue takes jobs and never prints them.
        QVERIFY2(m_cups.run(QStringLiteral("cupsdisable"), {QStringLiteral("Gestoppt")}),
                 qPrintable(m_cups.error()));
        // Set before the first Station is built, and valid for the whole process, so the later
        // tests find the speech assets as well.
        qputenv("TALVORN_DATA_DIR", SpeechAssets::buildDataDir().toLocal8Bit());
    }

    void everyOutputConfirmsItsStep() {
        // Declared before the station and therefore destroyed after it, so the audio output
        // outlasts the program that plays into it.
        DiskAudio disk(10); // faster than real time
        Station station({{QString(SettingsCatalogue::kFaxMode), QStringLiteral("true")},
                         {QStringLiteral("printer_names"), QStringLiteral("PDF,Gestoppt")}},
                        shortLimits);
        // Opened before the button is pressed, so that a window is there to confirm the alarm.
        // Without one the row fails, as the next test shows.
        AppWindow* monitor = station.open(WindowType::kAlarmMonitor);
        QVERIFY(monitor);
        AlarmSettingsCard* card = openAlarmCard(station);
        QVERIFY(card);
        const QString databaseFile = station.master()->context().database().filePath();
        // State and database are recorded after all windows are open and before the button is
        // pressed, so a difference found later can come only from the check itself.
        const QByteArray stateBefore = station.master()->context().hub()->collectFullStateJson();
        // With write-ahead logging SQLite puts new commits into the -wal file before they reach
        // the main file. Both are read, because the main file alone could look unchanged after a
        // write.
        const QByteArray fileBefore =
            fileBytes(databaseFile) + fileBytes(databaseFile + QStringLiteral("-wal"));

        ChainCheckDialog* dialog = pressAndWait(card->findChild<ChainCheckButton*>());
        QVERIFY(dialog);
        const QList<ChainCheckRow> rows = dialog->rows();
        const QString all = listed(rows);

        // The subject must match exactly, whereas the text is just the beginning of the row's
        // text, since measured times differ from run to run.
        struct Expected {
            const char* subject;
            Outcome outcome;
            const char* text;
        };
        // "nach 10," stops at the comma on purpose: the whole seconds follow from the limit of 10
        // s, the decimals depend on the machine.
        const Expected expected[] = {
            {"Drucker PDF", Outcome::Passed, "Drucker PDF: gedruckt in "},
            {"Drucker Gestoppt", Outcome::Failed, "Drucker Gestoppt: nicht gedruckt – nach 10,"},
            {"Sprachsynthese", Outcome::Passed, "Sprachsynthese: "},
            {"Gong", Outcome::Passed, "Gong: "},
            {"Durchsage", Outcome::Passed, "Durchsage: "},
            {"Alarm-Monitor", Outcome::Passed, "Alarm-Monitor: angezeigt nach "},
            {"Funkstick", Outcome::Skipped, "Funkstick: nicht verbunden"},
        };
        for (const Expected& e : expected) {
            // The pointer is checked first because the two checks after it dereference it. Once
            // the loop is through, the subjects in the table are known to exist, and the lines
            // below use rowOf without asking again.
            const ChainCheckRow* r = rowOf(rows, QString::fromUtf8(e.subject));
            QVERIFY2(r, qPrintable(QString::fromUtf8(e.subject) + "\n" + all));
            QVERIFY2(r->outcome == e.outcome, qPrintable(all));
            QVERIFY2(r->text.startsWith(QString::fromUtf8(e.text)), qPrintable(all));
        }
        // The stopped queue says where it stuck; the speech ran its whole length.
        QVERIFY2(rowOf(rows, "Drucker Gestoppt")->text.endsWith("angehalten (Drucker gestoppt)"),
                 qPrintable(all));
        QVERIFY2(rowOf(rows, "Durchsage")->text.endsWith(" s abgespielt"), qPrintable(all));

        // The failure is red in the table.
        const int stopped =
            static_cast<int>(std::find_if(rows.begin(), rows.end(),
                                          [](const ChainCheckRow& r) {
                                              return r.subject == QStringLiteral("Drucker Gestoppt");
                                          }) -
                             rows.begin());
        // The index was counted in rows(), so this relies on the table listing its rows in the
        // same order.
        QCOMPARE(dialog->table()->item(stopped, 1)->foreground().color(), AppThemes::of(dialog).danger);

        // The sheet came out of the working queue, marked as a probe.
        QVERIFY(
            PdfTools::text(m_cups.outputFile(QStringLiteral("PDF"))).contains(QStringLiteral("PROBEALARM")));
        // In the session log, failures included.
        const QString log = QString::fromUtf8(fileBytes(station.master()->context().logger().filePath()));
        // The message carries just the last 2000 characters of the log, enough to see what was
        // written instead.
        QVERIFY2(log.contains(QStringLiteral("[Alarmkette] Drucker Gestoppt: nicht gedruckt")),
                 qPrintable(log.right(2000)));
        QVERIFY(log.contains(QStringLiteral("[Alarmkette] Drucker PDF: gedruckt in ")));
        // Nothing of the probe was stored.
        QCOMPARE(station.master()->context().hub()->collectFullStateJson(), stateBefore);
        // Compared byte by byte, so a write shows up here even if the collected state above reads
        // the same.
        QCOMPARE(fileBytes(databaseFile) + fileBytes(databaseFile + QStringLiteral("-wal")), fileBefore);
        QVERIFY(station.store().incidents().isEmpty());
        // The stopped printer turns printing red on the alarm monitor's strip; the sound played.
        const auto spoken = [monitor](const char* key) {
            // The strip's labels are found by object name, for example health_printers for the key
            // "printers". A missing label gives an empty text, which the polling checks below
            // treat as "not yet" until they time out.
            auto* label = monitor->findChild<QLabel*>(QStringLiteral("health_") + QLatin1String(key));
            return label ? label->accessibleName() : QString();
        };
        // Polled rather than checked once, since the strip may be updated after the dialog has
        // given its answer.
        QTRY_VERIFY2(spoken("printers").startsWith(QStringLiteral("Drucker: gestört, Drucker Gestoppt")),
                     qPrintable(spoken("printers")));
        QTRY_VERIFY2(spoken("sound").startsWith(QStringLiteral("Ton: in Ordnung, zuletzt gespielt")),
                     qPrintable(spoken("sound")));
        // The sheet given up on is no longer queued to come out once the printer runs again.
        QString queued;
        // lpstat -o lists the jobs still waiting in a queue, so empty output means that the sheet
        // was withdrawn.
        QVERIFY2(
            m_cups.run(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("Gestoppt")}, &queued),
            qPrintable(m_cups.error()));
        QVERIFY2(queued.trimmed().isEmpty(), qPrintable(queued));
    }

    // Makes opening the sound device fail without any hardware: SDL's disk driver is told to write
    // into a folder that doesn't exist.
    void soundDeviceThatFailsToOpenIsRed() {
        QTemporaryDir dir;
        qputenv("SDL_AUDIODRIVER", "disk");
        // Only the temporary folder itself is created. "missing/folder" below it is not, so the
        // output file can't be opened.
        qputenv("SDL_DISKAUDIOFILE", dir.filePath(QStringLiteral("missing/folder/out.raw")).toLocal8Bit());
        // Started with no settings and no monitor window, which also sets up the checks on
        // displays and printers further down.
        Station station({}, shortLimits);
        // The button is taken from the master window this time, so no settings window has to be
        // opened.
        ChainCheckDialog* dialog = pressAndWait(station.master()->findChild<ChainCheckButton*>());
        QVERIFY(dialog);
        const QList<ChainCheckRow> rows = dialog->rows();
        const QString all = listed(rows);
        const ChainCheckRow* speech = rowOf(rows, "Durchsage");
        QVERIFY2(speech && speech->failed(), qPrintable(all));
        QCOMPARE(speech->text, QStringLiteral("Durchsage: nicht abgespielt – Audiogerät nicht geöffnet"));
        // One broken device gives one red row: the announcement carries the reason, and no row for
        // the gong is added.
        QVERIFY2(!rowOf(rows, "Gong"), qPrintable(all));
        // Nobody sees an alarm without any display; sheets switched off are no failure.
        QVERIFY2(rowOf(rows, "Alarm-Monitor") && rowOf(rows, "Alarm-Monitor")->failed(), qPrintable(all));
        QVERIFY2(rowOf(rows, "Drucker") && rowOf(rows, "Drucker")->outcome == Outcome::Skipped,
                 qPrintable(all));
        // The environment outlives this function, and the next test in the same process must not
        // inherit the unusable path.
        qunsetenv("SDL_DISKAUDIOFILE");
    }

    void hallDisplayThatAnswersAndOneThatDoesNot() {
        if (HeadlessChromium::program().isEmpty())
            QSKIP("chromium is not installed");
        DiskAudio disk(10);
        const quint16 port = freePort();
        Station station({{QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")},
                         {QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                         {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}},
                        shortLimits);
        HallDisplay* hall = station.master()->context().hallDisplay();
        QVERIFY(hall);
        QTRY_VERIFY(hall->server().isListening());
        QTRY_VERIFY(!hall->link().isEmpty());
        HeadlessChromium browser;
        QVERIFY2(browser.open(QUrl(hall->link())), qPrintable(browser.error()));
        // The browser has to be counted before the second client connects. This fixes the order in
        // which they join, and the checks below expect the browser's row first.
        QTRY_COMPARE_WITH_TIMEOUT(hall->server().displayCount(), 1, 20000);
        // A display that reads everything and never says it showed anything.
        QUrl live(hall->link() + QStringLiteral("live"));
        // The client speaks the WebSocket protocol, so the page's link is reused with another
        // scheme and "live" as its path.
        live.setScheme(QStringLiteral("ws"));
        HallClient silent(live);
        QTRY_COMPARE(hall->server().displayCount(), 2);

        ChainCheckDialog* dialog = pressAndWait(station.master()->findChild<ChainCheckButton*>());
        QVERIFY(dialog);
        const QList<ChainCheckRow> rows = dialog->rows();
        const QString all = listed(rows);
        // rowOf would return just the first of two equal subjects. The pointers stay valid because
        // rows is const and outlives them.
        QList<const ChainCheckRow*> halls;
        for (const ChainCheckRow& r : rows)
            if (r.subject == QStringLiteral("Hallenanzeige 127.0.0.1"))
                halls.append(&r);
        // Guards the two indices used below; a missing row ends the test here.
        QCOMPARE(halls.size(), 2);
        QVERIFY2(halls[0]->outcome == Outcome::Passed, qPrintable(all));
        QVERIFY2(halls[0]->text.startsWith(QStringLiteral("Hallenanzeige 127.0.0.1: angezeigt nach ")),
                 qPrintable(all));
        QVERIFY2(halls[1]->failed(), qPrintable(all));
        QCOMPARE(halls[1]->text, QStringLiteral("Hallenanzeige 127.0.0.1: keine Bestätigung nach 5,0 s"));
        // The silent client did receive the probe, so its red row comes from the missing
        // confirmation and not from a message that was never delivered.
        QVERIFY(!silent.ofType(QStringLiteral("probe")).isEmpty());
        // With a hall display the missing alarm monitor is no failure.
        QVERIFY2(rowOf(rows, "Alarm-Monitor")->outcome == Outcome::Skipped, qPrintable(all));
        // The page's band shows the master's side: the hall display itself answers.
        QVERIFY(browser.waitUntil(
            QStringLiteral("document.getElementById('health').innerText.includes('Hallenanzeige')"), 10000));
        QVERIFY(browser.evaluate(QStringLiteral("document.getElementById('probe').innerText"))
                    .toString()
                    .contains(QStringLiteral("PROBEALARM")));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestAlarmChainCheck)
#include "tst_alarm_chain_check.moc"
