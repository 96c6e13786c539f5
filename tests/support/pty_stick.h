// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace talvorn::test {

// A radio stick on a pseudo-terminal, reached through the real serial code.
// The test process must run with the pty serial shim preloaded (the build does
// that for every suite that includes this header): it gives the terminal the
// device name `portName()` and lets libserialport open it. The stick answers
// the version query "V\r\n" with `answer`, at the line speed `answerBaud` only
// (0: at any speed; -1: never).
class PtyStick : public QObject {
    Q_OBJECT
public:
    explicit PtyStick(QString portName = QStringLiteral("/dev/ttyTLV0"), QObject* parent = nullptr);
    ~PtyStick() override;

    // Creates the terminal and publishes its device name in this process's
    // environment; false (and error()) on failure.
    bool open();
    QString error() const { return m_error; }
    // The value of TALVORN_PTY_ALIAS that names the terminal for the shim.
    QString alias() const { return m_alias; }
    // True when this process runs with the shim preloaded.
    static bool shimLoaded();

    QString portName() const { return m_portName; }
    // The line speed the program has set on its end of the terminal.
    int lineBaud() const;
    // Closes the stick's end: the program's reader then fails, as when a stick is pulled.
    void pull();

    int answerBaud = 0;
    QByteArray answer = "V 1.67 nanoCUL868\r\n";
    // The line speed at each version query received.
    QList<int> queries;

Q_SIGNALS:
    void queried(int baud);

private:
    void readAvailable();

    QString m_portName;
    QString m_error;
    QString m_alias;
    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
};

} // namespace talvorn::test
