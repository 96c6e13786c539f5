// SPDX-License-Identifier: GPL-3.0-or-later
// A radio stick on a pseudo-terminal for trying the program by hand:
//   pty_stick [DEVICE_NAME] [ANSWER_BAUD]
// prints the TALVORN_PTY_ALIAS value to start the program with (beside
// LD_PRELOAD of the pty serial shim) and answers version queries until ended.
#include "support/pty_stick.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    talvorn::test::PtyStick stick(args.value(1, QStringLiteral("/dev/ttyTLV0")));
    stick.answerBaud = args.value(2, QStringLiteral("0")).toInt();
    QTextStream out(stdout);
    if (!stick.open()) {
        QTextStream(stderr) << stick.error() << Qt::endl;
        return 1;
    }
    QObject::connect(&stick, &talvorn::test::PtyStick::queried, [&out, &stick](int baud) {
        out << "query at " << baud << " baud"
            << (stick.answerBaud == 0 || stick.answerBaud == baud ? ", answered" : "") << Qt::endl;
    });
    out << stick.alias() << Qt::endl;
    return app.exec();
}
