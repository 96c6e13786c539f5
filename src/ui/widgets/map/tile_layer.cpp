// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/map/tile_layer.h"

#include "core/outputs/web/tile_fetcher.h"

#include <QDebug>
#include <QSet>
#include <algorithm>

namespace talvorn {

namespace {
// Counted in decoded bytes, whatever size the tiles are: 384 tiles of
// 256 pixels, or a quarter as many of 512.
constexpr qsizetype kHeldBytes = 96 * 1024 * 1024;

// Cost of a pixmap in the cache. The cast comes first so the product is computed in qsizetype, and
// depths under 8 bits count as one byte per pixel. 512 x 512 at 32 bits gives 1,048,576.
qsizetype bytesOf(const QPixmap& pixmap) {
    return qsizetype(pixmap.width()) * pixmap.height() * std::max(pixmap.depth(), 8) / 8;
}
constexpr qint64 kRetryAfterMs = 30000;
} // namespace

TileLayer::TileLayer(TileLayerOptions options, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_fetcher(new TileFetcher(network, WebLimits::tiles(), this)), m_tiles(kHeldBytes) {
    m_clock.start();
    if (!m_options.userAgent.isEmpty())
        m_fetcher->setUserAgent(m_options.userAgent);
    connect(m_fetcher, &TileFetcher::tileLoaded, this, &TileLayer::onLoaded);
    connect(m_fetcher, &TileFetcher::tileFailed, this, &TileLayer::onFailed);
    // Connected after onLoaded, so the tile has already been put into the cache when
    // answered(true) goes out.
    connect(m_fetcher, &TileFetcher::tileLoaded, this, [this] { Q_EMIT answered(true); });
    connect(m_fetcher, &TileFetcher::tileFailed, this, [this] { Q_EMIT answered(false); });
}

TileLayer::~TileLayer() = default;

void TileLayer::setUrlTemplate(const TileUrlTemplate& urlTemplate) {
    if (urlTemplate.pattern() == m_options.urlTemplate.pattern() &&
        urlTemplate.subdomains() == m_options.urlTemplate.subdomains())
        return;
    m_options.urlTemplate = urlTemplate;
    // Tiles are keyed by TileId without their address, so images or failures from the old template
    // would pass for the new one's.
    m_fetcher->cancelAll();
    m_tiles.clear();
    m_failedAtMs.clear();
    m_loadedAny = false;
    Q_EMIT changed();
}

void TileLayer::setOpacity(double opacity) {
    // Clamped before the comparison: 1.7 on an opaque layer becomes 1.0 and emits nothing.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_options.opacity)
        return;
    m_options.opacity = opacity;
    Q_EMIT changed();
}

void TileLayer::setCaption(const QString& caption) {
    if (caption == m_options.caption)
        return;
    m_options.caption = caption;
    Q_EMIT changed();
}

void TileLayer::setZoomRange(int minZoom, int maxZoom) {
    if (minZoom == m_options.minZoom && maxZoom == m_options.maxZoom)
        return;
    m_options.minZoom = minZoom;
    m_options.maxZoom = maxZoom;
    Q_EMIT changed();
}

void TileLayer::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    Q_EMIT changed();
}

// Null if the tile is not held. The cache owns the result and may delete it on a later insert or
// clear, so don't keep the pointer.
const TileLayer::Tile* TileLayer::tile(const TileId& tile) const {
    return m_tiles.object(tile);
}

// Takes the complete set now needed, not an addition: pending fetches outside it are cancelled,
// and an empty list cancels them all.
void TileLayer::request(const QList<TileId>& wanted) {
    const qint64 now = m_clock.elapsed();
    QSet<TileId> keep;
    keep.reserve(wanted.size());
    for (const TileId& id : wanted) {
        // Noted before the skips below, otherwise a fetch already under way would be cancelled at
        // the end.
        keep.insert(id);
        if (m_tiles.contains(id) || m_fetcher->isPending(id) || m_options.urlTemplate.isEmpty())
            continue;
        // A tile that failed at 10000 ms is skipped at 35000 and fetched again at 40000, if a
        // request then asks for it.
        if (const auto failed = m_failedAtMs.constFind(id);
            failed != m_failedAtMs.cend() && now - *failed < kRetryAfterMs)
            continue;
        m_fetcher->fetch(id, QUrl(m_options.urlTemplate.url(id)));
    }
    m_fetcher->cancelAllExcept(keep);
}

int TileLayer::pendingCount() const {
    return m_fetcher->pendingCount();
}

void TileLayer::onLoaded(const TileId& tile, const QImage& image) {
    m_failedAtMs.remove(tile);
    m_loadedAny = true;
    auto* held = new Tile{QPixmap::fromImage(image), m_clock.elapsed()};
    // The cache takes ownership and may delete the tile at once if it exceeds the limit, so held
    // is not used afterwards.
    m_tiles.insert(tile, held, bytesOf(held->pixmap));
    Q_EMIT changed();
}

void TileLayer::onFailed(const TileId& tile, const QString& error) {
    qDebug().noquote() << "[Map] Kachel" << tile.zoom << tile.x << tile.y << "nicht geladen:" << error;
    // Read before the insert, which makes the map non-empty. With nothing loaded yet, three
    // failures in a row emit changed once.
    const bool first = m_failedAtMs.isEmpty();
    m_failedAtMs.insert(tile, m_clock.elapsed());
    // The view tells the user once nothing can be loaded.
    if (first && !m_loadedAny)
        Q_EMIT changed();
}

} // namespace talvorn
