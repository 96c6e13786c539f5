// SPDX-License-Identifier: GPL-3.0-or-later
// The hall display in a real browser: the whole program in one process serves
// its page, headless Chromium opens the link the program shows, and an alarm is
// launched through the window channel as the incident overview launches it.
#include "core/app/window_context.h"
#include "core/ipc/window_protocol.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/speech_assets.h"
#include "support/station.h"
#include "ui/app/app_window.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Everything visible in the page, as one text.
const QString kPageText = QStringLiteral("document.body.innerText");

// Puts a text into double quotes for use in a script. Nothing is escaped, so the text must contain
// no quote, backslash or line break; the call signs passed in have none. HLF 1 becomes "HLF 1".
QString js(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Saves a picture for people to look at, and just when the variable names a folder. The folder has
// to exist already, since QFile doesn't create it. A file that can't be opened is passed over, so
// keeping pictures can't fail a test.
void keepScreenshot(const QByteArray& png, const QString& name) {
    if (const QString dir = qEnvironmentVariable("TALVORN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QFile file(QDir(dir).filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(png);
    }
}

} // namespace

// Each test builds its own Station with the hall display switched on, saves its records through
// the store and then opens the page in a fresh browser. From there the page is judged from inside:
// scripts return texts, counts or measurements, which are compared here. Since the page draws
// itself in its own time, a test first waits for something that must be there and only then checks
// what must not be.
class TestHallDisplayBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A skip in this function skips the tests of the whole class, so a machine without the browser
    // doesn't report them as failed.
    void initTestCase() {
        if (HeadlessChromium::program().isEmpty())
            QSKIP("chromium is not installed");
        // Gong, synthesiser and voice as the build lays them out beside the program.
        const QString data = SpeechAssets::buildDataDir();
        QVERIFY2(QFile::exists(data + QStringLiteral("/assets/sounds")), qPrintable(data));
        qputenv("TALVORN_DATA_DIR", data.toLocal8Bit());
    }

    void alarmCardThenLostAndRegainedConnection() {
        // Chosen at run time, so the test doesn't depend on a fixed port being unused on the
        // machine.
        const quint16 port = freePort();
        Station station({{QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")},
                         {QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                         {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}});
        HallDisplay* hall = station.master()->context().hallDisplay();
        QVERIFY(hall);
        // Polled, because the server may start listening some time after the station has been
        // built. The link is awaited in the same way before the browser gets it.
        QTRY_VERIFY(hall->server().isListening());
        QTRY_VERIFY(!hall->link().isEmpty());

        Incident fire = makeIncident(QStringLiteral("2024-042"), QStringLiteral("B3 Wohnungsbrand"));
        fire.address = QStringLiteral("Hauptstraße 12, Musterstadt");
        // Reporter and remarks are filled in so that the test can prove further down that neither
        // reaches the page.
        fire.reporter = QStringLiteral("Erika Anruferin");
        fire.remarks = QStringLiteral("Katze im Keller");
        const RadioChannel channel = makeChannel(QStringLiteral("Kanal 2"));
        // The channel is saved before the incident that refers to it by id, and the page is later
        // expected to show its name.
        runTask(station.store().saveRadioChannel(channel));
        fire.radioChannelId = channel.id;
        runTask(station.store().saveIncident(fire));
        const Unit hlf = makeUnit(QStringLiteral("Florian Wache 1/46-1"), QStringLiteral("HLF 20"));
        const Unit dlk = makeUnit(QStringLiteral("Florian Wache 1/33-1"), QStringLiteral("DLK 23/12"));
        // As long as call signs get: it must still be read whole on the board.
        const Unit spare =
            makeUnit(QStringLiteral("Florian Velmsdorf-Nordstadt 1/19-1"), QStringLiteral("KdoW"));
        for (const Unit& u : {hlf, dlk, spare})
            runTask(station.store().saveUnit(u));
        // Needs units and incident to be stored already. The spare unit is left out, so it must
        // appear on the board but not on the alarm card.
        runTask(station.store().assignAdditionalUnits({hlf.id, dlk.id}, fire.id));

        HeadlessChromium browser;
        QVERIFY2(browser.open(QUrl(hall->link())), qPrintable(browser.error()));
        // Seeing the spare unit proves that the page has received and drawn its data. Without this
        // wait, the check two lines down for a missing alarm would also pass on an empty page.
        QVERIFY(
            browser.waitUntil(kPageText + QStringLiteral(".includes(") + js(spare.callsign) + ')', 20000));
        QTRY_COMPARE(hall->server().displayCount(), 1);
        QVERIFY(!browser.evaluate(kPageText + QStringLiteral(".includes('EINSATZALARM')")).toBool());
        // Content wider than its box has a scrollWidth above its clientWidth. The script returns
        // the names of the cut call signs instead of a count, so a failure tells which ones; an
        // empty text means all are whole.
        const QString cutCallsigns = QStringLiteral("Array.from(document.querySelectorAll('.unit .callsign'))"
                                                    ".filter(function(e){return e.scrollWidth > "
                                                    "e.clientWidth;}).map(function(e){return e.textContent;})"
                                                    ".join(', ')");
        // Widths measured before the fonts have loaded would belong to the fallback font.
        QVERIFY(browser.waitUntil(QStringLiteral("document.fonts.status === 'loaded'"), 20000));
        QTRY_COMPARE(browser.evaluate(cutCallsigns).toString(), QString());

        // The overview's launch: a sub-window asks the master to alarm.
        QSignalSpy fetched(&hall->server(), &HallDisplayServer::announcementFetched);
        // The spy is already connected at this point, so a fetch that follows quickly on the
        // launch is counted too.
        AppWindow* desk = station.open(QString(WindowType::kIncidentOverview));
        QVERIFY(desk);
        runTask(desk->context().port().invoke(WindowFacility::kMasterId,
                                              QString(WindowMethod::kActivateIncident),
                                              QJsonObject{{QString(WindowKey::kIncidentId), fire.id}}));

        // As long as there is no card the expression gives an empty text instead of throwing an
        // error, so it can be polled from before the alarm appears.
        const QString card =
            QStringLiteral("((document.querySelector('#overlay .alarm') || {}).innerText || '')");
        QVERIFY2(browser.waitUntil(card + QStringLiteral(".includes('EINSATZALARM')"), 20000),
                 qPrintable(browser.evaluate(kPageText).toString()));
        // The card's text is fetched once, and the checks on address, units and keyword all read
        // this same copy.
        const QString shown = browser.evaluate(card).toString();
        QVERIFY2(shown.contains(QStringLiteral("[B3 Wohnungsbrand]")), qPrintable(shown));
        // Built like the card expression above: empty until the list has an entry, so that it can
        // be polled.
        const QString incidentItem =
            QStringLiteral("((document.querySelector('.incident-item') || {}).innerText || '')");
        // The incident stores just the channel's id, so the name in this text shows that it was
        // looked up for the page.
        QVERIFY2(browser.waitUntil(incidentItem + QStringLiteral(".includes('Funk: Kanal 2')"), 20000),
                 qPrintable(browser.evaluate(incidentItem).toString()));
        QVERIFY2(shown.contains(fire.address), qPrintable(shown));
        QVERIFY2(shown.contains(hlf.callsign) && shown.contains(dlk.callsign), qPrintable(shown));
        // The spare unit is on the same page, which is why this looks at the card's text and not
        // at the whole page.
        QVERIFY2(!shown.contains(spare.callsign), qPrintable(shown));
        // The page plays the announcement the master synthesised for this alarm.
        QTRY_VERIFY_WITH_TIMEOUT(!fetched.isEmpty(), 20000);
        // Taken from the whole page this time: reporter and remarks may appear neither on the card
        // nor anywhere else.
        const QString page = browser.evaluate(kPageText).toString();
        QVERIFY(!page.contains(fire.reporter));
        QVERIFY(!page.contains(fire.remarks));

        const QByteArray alarmShot = browser.screenshot();
        keepScreenshot(alarmShot, QStringLiteral("hall_display_alarm.png"));
        // fromData gives a null image when the bytes don't decode as PNG, so this covers an empty
        // or broken screenshot.
        QVERIFY(!QImage::fromData(alarmShot, "PNG").isNull());

        // The control desk goes away: the page says so in its band, then comes
        // back by itself once the desk is reachable again.
        const QString band = QStringLiteral("(function(){var b=document.getElementById('band');"
                                            "return b.hidden ? '' : b.innerText;})()");
        // Switching the setting off stops the server while station and browser keep running, which
        // looks to the page like a desk that has gone away.
        runTask(station.store().saveSetting(QString(SettingsCatalogue::kHallDisplayEnabled),
                                            QStringLiteral("false")));
        QTRY_VERIFY(!hall->server().isListening());
        // Only the beginning is compared, because a time that differs with each run follows it.
        QVERIFY(browser.waitUntil(
            band + QStringLiteral(".startsWith('Verbindung zur Leitstelle getrennt seit ')"), 20000));
        keepScreenshot(browser.screenshot(), QStringLiteral("hall_display_lost.png"));

        // The port setting is unchanged, so the server comes back at the address the open page
        // already knows. The page is not loaded again by the test.
        runTask(station.store().saveSetting(QString(SettingsCatalogue::kHallDisplayEnabled),
                                            QStringLiteral("true")));
        QTRY_VERIFY(hall->server().isListening());
        // A hidden band gives an empty text, so this waits until the page itself has noticed the
        // new connection.
        QVERIFY(browser.waitUntil(band + QStringLiteral(" === ''"), 20000));
        // One and not two: the connection from before the break must no longer be counted.
        QTRY_COMPARE(hall->server().displayCount(), 1);
        // The card of the running alarm comes back with the state.
        QVERIFY(browser.waitUntil(card + QStringLiteral(".includes('B3 Wohnungsbrand')"), 20000));
    }

    // A unit alarmed three minutes ago and still in status 2: the page shows its
    // status age and marks it by its own clock, from the times in the state.
    void lateUnitIsMarked() {
        const quint16 port = freePort();
        Station station({{QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")},
                         {QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                         {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}});
        HallDisplay* hall = station.master()->context().hallDisplay();
        QVERIFY(hall);
        QTRY_VERIFY(!hall->link().isEmpty());
        QTRY_VERIFY(hall->server().isListening());
        const Incident fire =
            makeIncident(QStringLiteral("2024-043"), QStringLiteral("B2"), IncidentStatus::Active);
        runTask(station.store().saveIncident(fire));
        // One reading of the clock for all times below, so the ages differ by exactly the seconds
        // given.
        const QDateTime now = QDateTime::currentDateTime();
        // A long type: the marked line is wider than the card and must still end in "überfällig".
        Unit late = makeUnit(
            QStringLiteral("HLF 1"),
            {.type = QStringLiteral("DLK 23/12"), .since = now.addSecs(-600), .incidentId = fire.id});
        // Kept apart from the time of the status. The status is 600 s old and reads "seit 10 min",
        // while the alarm was 180 s ago, and it is the alarm time that makes the unit late.
        late.alarmedAt = now.addSecs(-180);
        // In the same status for 300 s, but without incident or alarm time: an old status alone
        // must not be marked.
        const Unit calm = makeUnit(QStringLiteral("LF 2"), {.since = now.addSecs(-300)});
        for (const Unit& u : {late, calm})
            runTask(station.store().saveUnit(u));
        // Has the hall display take up the saved records before the browser connects.
        hall->stateChanged();

        HeadlessChromium browser;
        QVERIFY2(browser.open(QUrl(hall->link())), qPrintable(browser.error()));
        QVERIFY(browser.waitUntil(QStringLiteral("document.querySelectorAll('.unit').length === 2"), 20000));
        // Joins the lines of all marked cards with a bar. If the calm unit were marked too, a
        // second entry would appear and the comparison would fail.
        const QString marked = QStringLiteral(
            "Array.from(document.querySelectorAll('.unit.late .second')).map(function(e){return "
            "e.textContent;}).join('|')");
        // Polled, since the page sets the mark by its own clock and it may follow a little after
        // the card.
        QTRY_COMPARE(browser.evaluate(marked).toString(),
                     QString::fromUtf8("DLK 23/12  •  S2 seit 10 min  •  überfällig"));
        // The visible line just says "überfällig"; the tooltip names the status being waited for,
        // here 3.
        QCOMPARE(
            browser.evaluate(QStringLiteral("document.querySelector('.unit.late .second').title")).toString(),
            QString::fromUtf8("Status 3 überfällig"));
        // The page has a stronger mark as well, and three minutes must not be enough to reach it.
        QCOMPARE(
            browser.evaluate(QStringLiteral("document.querySelectorAll('.unit.very-late').length")).toInt(),
            0);
        QVERIFY(browser.waitUntil(QStringLiteral("document.fonts.status === 'loaded'"), 20000));
        // True when the marked line is wider than its box. The text compared above is complete
        // even if its end can't be seen, so the width has to be checked separately.
        const QString cut = QStringLiteral("(function(){var e=document.querySelector('.unit.late .second');"
                                           "return e.scrollWidth>e.clientWidth;})()");
        QTRY_VERIFY(!browser.evaluate(cut).toBool());
        // Reads the line of each card, marked or not, because the calm unit is missing from the
        // script above.
        const QString seconds =
            QStringLiteral("Array.from(document.querySelectorAll('.unit .second')).map(function(e){return "
                           "e.textContent;}).join('|')");
        QVERIFY(browser.evaluate(seconds).toString().contains(QString::fromUtf8("HLF  •  S2 seit 5 min")));
        keepScreenshot(browser.screenshot(), QStringLiteral("hall_display_late_unit.png"));
    }

    // The longest status line stays inside its card, whole, on the screens halls use.
    void statusLineStaysInCard() {
        const quint16 port = freePort();
        Station station({{QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")},
                         {QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                         {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}});
        HallDisplay* hall = station.master()->context().hallDisplay();
        QVERIFY(hall);
        QTRY_VERIFY(!hall->link().isEmpty());
        QTRY_VERIFY(hall->server().isListening());
        // Seven cards fill the board, each in status 3, so the same long status line is measured
        // on all of them.
        for (const char* sign : {"HLF 1", "LF 2", "DLK 3", "RTW 4", "ELW 5", "MTW 6", "TLF 7"})
            runTask(station.store().saveUnit(
                makeUnit(QString::fromUtf8(sign), {.status = FmsStatus::Status3Assigned})));
        // Counts the cards whose status box sticks out at the left or right edge. With a card from
        // 100 to 400, a status box ending at 410 would be counted.
        const QString outside = QStringLiteral(
            "Array.from(document.querySelectorAll('.unit')).filter(function(c){"
            "var r=c.getBoundingClientRect();var s=c.querySelector('.status').getBoundingClientRect();"
            "return s.left<r.left||s.right>r.right;}).length");
        // A new browser is opened for each screen size and closed at the end of the round, while
        // the station and its units stay the same.
        for (const QSize screen : {QSize(1280, 720), QSize(1920, 1080)}) {
            HeadlessChromium browser;
            QVERIFY2(browser.open(QUrl(hall->link()), screen), qPrintable(browser.error()));
            QVERIFY(
                browser.waitUntil(QStringLiteral("document.querySelectorAll('.unit').length === 7"), 20000));
            QVERIFY(browser.waitUntil(QStringLiteral("document.fonts.status === 'loaded'"), 20000));
            // Confirms that the line is really there, as an empty one would pass both measurements
            // below.
            QVERIFY(browser.evaluate(QStringLiteral("document.querySelector('.unit .status').textContent"))
                        .toString()
                        .startsWith(QStringLiteral("STATUS 3 - ")));
            // This covers the box alone. A box inside its card can still cut off its own text,
            // which the next check counts.
            QCOMPARE(browser.evaluate(outside).toInt(), 0);
            QCOMPARE(
                browser
                    .evaluate(QStringLiteral("Array.from(document.querySelectorAll('.unit .status')).filter("
                                             "function(e){return e.scrollWidth>e.clientWidth;}).length"))
                    .toInt(),
                0);
            // The width is part of the name, 1280 or 1920, so the second picture doesn't overwrite
            // the first.
            keepScreenshot(browser.screenshot(),
                           QStringLiteral("hall_display_status_%1.png").arg(screen.width()));
        }
    }

    // On a phone held upright the board is one column of readable cards under
    // a whole clock, and a status change updates its card in place.
    void phoneShowsOneColumn() {
        const quint16 port = freePort();
        Station station({{QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")},
                         {QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                         {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}});
        HallDisplay* hall = station.master()->context().hallDisplay();
        QVERIFY(hall);
        QTRY_VERIFY(!hall->link().isEmpty());
        QTRY_VERIFY(hall->server().isListening());
        // The units are kept in a list because the id and call sign of the first are needed again
        // at the end.
        QList<Unit> units;
        for (const char* sign : {"Florian Wache 1/46-1", "Florian Velmsdorf-Nordstadt 1/19-1",
                                 "Florian Wache 1/33-1", "Florian Wache 1/11-1"})
            units.append(makeUnit(QString::fromUtf8(sign), QStringLiteral("HLF 20")));
        // as_const keeps the loop from detaching the Qt list, which could copy it.
        for (const Unit& u : std::as_const(units))
            runTask(station.store().saveUnit(u));

        HeadlessChromium browser;
        QVERIFY2(browser.open(QUrl(hall->link())), qPrintable(browser.error()));
        // The narrow screen is set after the page has been opened, so the layout has to adapt to
        // it. On failure the message shows the size the page really has.
        QVERIFY2(browser.emulateScreen(QSize(390, 844), true),
                 qPrintable(browser.evaluate(QStringLiteral("innerWidth + 'x' + innerHeight")).toString()));
        QVERIFY(browser.waitUntil(QStringLiteral("document.querySelectorAll('.unit').length === 4"), 20000));
        QVERIFY(browser.waitUntil(QStringLiteral("document.fonts.status === 'loaded'"), 20000));
        // Returns six results in one text: the number of different left edges, the cards under 300
        // wide or 90 high, whether call signs are at least 16 px, the number of cut call signs,
        // whether the clock is whole and on screen, and whether the page fits without sideways
        // scrolling. Left edges are rounded, so fractions of a pixel don't count as a second
        // column.
        const QString layout = QStringLiteral(
            "(function(){var cards=Array.from(document.querySelectorAll('.unit'));"
            "var lefts=new Set(cards.map(function(c){return Math.round(c.getBoundingClientRect().left);}));"
            "var small=cards.filter(function(c){var r=c.getBoundingClientRect();return "
            "r.width<300||r.height<90;});"
            "var sign=parseFloat(getComputedStyle(document.querySelector('.unit .callsign')).fontSize);"
            "var cut=Array.from(document.querySelectorAll('.unit .callsign')).filter(function(e){"
            "return e.scrollWidth>e.clientWidth;}).length;"
            "var clock=document.getElementById('clock');var r=clock.getBoundingClientRect();"
            "var clockWhole=clock.textContent.length>0&&clock.scrollWidth<=clock.clientWidth&&r.left>=0&&"
            "r.right<=innerWidth;"
            "return [lefts.size,small.length,sign>=16,cut,clockWhole,"
            "document.documentElement.scrollWidth<=innerWidth].join(',');})()");
        // Comparing the joined text shows on failure which part is wrong: a text starting with 2
        // would mean two columns.
        QTRY_COMPARE(browser.evaluate(layout).toString(), QStringLiteral("1,0,true,0,true,true"));
        keepScreenshot(browser.screenshot(), QStringLiteral("hall_display_phone.png"));

        // Finds the card by its call sign each time it is used, so after the update it returns
        // whichever element then stands for the unit.
        const QString cardOf =
            QStringLiteral("Array.from(document.querySelectorAll('.unit')).find(function(c){"
                           "return c.querySelector('.callsign').textContent === ") +
            js(units.first().callsign) + QStringLiteral(";})");
        // A mark left on the element itself. It stays as long as the element does, and a card
        // built anew would come without it.
        browser.evaluate(cardOf + QStringLiteral(".dataset.kept = 'yes'"));
        // The update goes through the store as a normal status change, and the call below then has
        // the hall display pass it on.
        runTask(station.store().updateUnitFmsStatus(units.first().id, FmsStatus::Status6OutOfService));
        hall->stateChanged();
        // The new status has to be visible before the mark is read, otherwise the mark would be
        // found on a card that hasn't changed yet.
        QVERIFY(browser.waitUntil(
            cardOf + QStringLiteral(".querySelector('.status').textContent.startsWith('STATUS 6')"), 20000));
        // The mark is still there, so the card was updated in place and not replaced.
        QCOMPARE(browser.evaluate(cardOf + QStringLiteral(".dataset.kept")).toString(),
                 QStringLiteral("yes"));
    }
};

QTEST_MAIN(TestHallDisplayBrowser)
#include "tst_hall_display_browser.moc"
