// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/master_instance.h"

#include <QCoreApplication>
#include <QCoro/QCoroLocalSocket>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace talvorn {

namespace {
// Applies to the connection and to each read separately, so a silent master costs a caller about
// three seconds after connecting.
constexpr auto kAnswerWait = std::chrono::seconds(3);
const QByteArray kShow = "show\n";
const QByteArray kShown = "shown\n";
} // namespace

MasterInstance::MasterInstance(QString dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)) {}

MasterInstance::~MasterInstance() = default;

QString MasterInstance::lockFilePath() const {
    return m_dataFolder + QStringLiteral("/talvorn.lock");
}

QString MasterInstance::serverName(const QString& dataFolder) {
    // The canonical path gives one name to different spellings of a folder, such as through a
    // symbolic link. It is empty for a folder that does not exist, hence the fallback. The 16 hex
    // digits keep the name short, as Unix socket paths are limited to roughly 100 bytes.
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? dataFolder : canonical).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16);
    const QString name = QStringLiteral("talvorn-") + QString::fromLatin1(hash);
    // A folder only this user can enter, where there is one; else the system's default place.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
}

bool MasterInstance::tryToBecomeMaster() {
    if (!QDir().mkpath(m_dataFolder))
        return true;
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Stale only when its process is gone, never by age: a master runs for days.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return true; // no lock file possible here (read-only folder): the database says more
    QString host, app;
    m_lock->getLockInfo(&m_holderPid, &host, &app);
    // A lock naming this very process was left by an earlier one that got the
    // same id (Wine gives every first program of a session the same id; a
    // restarted PC may too) and looks alive to the stale check. Removing it
    // fails while a holder in this process still has it open.
    if (m_holderPid == QCoreApplication::applicationPid() && m_lock->removeStaleLockFile() &&
        m_lock->tryLock(0)) {
        m_holderPid = 0;
        listen();
        return true;
    }
    m_lock.reset();
    return false;
}

void MasterInstance::listen() {
    const QString name = serverName(m_dataFolder);
    QLocalServer::removeServer(name); // left by a master that was killed; the lock is ours
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A failure here leaves this process master: the lock still holds, only the wake-up is lost.
    if (!m_server.listen(name)) {
        qDebug().noquote()
            << QStringLiteral("[Main] Kein Weckruf-Kanal für weitere Starts: %1").arg(m_server.errorString());
        return;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // The line may arrive in pieces; without its newline, wait for the next readyRead.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64) == kShow) {
                    Q_EMIT showRequested();
                    socket->write(kShown);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

// The folder is taken by value, so the coroutine owns its copy while suspended.
QCoro::Task<bool> MasterInstance::askMasterToShow(QString dataFolder) {
    QLocalSocket socket;
    auto client = qCoro(socket);
    if (!co_await client.connectToServer(serverName(dataFolder), QIODevice::ReadWrite, kAnswerWait))
        co_return false;
    socket.write(kShow);
    QByteArray answer;
    while (!answer.contains('\n')) {
        const QByteArray part = co_await client.read(64, kAnswerWait);
        if (part.isEmpty())
            break;
        answer += part;
    }
    co_return answer == kShown;
}

} // namespace talvorn
