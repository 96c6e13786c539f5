// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace talvorn::test {

// A CUPS scheduler of the test's own: configuration, spool, logs and queues in
// a temporary folder, reachable through a socket there. PDF queues write each
// job to out/<queue>.pdf. Needs cupsd, lpadmin and the cups-filters PDF driver.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the daemon and points this process (and the child processes it
    // starts) at it: CUPS_SERVER, a private HOME, PRINTER and LPDEST unset.
    // The previous environment comes back on destruction.
    bool start();
    QString error() const { return m_error; }

    bool addPdfQueue(const QString& name);
    bool rejectJobs(const QString& name);
    bool setDefault(const QString& name);

    QString dir() const { return m_dir.path(); }
    QString socketPath() const { return m_dir.path() + QStringLiteral("/cups.sock"); }
    QString outputFile(const QString& queue) const;
    // Waits until the scheduler holds no unfinished job.
    bool waitForJobs(int timeoutMs = 20000);

    // Runs a CUPS client program to its end; false (and error()) on failure.
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);

private:
    void setEnv(const char* name, const std::optional<QByteArray>& value);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_error;
    QHash<QByteArray, std::optional<QByteArray>> m_savedEnv;
};

} // namespace talvorn::test
