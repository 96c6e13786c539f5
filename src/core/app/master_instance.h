// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace talvorn {

// One master per data folder: two masters on one database would overwrite
// each other's changes from stale copies. The master holds the lock file
// "talvorn.lock" (with its process id) in the data folder for its life and
// listens for later starts, which ask it to show itself and then end. A lock
// whose process is gone is stale and taken over.
class MasterInstance : public QObject {
    Q_OBJECT
public:
    explicit MasterInstance(QString dataFolder, QObject* parent = nullptr);
    ~MasterInstance() override;

    // True when this start is the master of the folder (or the folder cannot
    // hold a lock at all: the database reports that). False when another
    // running program holds it: see holderProcessId().
    bool tryToBecomeMaster();
    qint64 holderProcessId() const { return m_holderPid; }
    QString lockFilePath() const;

    // Asks the master of the folder to show itself; true once it answered.
    static QCoro::Task<bool> askMasterToShow(QString dataFolder);

Q_SIGNALS:
    // A later start for the same folder asked this master to show itself.
    void showRequested();

private:
    static QString serverName(const QString& dataFolder);
    void listen();

    QString m_dataFolder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    qint64 m_holderPid = 0;
};

} // namespace talvorn
