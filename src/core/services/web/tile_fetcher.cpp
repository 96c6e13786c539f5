/*
 * Keeps one running download per tile in m_pending and reports each result as a decoded image or
 * an error. The map entry decides whether a reply still counts: cancelling removes the entry
 * first, so the late finished signal is ignored and neither tileLoaded nor tileFailed is sent.
 */
#include "core/services/web/tile_fetcher.h"

#include "core/services/web/web_identity.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace talvorn {

TileFetcher::TileFetcher(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_network(network) {}

TileFetcher::~TileFetcher() {
    cancelAll();
}

void TileFetcher::fetch(const TileId& tile, const QUrl& url) {
    if (m_pending.contains(tile) || !m_network)
        return;
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", WebIdentity::tileUserAgent());
    QNetworkReply* reply = m_network->get(request);
    m_pending.insert(tile, reply);
    connect(reply, &QNetworkReply::finished, this, [this, tile, reply] { finish(tile, reply); });
}

void TileFetcher::finish(const TileId& tile, QNetworkReply* reply) {
    reply->deleteLater();
    // A cancelled or replaced download ends here too; it is no longer ours.
    if (m_pending.value(tile) != reply)
        return;
    // Removed before the signals go out, so a receiver of tileFailed can call fetch() for the same
    // tile again.
    m_pending.remove(tile);
    // Local tile folders (file:) have no HTTP status.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || (status.isValid() && status.toInt() != 200)) {
        Q_EMIT tileFailed(tile, reply->errorString());
        return;
    }
    QImage image;
    if (!image.loadFromData(reply->readAll())) {
        Q_EMIT tileFailed(tile, QStringLiteral("not an image: %1").arg(reply->url().toString()));
        return;
    }
    Q_EMIT tileLoaded(tile, image);
}

void TileFetcher::cancelAllExcept(const QSet<TileId>& wanted) {
    QList<QPointer<QNetworkReply>> dropped;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // Collected first and aborted after the loop: abort() emits finished at once, which runs
        // finish(), and that must neither find the entry nor change the map during the iteration.
        dropped.append(it.value());
        it = m_pending.erase(it);
    }
    // The guarded pointers skip replies that were deleted in the meantime.
    for (const auto& reply : dropped)
        if (reply)
            reply->abort();
}

void TileFetcher::cancelAll() {
    cancelAllExcept({});
}

} // namespace talvorn
