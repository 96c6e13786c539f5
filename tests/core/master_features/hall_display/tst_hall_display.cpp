// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/database_helper.h"
#include "core/log/app_logger.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/free_port.h"
#include "support/hall_display_client.h"
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>
#include <QtEndian>

using namespace talvorn;
using namespace talvorn::test;

// Runs a HallDisplay on a free local port over a temporary database and talks to it as a display
// would, by HTTP and web socket. Settings and records are written to the store first; stateChanged
// then makes the hall read them, start or stop its server and send the new state to connected
// displays. Addresses are built with the key currently stored, so the helpers follow a renewed key
// by themselves. Alarms take a second path: synthesised speech is handed in first, then the alarm
// with the same text, and the display fetches the sound by HTTP.
class TestHallDisplay : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDocuments> m_docs;
    std::unique_ptr<DatabaseHelper> m_db;
    std::unique_ptr<IncidentProvider> m_store;
    std::unique_ptr<AppLogger> m_logger;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<HallDisplay> m_hall;
    // Picked afresh for each test in init.
    quint16 m_port = 0;

    // Read from the store on each call, so it is empty before the first switch-on and changes with
    // renewKey.
    QString key() const { return SettingsCatalogue::hallDisplayKey(m_store->getSettings()); }
    // The display's root on this machine, whatever address the link shows.
    QUrl local(const QString& path, const QString& scheme = QStringLiteral("http")) const {
        // Key and path are filled in by one call, so a percent sign in either is not taken for a
        // further placeholder.
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/%3/%4").arg(scheme).arg(m_port).arg(key(), path));
    }
    void setting(QLatin1StringView name, const QString& value) {
        // The value has to be in the store before stateChanged, which works from what is stored.
        runTask(m_store->saveSetting(QString(name), value));
        m_hall->stateChanged();
    }
    void switchOn() {
        // The port goes first: enabling before it is stored could bring the server up on another
        // port.
        setting(SettingsCatalogue::kHallDisplayPort, QString::number(m_port));
        setting(SettingsCatalogue::kHallDisplayEnabled, QStringLiteral("true"));
        QTRY_VERIFY(m_hall->server().isListening());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no key, setting or record
    // carries over from one to the next.
    void init() {
        m_docs = std::make_unique<TempDocuments>();
        m_db = std::make_unique<DatabaseHelper>(m_docs->path());
        m_db->initializeDatabase();
        m_clock = std::make_unique<ManualClock>();
        m_store = std::make_unique<IncidentProvider>(*m_db, nullptr, *m_clock);
        m_logger = std::make_unique<AppLogger>(m_docs->path(), *m_clock);
        // Built last, because it is given the store, database, clock and logger and does not own
        // them.
        m_hall = std::make_unique<HallDisplay>(*m_store, *m_db, *m_clock, *m_logger);
        m_port = freePort();
    }
    void cleanup() {
        // The hall goes first, while everything it was given still exists. The folder goes last,
        // after the database whose files lie in it.
        m_hall.reset();
        m_logger.reset();
        m_store.reset();
        m_clock.reset();
        m_db.reset();
        m_docs.reset();
    }

    void offUntilSwitchedOn() {
        // With untouched settings a state change must neither start the server nor create a key.
        m_hall->stateChanged();
        QVERIFY(!m_hall->server().isListening());
        QVERIFY(key().isEmpty());
        QVERIFY(m_hall->link().isEmpty());
    }

    // The first switch-on makes the key; the link names the address to show.
    void switchingOnMakesAKeyAndListens() {
        switchOn();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key()).hasMatch());
        // The blanks around the name are part of the test: the link must come out without them.
        setting(SettingsCatalogue::kHallDisplayAddress, QStringLiteral(" halle.feuerwehr.lan "));
        QCOMPARE(m_hall->link(), QStringLiteral("http://halle.feuerwehr.lan:%1/%2/").arg(m_port).arg(key()));
        const QJsonObject status = m_hall->status();
        QVERIFY(status["listening"].toBool());
        QCOMPARE(status["link"].toString(), m_hall->link());
        QCOMPARE(httpRequest(local(QStringLiteral("state"))).status, 200);

        const QString first = key();
        setting(SettingsCatalogue::kHallDisplayEnabled, QStringLiteral("false"));
        QVERIFY(!m_hall->server().isListening());
        QVERIFY(!m_hall->status()["listening"].toBool());
        setting(SettingsCatalogue::kHallDisplayEnabled, QStringLiteral("true"));
        QVERIFY(m_hall->server().isListening());
        // Switching off and on keeps the key, so a link already set up on a display goes on
        // working.
        QCOMPARE(key(), first);
    }

    void addressesALinkCanCarry_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("IPv4") << "192.168.178.20" << true;
        // Given bare, without the brackets an IPv6 address needs inside a link.
        QTest::newRow("IPv6") << "fe80::1" << true;
        QTest::newRow("host name") << "leitstelle.wache.lan" << true;
        QTest::newRow("umlaut") << "wache-süd.lan" << true;
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('a')) << false;
        // A host name label may have at most 63 characters, so this is one too many.
        QTest::newRow("label of 64") << QString(64, QLatin1Char('a')) + ".lan" << false;
        QTest::newRow("with scheme") << "http://wache.lan" << false;
        // The link adds scheme and port itself, so an address that brings its own is refused.
        QTest::newRow("with port") << "wache.lan:9999" << false;
        QTest::newRow("space") << "wache lan" << false;
        QTest::newRow("leading hyphen") << "-wache.lan" << false;
        QTest::newRow("empty label") << "wache..lan" << false;
    }
    void addressesALinkCanCarry() {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(HallDisplay::isValidAddress(address), valid);
    }

    // A stored address no link can carry is passed over for this machine's own.
    void anUnusableAddressGivesTheAutomaticOne() {
        switchOn();
        // Goes straight into the store, past isValidAddress, so the link has to cope with a value
        // no input check has stopped.
        setting(SettingsCatalogue::kHallDisplayAddress, QString(10000, QLatin1Char('a')));
        const QUrl link(m_hall->link());
        QVERIFY2(!link.host().isEmpty(), qPrintable(m_hall->link()));
        QCOMPARE(link.port(), int(m_port));
        QCOMPARE(link.path(), QLatin1Char('/') + key() + QLatin1Char('/'));
    }

    void aTakenPortIsReported() {
        QTcpServer squatter;
        // Holds the port on all interfaces, so the hall cannot bind it.
        QVERIFY(squatter.listen(QHostAddress::Any, m_port));
        setting(SettingsCatalogue::kHallDisplayPort, QString::number(m_port));
        setting(SettingsCatalogue::kHallDisplayEnabled, QStringLiteral("true"));
        // switchOn() will not do here, as it waits for a server that listens. The key is still
        // made when the port is taken, so its arrival marks the point where the attempt can be
        // judged.
        QTRY_VERIFY(!key().isEmpty());
        QVERIFY(!m_hall->server().isListening());
        QVERIFY(!m_hall->status()["error"].toString().isEmpty());
        // Key and port are both known, yet no link is offered while nothing listens on it.
        QVERIFY(m_hall->status()["link"].toString().isEmpty());
    }

    void aNewKeyDisconnectsEveryDisplay() {
        switchOn();
        const QString old = key();
        HallClient display(local(QStringLiteral("live"), QStringLiteral("ws")));
        // The first message arrives on connecting. Waiting for it makes sure the display is
        // connected before the key changes, so that there is a connection to close.
        QTRY_COMPARE(display.messages.size(), 1);
        // Set up before renewKey, or a quick disconnect could be missed.
        QSignalSpy closed(&display.socket, &QWebSocket::disconnected);
        QVERIFY(runTask(m_hall->renewKey()));
        QVERIFY(key() != old);
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!m_hall->hasDisplays());
        // The server keeps running throughout: the old key is answered with 403, the new one with
        // 200.
        QCOMPARE(
            httpRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/%2/state").arg(m_port).arg(old))).status,
            403);
        QCOMPARE(httpRequest(local(QStringLiteral("state"))).status, 200);
    }

    void displaysFollowTheStore() {
        const Unit hlf = makeUnit(QStringLiteral("Florian 1"));
        runTask(m_store->saveUnit(hlf));
        switchOn();
        HallClient display(local(QStringLiteral("live"), QStringLiteral("ws")));
        QTRY_COMPARE(display.messages.size(), 1);
        // A display gets the whole state on connecting, without waiting for a change; the unit
        // starts with status 2.
        QCOMPARE(display.messages[0]["units"].toArray()[0].toObject()["status"].toInt(), 2);
        runTask(m_store->updateUnitFmsStatus(hlf.id, FmsStatus::Status6OutOfService));
        // Tells the hall about the change in the store, and the connected display receives a
        // second message with status 6.
        m_hall->stateChanged();
        QTRY_COMPARE(display.messages.size(), 2);
        QCOMPARE(display.messages[1]["units"].toArray()[0].toObject()["status"].toInt(), 6);
    }

    // The card data and the address of the announcement reach the display; the
    // file there is a WAV of exactly the synthesised samples.
    void anAlarmReachesTheDisplays() {
        Incident fire =
            makeIncident(QStringLiteral("E-3"), QStringLiteral("B3 Scheunenbrand"), IncidentStatus::Active);
        runTask(m_store->saveIncident(fire));
        // Saved in reverse on purpose: the card must list "Florian 1" first, so its order cannot
        // come from the order of saving.
        for (const QString& callsign : {QStringLiteral("Florian 2"), QStringLiteral("Florian 1")})
            runTask(m_store->saveUnit(
                makeUnit(callsign, QStringLiteral("LF"), fire.id, FmsStatus::Status3Assigned)));
        switchOn();
        HallClient display(local(QStringLiteral("live"), QStringLiteral("ws")));
        QTRY_COMPARE(display.messages.size(), 1);

        // 4410 samples are 0.2 s at the 22050 Hz checked below.
        QVector<qint16> samples(4410);
        // A sawtooth from -10000 up to 9999, which fits 16 bits: sample 0 is -10000, sample 1 is
        // -9903, and after sample 206 (9982) it falls back to -9921. Neighbouring values differ,
        // so lost or shifted samples would show.
        for (qsizetype i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<qint16>((i * 97) % 20000 - 10000);
        const QString announcement = QStringLiteral("Achtung . . . . Einsatz");
        // The samples are filed under the announcement text and have to be there before the alarm
        // with the same text is raised, or its card would carry no sound.
        m_hall->speechSynthesised(announcement, samples);
        m_hall->alarmRaised(fire.id, false, announcement);

        QTRY_COMPARE(display.ofType("alarm").size(), 1);
        const QJsonObject card = display.ofType("alarm")[0]["alarm"].toObject();
        QCOMPARE(card["keyword"].toString(), fire.keyword);
        QCOMPARE(card["address"].toString(), fire.address);
        QCOMPARE(card["units"].toArray().size(), 2);
        QCOMPARE(card["units"].toArray()[0].toObject()["callsign"].toString(), QStringLiteral("Florian 1"));
        // The state also lists the alarm, besides the separate alarm message.
        QCOMPARE(display.ofType("state").last()["alarms"].toArray().size(), 1);

        // The card holds a path relative to the display's root, so local() can put address and key
        // in front.
        const HttpAnswer sound = httpRequest(local(card["sound"].toString()));
        QCOMPARE(sound.status, 200);
        const QByteArray wav = sound.body;
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // Bytes 4 to 7 are left out here; they hold the length, which is checked further down.
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1));     // PCM
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));     // mono
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(22050)); // rate
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));    // bits
        // The RIFF length does not count the tag and the length field itself, hence eight bytes
        // less than the file.
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
        CyberneticTtsOrchestrator reader(*m_logger);
        // Reading the file with the program's own WAV reader closes the circle: all 4410 samples
        // must come back unchanged.
        QCOMPARE(reader.extractRawPcm16(wav, QStringLiteral("Hallenmonitor")), samples);

        // A follow-up whose announcement was not synthesised brings the gong alone.
        m_clock->advance(std::chrono::seconds(5));
        // This text was never passed to speechSynthesised, so no samples belong to it, although
        // the incident is the same as before.
        m_hall->alarmRaised(fire.id, true, QStringLiteral("Achtung. Nachalarmierung."));
        QTRY_COMPARE(display.ofType("alarm").size(), 2);
        QVERIFY(display.ofType("alarm")[1]["alarm"].toObject()["followUp"].toBool());
        QVERIFY(display.ofType("alarm")[1]["alarm"].toObject()["sound"].isNull());
    }
};

QTEST_GUILESS_MAIN(TestHallDisplay)
#include "tst_hall_display.moc"
