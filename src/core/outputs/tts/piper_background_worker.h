// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>

namespace talvorn {

class SpeechReplyPort;

// The speech worker: lives on its own thread and runs the synthesiser for one
// request at a time, in arrival order. A request is a map with "text",
// "outputPath", "piperBinary", "modelPath" and "replyPort" (a SpeechReplyPort*);
// the reply, a map of texts, goes to that port. The worker object itself is the
// request port: post a request with send().
class PiperBackgroundWorker : public QObject {
    Q_OBJECT
public:
    // dataDir: the folder that holds "assets/..." (where relative paths resolve).
    PiperBackgroundWorker(QString dataDir, std::chrono::seconds timeout);

    // Worker start: announces this worker as the request port on the given port.
    void start(SpeechReplyPort* orchestratorPort);
    // From any thread: queue one request message.
    void send(const QVariant& message);
    // From any thread: end a running synthesis at once (shutdown).
    void abort() { m_abort = true; }

    // Handles one request on the calling thread; a message that is not a map is ignored.
    void handleRequest(const QVariant& message);
    // The reply map for one request (without sending it).
    QVariantMap synthesise(const QVariantMap& request);

    // A relative asset path inside the data folder, absolute.
    static QString resolvePath(const QString& relative, const QString& dataDir);
    static QVariantMap errorReply(const QString& message);

private:
    QString m_dataDir;
    std::chrono::seconds m_timeout;
    std::atomic_bool m_abort = false;
};

} // namespace talvorn
