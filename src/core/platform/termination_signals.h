// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace talvorn {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the GUI thread, so that a
// program ended by the session, a service manager or Ctrl+C shuts down like one
// whose main window was closed. One instance at a time; Windows has none of these.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace talvorn
