// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/tile_fetcher.h"

#include "core/outputs/web/web_identity.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace talvorn {

// Downloads tiles with a bounded number of requests and reports a finished one as an image or an
// error text. fetch() either starts a request or queues the tile; finish() frees the slot and
// schedules startWaiting() to refill it. m_pending holds the running requests and m_waiting those
// not yet sent, and a tile is in at most one of them. Cancelled tiles get no signal.
TileFetcher::TileFetcher(QNetworkAccessManager* network, WebLimits limits, QObject* parent)
    : QObject(parent), m_network(network), m_limits(limits) {}

TileFetcher::~TileFetcher() {
    cancelAll();
}

// A tile already running or queued keeps its first address; the new `url` is then ignored.
void TileFetcher::fetch(const TileId& tile, const QUrl& url) {
    if (isPending(tile) || !m_network)
        return;
    // The manager would queue the rest itself, with their time running while
    // they wait for a connection.
    if (m_pending.size() >= kMaxRunning) {
        m_waiting.append({tile, url});
        return;
    }
    start(tile, url);
}

void TileFetcher::startWaiting() {
    while (m_pending.size() < kMaxRunning && !m_waiting.isEmpty()) {
        const auto [tile, url] = m_waiting.takeFirst();
        start(tile, url);
    }
}

void TileFetcher::start(const TileId& tile, const QUrl& url) {
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", m_userAgent);
    QNetworkReply* reply = m_network->get(request);
    applyWebLimits(reply, m_limits);
    m_pending.insert(tile, reply);
    connect(reply, &QNetworkReply::finished, this, [this, tile, reply] { finish(tile, reply); });
}

void TileFetcher::finish(const TileId& tile, QNetworkReply* reply) {
    // Comes before the ownership test below, so replies dropped by cancelAllExcept() are freed
    // too.
    reply->deleteLater();
    // A cancelled or replaced download ends here too; it is no longer ours.
    if (m_pending.value(tile) != reply)
        return;
    m_pending.remove(tile);
    // Queued, so it runs after the signals below: a receiver that calls cancelAllExcept() directly
    // from them trims the wait list before the free slot is filled.
    QMetaObject::invokeMethod(this, &TileFetcher::startWaiting, Qt::QueuedConnection);
    if (const QString breach = webLimitBreach(reply); !breach.isEmpty()) {
        Q_EMIT tileFailed(tile, breach);
        return;
    }
    // Local tile folders (file:) have no HTTP status.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || (status.isValid() && status.toInt() != 200)) {
        Q_EMIT tileFailed(tile, reply->errorString());
        return;
    }
    QBuffer bytes;
    bytes.setData(reply->readAll());
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes);
    // A few kilobytes of PNG can claim a picture of gigabytes: the size is read
    // from the header and checked before anything is decoded.
    const QSize size = reader.size();
    // A side of 512 pixels still passes, 513 does not; a size that cannot be read is left to the
    // test further down.
    if (size.isValid() && (size.width() > kLargestSide || size.height() > kLargestSide)) {
        Q_EMIT tileFailed(tile, QStringLiteral("tile of %1 x %2 pixels: %3")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(reply->url().toString()));
        return;
    }
    QImage image;
    if (!size.isValid() || !reader.read(&image)) {
        Q_EMIT tileFailed(tile, QStringLiteral("not an image: %1").arg(reply->url().toString()));
        return;
    }
    Q_EMIT tileLoaded(tile, image);
}

void TileFetcher::cancelAllExcept(const QSet<TileId>& wanted) {
    m_waiting.removeIf([&wanted](const Waiting& w) { return !wanted.contains(w.tile); });
    QList<QPointer<QNetworkReply>> dropped;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        dropped.append(it.value());
        it = m_pending.erase(it);
    }
    // abort() emits finished() at once and so runs finish() from inside this loop. The entries
    // have already left m_pending, so finish() no longer finds the reply there, sends no signal
    // and cannot disturb the iteration above.
    for (const auto& reply : dropped)
        if (reply)
            reply->abort();
    // After cancelAll() the wait list is already empty, so nothing starts again; the destructor
    // relies on that.
    startWaiting();
}

bool TileFetcher::isPending(const TileId& tile) const {
    return m_pending.contains(tile) || std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                                   [&tile](const Waiting& w) { return w.tile == tile; });
}

void TileFetcher::cancelAll() {
    cancelAllExcept({});
}

} // namespace talvorn
