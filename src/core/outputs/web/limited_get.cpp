// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/limited_get.h"

#include "core/outputs/web/network_error_text.h"
#include "core/outputs/web/reply_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace talvorn {

namespace {

// Fetches one answer under a size cap and a time limit. limitedGet() starts the request and
// applyWebLimits() attaches a ReplyLimiter, which aborts the reply on a breach and leaves the
// reason in a property of the reply. Once the wait is over, webLimitBreach() reads that property,
// which tells a broken limit from a network failure.
constexpr const char* kBreachProperty = "talvornLimitBreach";

// Lives as a child of its reply and goes with it.
class ReplyLimiter : public QObject {
public:
    ReplyLimiter(QNetworkReply* reply, const WebLimits& limits)
        : QObject(reply), m_reply(reply), m_limits(limits) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
            // Without a Content-Length the header is invalid, and the checks on the arriving data
            // have to catch an oversized answer.
            if (announced.isValid())
                checkSize(announced.toLongLong());
        });
        // The total is -1 while the length is unknown; the larger value is then the bytes
        // received.
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 total) { checkSize(std::max(received, total)); });
        // Decoded bytes can outgrow the transferred ones (compressed answers).
        connect(reply, &QIODevice::readyRead, this, [this] { checkSize(m_reply->bytesAvailable()); });
        connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { breach(QStringLiteral("no answer within %1 ms").arg(m_limits.timeout.count())); });
        // A finished reply sends no further finished() signal that would stop the timer.
        if (!reply->isFinished())
            m_timer.start(m_limits.timeout);
    }

private:
    void checkSize(qint64 bytes) {
        // An answer of exactly maxBytes still passes.
        if (bytes > m_limits.maxBytes)
            breach(QStringLiteral("answer larger than %1 bytes").arg(m_limits.maxBytes));
    }

    void breach(const QString& why) {
        // Several signals can report the same excess: the first reason is kept, and a finished
        // reply keeps its result.
        if (m_reply->isFinished() || m_reply->property(kBreachProperty).isValid())
            return;
        m_timer.stop();
        // Set before abort(), which emits finished(), so that handlers of that signal can already
        // read the reason.
        m_reply->setProperty(kBreachProperty, why);
        m_reply->abort();
    }

    QNetworkReply* m_reply;
    WebLimits m_limits;
    QTimer m_timer;
};

} // namespace

void applyWebLimits(QNetworkReply* reply, const WebLimits& limits) {
    if (reply)
        new ReplyLimiter(reply, limits);
}

QString webLimitBreach(const QNetworkReply* reply) {
    return reply ? reply->property(kBreachProperty).toString() : QString();
}

QCoro::Task<WebAnswer> limitedGet(QNetworkAccessManager* networkAccess, QNetworkRequest request,
                                  WebLimits limits) {
    const QPointer<QNetworkAccessManager> network(networkAccess);
    if (!network)
        throw WebServiceError("network access is gone");
    // The manager owns the reply and may take it along when it goes.
    const QPointer<QNetworkReply> reply = network->get(request);
    // Runs on every way out, exceptions included. Deletion is deferred because deleting a reply
    // inside one of its own signals is not allowed.
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    applyWebLimits(reply, limits);

    // The limiter ends the reply at the timeout; the wait's own limit is a backstop.
    co_await ReplyWait(reply.data(), limits.timeout * 2);
    if (!reply)
        throw WebServiceError("network access is gone");
    // Tested before the status: an aborted reply may already carry a 200 from its headers, and its
    // cut-off body would otherwise pass as a complete answer.
    if (const QString breach = webLimitBreach(reply); !breach.isEmpty())
        throw WebServiceError(breach);
    if (!reply->isFinished()) {
        reply->abort();
        throw WebServiceError(QStringLiteral("no answer within %1 ms").arg(limits.timeout.count()));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No answer at all: the kind of failure in German, for messages users read.
    if (!status.isValid())
        throw WebServiceError(NetworkErrorText::of(reply->error()));
    // An HTTP error such as 404 also arrives here as an answer with its body; judging the status
    // is left to the caller.
    WebAnswer answer;
    answer.statusCode = status.toInt();
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace talvorn
