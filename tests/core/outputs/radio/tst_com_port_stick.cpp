// SPDX-License-Identifier: GPL-3.0-or-later
// The radio stick on a real serial port through the system's serial library: on
// Windows a COM port, under Wine one mapped onto a pseudo-terminal that answers as
// a stick (scripts/windows/test.sh sets TALVORN_STICK_PORT). Without a port the
// suite only checks that a missing one is refused.
#include "core/outputs/radio/nano_cul_service.h"
#include "core/outputs/radio/serial_line.h"
#include "core/outputs/radio/system_serial_ports.h"
#include "core/platform/clock.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace talvorn;

class TestComPortStick : public QObject {
    Q_OBJECT
    SystemClock m_clock;

private Q_SLOTS:
    void missingPortIsRefused() {
        const std::unique_ptr<SerialLine> line = SystemSerialPorts::openLine();
        QVERIFY(!line->open(QStringLiteral("talvorn-no-such-port"), 38400));
    }

    void stickAnswersOnItsPort() {
        const QString port = qEnvironmentVariable("TALVORN_STICK_PORT");
        if (port.isEmpty())
            QSKIP("no stick port given (TALVORN_STICK_PORT)");
        NanoCulService service(m_clock);
        service.setTiming(
            {std::chrono::milliseconds(300), std::chrono::milliseconds(300), std::chrono::milliseconds(50)});
        QVERIFY(QCoro::waitFor(service.connect(port, -1)));
        QVERIFY(service.isConnected());
        QCOMPARE(*service.firmware(), QStringLiteral("V 1.67 nanoCUL868"));
        QCoro::waitFor(service.disconnect());
        QVERIFY(!service.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestComPortStick)
#include "tst_com_port_stick.moc"
