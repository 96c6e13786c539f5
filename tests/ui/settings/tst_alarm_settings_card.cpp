// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm settings card with real parts: a private CUPS with two PDF queues
// and a radio stick on a pseudo-terminal, reached through libserialport.
#include "core/outputs/alarm_sheet/alarm_print_service.h"
#include "core/outputs/print/platform_printing.h"
#include "core/outputs/print/printer_directory.h"
#include "core/outputs/radio/nano_cul_service.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/private_cups.h"
#include "support/pty_stick.h"
#include "support/settings_window.h"
#include "support/source_assets.h"
#include "ui/app/app_window.h"
#include "ui/settings/alarm_settings_card.h"
#include "ui/settings/announcement_section.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/switch_row.h"
#include "ui/widgets/text_field.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Tests the card that ticks alarm sheet printers, takes the sheet texts, connects the radio stick
// and sets the announcement repeats. All tests but the last hand UiHarness two factories, one for
// the master's services and one for the stick service. The settings window and the master have a
// stick service each: the window's lists the ports, the master's holds the connection. Answers
// from the master come later, so tests click and then poll the card or the stored settings. The
// CUPS server is shared by the whole class and must be up before the first test.
const QString kQueue1 = QStringLiteral("Wache1");
const QString kQueue2 = QStringLiteral("Wache2");

// Fills in just the sheet service and the printer directory; other members of MasterServices keep
// their defaults.
MasterServices printServices(WindowContext& context) {
    MasterServices services;
    services.alarmSheet = std::make_unique<AlarmPrintService>(
        context.logger(), context.clock(), context.documentsDir(), std::shared_ptr<PrintBackend>(),
        AlarmPrintService::RadioChannelSource(), QString(), sourceFontDir());
    // The platform's own directory supplies the card's printer rows, so the queues made in
    // initTestCase() turn up there under their real names.
    services.printers = makePlatformPrinterDirectory(context.logger());
    return services;
}

// Every window's stick service on the real serial line, with short waits.
std::unique_ptr<RadioStick> quickStick(WindowContext& context) {
    // Kept as the concrete type until the return, because the timing is set on NanoCulService and
    // callers get only a RadioStick pointer.
    auto stick = std::make_unique<NanoCulService>(context.clock());
    // Waits add up during detection, where twelve queries go unanswered before the rate of 9600 is
    // tried.
    stick->setTiming(
        {std::chrono::milliseconds(60), std::chrono::milliseconds(40), std::chrono::milliseconds(10)});
    return stick;
}

// The real serial code, with the system's port list cut down to the one given.
class OnePortStick : public NanoCulService {
public:
    OnePortStick(WindowContext& context, QString port)
        : NanoCulService(context.clock()), m_port(std::move(port)) {
        setTiming(
            {std::chrono::milliseconds(60), std::chrono::milliseconds(40), std::chrono::milliseconds(10)});
    }
    // Makes the port list independent of the machine the test runs on. Only the listing is
    // replaced; opening and talking to the port stay with the base class.
    QStringList availablePorts() const override { return {m_port}; }

private:
    QString m_port;
};

// A missing key and a value that is no string both give an empty string. Switches are therefore
// compared as the texts "true" and "false", and a test that must prove a key is absent asks
// contains() instead.
QString setting(UiHarness& h, const char* key) {
    return h.masterStore().getSettings().value(QLatin1String(key)).toString();
}

// Joins name and subtitle, as in "Wache2|Standarddrucker", so a single comparison covers the
// order, the names and which printer is marked as default.
QStringList printerTitles(const AlarmSettingsCard* card) {
    QStringList titles;
    for (CheckRow* row : card->printerRows())
        titles << row->text() + QLatin1Char('|') + row->subtitle();
    return titles;
}

} // namespace

// Holds the CUPS server as a member, so one instance serves all test functions and lives as long
// as the test object.
class AlarmSettingsCardTest : public QObject {
    Q_OBJECT

    PrivateCups m_cups;

private Q_SLOTS:
    // Qt Test runs this once before the other functions and skips them if it fails, so a missing
    // shim or print server shows up here and not as a timeout later.
    void initTestCase() {
        QVERIFY2(PtyStick::shimLoaded(), "the test runs without the pty serial shim");
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        for (const QString& queue : {kQueue1, kQueue2})
            QVERIFY2(m_cups.addPdfQueue(queue), qPrintable(m_cups.error()));
        // The second queue is made the default, so a card that simply marked its first row would
        // be caught.
        QVERIFY2(m_cups.setDefault(kQueue2), qPrintable(m_cups.error()));
    }

    // "Alt" is stored but is no queue of this CUPS server. It gets no row, yet it must survive
    // each change: "Alt" becomes "Alt,Wache1", then "Alt,Wache1,Wache2", and after unticking the
    // first row "Alt,Wache2".
    void printersAreTickedAndUnlistedOnesKept() {
        UiHarness h({{"fax_mode", "true"}, {"printer_names", "Alt"}}, printServices, quickStick);
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        QVERIFY(card->sheetSwitch()->isChecked());
        // The rows arrive some time after the card opens, so the checks on their content have to
        // wait for both.
        QVERIFY(waitUntil([&] { return card->printerRows().size() == 2; }, 15000));
        QVERIFY(!card->printerSearch()->isVisible());
        QCOMPARE(printerTitles(card),
                 (QStringList{"Wache1|Netzwerk-/Lokaler Drucker", "Wache2|Standarddrucker"}));
        QVERIFY(!card->printerRows().first()->isChecked());

        // Each click waits for its stored result before the next one, so every expected list
        // builds on the one before.
        card->printerRows().first()->click();
        QVERIFY(waitUntil([&] { return setting(h, "printer_names") == QStringLiteral("Alt,Wache1"); }));
        card->printerRows().last()->click();
        QVERIFY(
            waitUntil([&] { return setting(h, "printer_names") == QStringLiteral("Alt,Wache1,Wache2"); }));
        card->printerRows().first()->click();
        QVERIFY(waitUntil([&] { return setting(h, "printer_names") == QStringLiteral("Alt,Wache2"); }));

        // Each sheet text is stored as it is typed.
        card->orgField()->setText(QStringLiteral("Jugendfeuerwehr Velmsdorf"));
        QVERIFY(waitUntil(
            [&] { return setting(h, "depesche_org_name") == QStringLiteral("Jugendfeuerwehr Velmsdorf"); }));
        // 15 letters, a space and 9 letters make 25; the space counts too.
        QCOMPARE(card->orgField()->counter()->text(), QStringLiteral("25 / 60 Zeichen"));
        // No more than the sheet's box holds.
        card->headerField()->setText(QString(500, QLatin1Char('x')));
        // The limit also holds for text set by program: 500 characters go in, 80 are stored and
        // the counter shows 80.
        QVERIFY(
            waitUntil([&] { return setting(h, "depesche_header_title") == QString(80, QLatin1Char('x')); }));
        QCOMPARE(card->headerField()->counter()->text(), QStringLiteral("80 / 80 Zeichen"));
    }

    // Runs withoutSettings() once per row. The empty string in the first row stands for a key that
    // is not stored at all.
    void withoutSettings_data() {
        QTest::addColumn<QString>("baud");
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("baud rate no number") << QStringLiteral("abc");
    }

    // Both rows expect the same card: a baud rate that is no number falls back to automatic
    // detection, just like a missing one.
    void withoutSettings() {
        QFETCH(QString, baud);
        QList<QPair<QString, QString>> stored;
        // Leaves the key out entirely for the first row; storing an empty value would be a
        // different case.
        if (!baud.isEmpty())
            stored.append({QStringLiteral("com_baud_rate"), baud});
        UiHarness h(stored, printServices, quickStick);
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        QCOMPARE(card->baudChoice()->currentText(), QStringLiteral("Auto (Erkennung)"));
        QCOMPARE(card->portText(), QStringLiteral("COM4"));
        QCOMPARE(card->statusLine()->text(), QStringLiteral("Sender nicht verbunden"));
        QCOMPARE(card->firmwareLine()->text(), QStringLiteral("Firmware: Nicht verbunden"));
        QCOMPARE(card->connectButton()->text(), QStringLiteral("Verbinden"));
        QVERIFY(!card->sheetSwitch()->isChecked());
        QVERIFY(!card->orgField()->isVisible());

        // The text fields appear with the click itself, so the next checks need no wait. Storing
        // the switch takes longer and is polled for below.
        card->sheetSwitch()->click();
        QVERIFY(card->orgField()->isVisible());
        QCOMPARE(card->orgField()->text(), QStringLiteral("Organisation / Jugendfeuerwehr"));
        QCOMPARE(card->headerField()->text(), QStringLiteral("Anlass / Event-Titel"));
        QCOMPARE(card->callbackField()->text(), QStringLiteral("Telefonnummer / Rückruf / Funkkanal"));
        // Once fax_mode has arrived, the store has dealt with the click, and the checks for absent
        // keys below mean something.
        QVERIFY(waitUntil([&] { return setting(h, "fax_mode") == QStringLiteral("true"); }));
        // The pre-filled texts are not stored until the user edits them.
        QVERIFY(!h.masterStore().getSettings().contains("depesche_org_name"));
        QVERIFY(!h.masterStore().getSettings().contains("depesche_header_title"));
    }

    // No com_port is stored, so portText() gives the default "COM4", which the list does not
    // contain. The combo box shows the one listed port, and connecting must use and store that
    // one.
    void connectsTheOnlyListedPortOverAnUnlistedStoredOne() {
        PtyStick stick;
        QVERIFY2(stick.open(), qPrintable(stick.error()));
        // The factory refers to the local stick, which is declared before the harness and so
        // outlives it. The stick is opened first because its port name is read when the factory
        // runs.
        UiHarness h({}, printServices, [&](WindowContext& context) -> std::unique_ptr<RadioStick> {
            return std::make_unique<OnePortStick>(context, stick.portName());
        });
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        QCOMPARE(card->portChoice()->count(), 1);
        QCOMPARE(card->portText(), QStringLiteral("COM4"));
        QCOMPARE(card->portChoice()->currentText(), stick.portName());

        card->connectButton()->click();
        QVERIFY(waitUntil([&] { return card->statusLine()->text() == "Sender einsatzbereit (Zentrale)"; },
                          15000));
        QCOMPARE(setting(h, "com_port"), stick.portName());
    }

    void autoDetectionConnectsAStickAt9600() {
        PtyStick stick;
        // Set before opening: the stick answers at 9600 only, the last of the three rates tried.
        stick.answerBaud = 9600;
        QVERIFY2(stick.open(), qPrintable(stick.error()));
        UiHarness h({{"com_port", stick.portName()}}, printServices, quickStick);
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        // This window's own service lists the stick among the system's ports.
        QCOMPARE(card->portChoice()->currentText(), stick.portName());
        QVERIFY(card->portChoice()->isEnabled());

        // Twice quickly: the button is disabled while the first request runs.
        card->connectButton()->click();
        QVERIFY(card->isBusy());
        QVERIFY(!card->connectButton()->isEnabled());
        // click() does nothing on a disabled button. The card became busy within the first click,
        // before any event loop turn, so this one must not start a second request.
        card->connectButton()->click();
        QVERIFY(waitUntil([&] { return card->statusLine()->text() == "Sender einsatzbereit (Zentrale)"; },
                          15000));
        QCOMPARE(card->firmwareLine()->text(), QStringLiteral("Firmware: V 1.67 nanoCUL868"));
        QCOMPARE(card->connectButton()->text(), QStringLiteral("Trennen"));
        QVERIFY(!card->portChoice()->isEnabled());
        QVERIFY(!card->baudChoice()->isEnabled());
        // One detection run: six silent queries at 38400 and 115200 each, the first at 9600 answered.
        QList<int> expected;
        for (int rate : {38400, 115200})
            for (int i = 0; i < 6; ++i)
                expected << rate;
        expected << 9600;
        // Twelve silent queries and one answered make 13 entries. A second detection run would
        // lengthen the list and fail here.
        QCOMPARE(stick.queries, expected);
        QCOMPARE(stick.lineBaud(), 9600);
        QCOMPARE(setting(h, "com_port"), stick.portName());

        // The status line can change before the request is over. The button is disabled while the
        // card is busy, and a click at that moment would be lost.
        QVERIFY(waitUntil([&] { return !card->isBusy(); }));
        card->connectButton()->click();
        QVERIFY(waitUntil([&] { return card->statusLine()->text() == "Sender nicht verbunden"; }));
        QCOMPARE(card->firmwareLine()->text(), QStringLiteral("Firmware: Nicht verbunden"));
        QVERIFY(
            waitUntil([&] { return card->portChoice()->isEnabled() && card->baudChoice()->isEnabled(); }));
        QCOMPARE(setting(h, "cul_connected_state"), QStringLiteral("false"));
        // The card only shows what it was told, so the master's own service is asked whether it
        // really let go of the stick.
        auto* masterStick = dynamic_cast<NanoCulService*>(h.master().context().radioStick());
        QVERIFY(masterStick && !masterStick->isConnected());
    }

    // A pulled stick shows on the card of another window within seconds.
    void pulledStickShowsNotConnected() {
        PtyStick stick;
        QVERIFY2(stick.open(), qPrintable(stick.error()));
        // Stores the rate along with the port, so this test does not depend on automatic
        // detection.
        UiHarness h({{"com_port", stick.portName()}, {"com_baud_rate", "38400"}}, printServices, quickStick);
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        card->connectButton()->click();
        QVERIFY(waitUntil([&] { return card->statusLine()->text() == "Sender einsatzbereit (Zentrale)"; },
                          15000));
        // Nothing is clicked after this; the loss has to reach the card by itself. The limit of
        // 3000 ms is part of what is tested.
        stick.pull();
        QVERIFY(waitUntil([&] { return card->statusLine()->text() == "Sender nicht verbunden"; }, 3000));
        QCOMPARE(card->connectButton()->text(), QStringLiteral("Verbinden"));
    }

    // "Trennen", then the window closes before the master answers: the stick is
    // disconnected and nothing of the freed window is touched afterwards.
    void closingTheWindowDuringDisconnect() {
        PtyStick stick;
        stick.answerBaud = 9600;
        QVERIFY2(stick.open(), qPrintable(stick.error()));
        UiHarness h({{"com_port", stick.portName()}, {"com_baud_rate", "9600"}}, printServices, quickStick);
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        card->connectButton()->click();
        // Waits for the end of the request as well as the new label. A click on the still disabled
        // button would be ignored, and no disconnect would be under way when the window closes.
        QVERIFY(
            waitUntil([&] { return card->connectButton()->text() == "Trennen" && !card->isBusy(); }, 15000));

        // QPointer turns null once the window is destroyed, which makes the deletion observable.
        // The card and view pointers dangle from then on, so later checks go through the master.
        QPointer<QWidget> window = card->window();
        card->connectButton()->click();
        // No event loop turn lies between the click and the close, so the window goes while the
        // answer is still outstanding.
        window->close();
        QVERIFY(waitUntil([&] { return !window; }));
        auto* masterStick = dynamic_cast<NanoCulService*>(h.master().context().radioStick());
        QVERIFY(waitUntil([&] { return masterStick && !masterStick->isConnected(); }));
        // Later loop turns: the rest of the disconnect would run now.
        QVERIFY(settleWithMaster(h.master().centralWidget()));
        // A second round also runs work that was queued during the first.
        QVERIFY(settleWithMaster(h.master().centralWidget()));
    }

    // Repetition and gong choices are stored for the master's next alarm.
    void announcementChoicesAreStored() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        auto* section = card->findChild<AnnouncementSection*>();
        QVERIFY(section);
        // With nothing stored, the section starts at no repetition and a pause of 20.
        QCOMPARE(section->repeatCount()->value(), 0);
        QCOMPARE(section->repeatPause()->value(), 20);
        section->repeatCount()->setValue(2);
        section->repeatPause()->setValue(45);
        QComboBox* low = section->gongChoice(0);
        low->setCurrentIndex(low->findData(QStringLiteral("short")));
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the test emits it by hand.
        Q_EMIT low->activated(low->currentIndex());
        QVERIFY(waitUntil([&] {
            const QJsonObject s = h.masterStore().getSettings();
            return SettingsCatalogue::announcementRepeatCount(s) == 2 &&
                   SettingsCatalogue::announcementRepeatPauseSeconds(s) == 45 &&
                   SettingsCatalogue::alarmGongName(s, QStringLiteral("low")) == QStringLiteral("short");
        }));
        const QJsonObject s = h.masterStore().getSettings();
        // Only the gong for "low" was changed. The one for "high" must still read "standard",
        // which shows that the choices are kept apart.
        QCOMPARE(SettingsCatalogue::alarmGongName(s, QStringLiteral("high")), QStringLiteral("standard"));
        // The casts give both entries the type QWidget*; a braced list of two different pointer
        // types would not compile in this loop.
        for (QWidget* w : {static_cast<QWidget*>(section->repeatCount()), static_cast<QWidget*>(low)})
            QVERIFY(!w->accessibleName().isEmpty());
    }
};

QTEST_MAIN(AlarmSettingsCardTest)
#include "tst_alarm_settings_card.moc"
