// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QThread>
#include <atomic>

struct sp_port;

namespace talvorn {

// Reads an open serial port on its own thread and hands every chunk to the
// owner's event loop (queued signals). The port stays owned by the caller.
class SerialReader : public QThread {
    Q_OBJECT
public:
    explicit SerialReader(sp_port* port, QObject* parent = nullptr);
    ~SerialReader() override;

    // Stops reading and waits for the thread; no signal follows afterwards.
    void stop();

Q_SIGNALS:
    void chunkReceived(const QByteArray& bytes);
    void readFailed(const QString& error);

protected:
    void run() override;

private:
    sp_port* m_port;
    std::atomic_bool m_stop{false};
};

} // namespace talvorn
