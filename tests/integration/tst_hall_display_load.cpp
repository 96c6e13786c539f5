// SPDX-License-Identifier: GPL-3.0-or-later
// The hall display under load in the whole program: thousands of idle
// connections and a gigabyte pushed with a wrong key, while the operator closes
// an incident. All on the loopback net, from many of its addresses.
#include "core/app/window_context.h"
#include "core/master_features/hall_display/hall_connection_gate.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/platform/file_limit.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/hall_display_client.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/speech_assets.h"
#include "support/station.h"
#include "ui/app/app_window.h"

#include <QDirIterator>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <vector>

using namespace talvorn;
using namespace talvorn::test;

namespace {

constexpr int kIdleConnections = 2000;
// Fewer than the listening queue holds, so that none waits unseen in it.
constexpr int kBatch = 40;
constexpr qint64 kGigabyte = qint64(1) << 30;

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

std::unique_ptr<QTcpSocket> connectFrom(const QString& from, quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->bind(QHostAddress(from));
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Pushes a gigabyte's request body as fast as the server takes it.
class Pusher {
public:
    Pusher(quint16 port, const QByteArray& head) : m_socket(connectFrom(QStringLiteral("127.0.4.1"), port)) {
        QObject::connect(m_socket.get(), &QTcpSocket::connected, [this, head] {
            m_socket->write(head);
            more();
        });
        QObject::connect(m_socket.get(), &QTcpSocket::bytesWritten, [this] { more(); });
        QObject::connect(m_socket.get(), &QTcpSocket::readyRead,
                         [this] { m_received += m_socket->readAll(); });
    }
    bool ended() const { return m_socket->state() == QAbstractSocket::UnconnectedState; }
    qint64 pushed() const { return m_pushed; }
    const QByteArray& received() const { return m_received; }

private:
    void more() {
        while (m_pushed < kGigabyte && m_socket->state() == QAbstractSocket::ConnectedState &&
               m_socket->bytesToWrite() < 4 * m_chunk.size()) {
            m_socket->write(m_chunk);
            m_pushed += m_chunk.size();
        }
    }
    std::unique_ptr<QTcpSocket> m_socket;
    const QByteArray m_chunk = QByteArray(256 * 1024, 'a');
    qint64 m_pushed = 0;
    QByteArray m_received;
};

QStringList reportsIn(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("Einsatzbericht_*.pdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestHallDisplayLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Fonts for the report as the build lays them out beside the program.
        qputenv("TALVORN_DATA_DIR", SpeechAssets::buildDataDir().toLocal8Bit());
    }

    void idleFloodAndAGigabyteWhileAnIncidentCloses() {
        if (residentKilobytes() < 0)
            QSKIP("no /proc/self/status");
        // The test holds every one of the connections itself.
        if (FileLimit::raiseToHardLimit() < 2 * kIdleConnections + 256)
            QSKIP("the file limit is too low for this test's own sockets");
        const quint16 port = freePort();
        Station station({{QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")},
                         {QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                         {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}});
        HallDisplay* hall = station.master()->context().hallDisplay();
        QVERIFY(hall);
        QTRY_VERIFY(hall->server().isListening());
        QTRY_VERIFY(!hall->link().isEmpty());
        const QString key = SettingsCatalogue::hallDisplayKey(station.store().getSettings());

        const Incident fire = makeIncident(QStringLiteral("2024-077"), QStringLiteral("B2 Gartenlaube"));
        runTask(station.store().saveIncident(fire));
        runTask(station.store().activateIncident(fire.id));
        const qint64 memoryBefore = residentKilobytes();

        // In first, refused as soon as its request line is read, and drained a
        // while so that the refusal is read: the flood comes meanwhile.
        Pusher wrongKey(port, "POST /ffffffffffffffffffffffffffffffff/state HTTP/1.1\r\nHost: hall\r\n"
                              "Content-Length: 1073741824\r\n\r\n");
        QTRY_VERIFY(wrongKey.received().contains("\r\n\r\n"));
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int n = 0; n < kIdleConnections; n += kBatch) {
            const QString machine = QStringLiteral("127.0.3.%1").arg(n / kBatch + 1);
            for (int k = 0; k < kBatch; ++k)
                idle.push_back(connectFrom(machine, port));
            QTRY_VERIFY(std::all_of(idle.end() - kBatch, idle.end(), [](const auto& s) {
                return s->state() == QAbstractSocket::ConnectedState ||
                       s->state() == QAbstractSocket::UnconnectedState;
            }));
            QVERIFY(hall->server().connectionCount() <= HallConnectionGate::kMostConnections);
        }

        // A display still gets its state while the flood holds every place.
        const QUrl root(QStringLiteral("http://127.0.0.1:%1/%2/").arg(port).arg(key));
        QCOMPARE(httpRequest(root.resolved(QUrl(QStringLiteral("state")))).status, 200);

        QVERIFY(runTask(station.store().closeActiveIncident()));
        QCOMPARE(reportsIn(station.documents().path()).size(), 1);
        QVERIFY(hall->server().connectionCount() <= HallConnectionGate::kMostConnections);

        QTRY_VERIFY_WITH_TIMEOUT(wrongKey.ended(), 20000);
        QVERIFY2(wrongKey.received().startsWith("HTTP/1.1 403 "), wrongKey.received().left(100).constData());
        QVERIFY2(wrongKey.pushed() < kGigabyte, "the whole gigabyte was taken");
        QVERIFY2(residentKilobytes() - memoryBefore < 128 * 1024,
                 qPrintable(QStringLiteral("%1 kB more").arg(residentKilobytes() - memoryBefore)));

        // The idle ones are dropped after a few seconds, and a display gets in.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::none_of(idle.begin(), idle.end(),
                         [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; }),
            4 * std::chrono::milliseconds(HallConnectionGate::kIdleLimit).count());
        QCOMPARE(httpRequest(root.resolved(QUrl(QStringLiteral("state")))).status, 200);
        HallClient display(root.resolved(QUrl(QStringLiteral("live"))).toString().replace("http:", "ws:"));
        QTRY_VERIFY(!display.messages.isEmpty());
    }
};

QTEST_MAIN(TestHallDisplayLoad)
#include "tst_hall_display_load.moc"
