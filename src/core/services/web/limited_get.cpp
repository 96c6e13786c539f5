/*
 * Performs one GET under a size cap and a time limit. While the coroutine waits, a watcher on the
 * reply's signals aborts an oversized download; afterwards the checks run in a fixed order: reply
 * gone, too large, timed out, no HTTP status. Only then is the body read.
 */
#include "core/services/web/limited_get.h"

#include "core/services/web/reply_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <memory>

namespace talvorn {

QCoro::Task<WebAnswer> limitedGet(QNetworkAccessManager* networkAccess, QNetworkRequest request,
                                  WebLimits limits) {
    const QPointer<QNetworkAccessManager> network(networkAccess);
    if (!network)
        throw WebServiceError("network access is gone");
    // The manager owns the reply and may take it along when it goes.
    const QPointer<QNetworkReply> reply = network->get(request);
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });

    // Shared because the connected watcher copies live as long as the reply, which can be longer
    // than this coroutine.
    const auto tooLarge = std::make_shared<bool>(false);
    const qint64 cap = limits.maxBytes;
    const auto watchSize = [reply, tooLarge, cap] {
        if (!reply || *tooLarge)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // Nothing is read before the end, so bytesAvailable() is the whole body so far. It covers
        // answers that announce no length. The flag is set before abort(), which can emit signals
        // that run this watcher again.
        if ((announced.isValid() && announced.toLongLong() > cap) || reply->bytesAvailable() > cap) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, watchSize);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, watchSize);

    const bool finished = co_await ReplyWait(reply.data(), limits.timeout);
    if (!reply)
        throw WebServiceError("network access is gone");
    // Checked before the timeout so that an abort by the watcher is reported as a size problem.
    if (*tooLarge)
        throw WebServiceError(QStringLiteral("answer larger than %1 bytes").arg(cap));
    if (!finished) {
        reply->abort();
        throw WebServiceError(QStringLiteral("no answer within %1 ms").arg(limits.timeout.count()));
    }
    // No status means no HTTP answer came. A 404 has one and is returned to the caller as an
    // answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw WebServiceError(reply->errorString());
    WebAnswer answer;
    answer.statusCode = status.toInt();
    // One byte beyond the cap is enough to tell a full answer from one that is too large.
    answer.body = reply->read(cap + 1);
    if (answer.body.size() > cap)
        throw WebServiceError(QStringLiteral("answer larger than %1 bytes").arg(cap));
    co_return answer;
}

} // namespace talvorn
