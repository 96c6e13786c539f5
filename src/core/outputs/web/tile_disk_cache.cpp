// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/tile_disk_cache.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace talvorn {

// Stores network answers on disk and rewrites their metadata on the way in, so that tiles outlive
// the lifetime the server gave them. Both entry points, prepare() for a new answer and
// updateMetaData() for a changed one, pass through keptFresh() before the Qt base class sees the
// data.
QString TileDiskCache::defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
}

TileDiskCache::TileDiskCache(const QString& directory, QObject* parent) : QNetworkDiskCache(parent) {
    setCacheDirectory(directory);
    setMaximumCacheSize(kMaximumSize);
}

QNetworkCacheMetaData TileDiskCache::keptFresh(const QNetworkCacheMetaData& metaData) {
    const QVariant status = metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute);
    // An entry without a status is treated like a 200; only a known other status, or invalid
    // metadata, goes through unchanged.
    if (!metaData.isValid() || (status.isValid() && status.toInt() != 200))
        return metaData;
    QNetworkCacheMetaData kept = metaData;
    kept.setSaveToDisk(true);
    const QDateTime floor = QDateTime::currentDateTimeUtc().addSecs(
        std::chrono::duration_cast<std::chrono::seconds>(kMinimumFreshness).count());
    // Only lifts the date and never shortens it: an expiry in one hour becomes seven days from
    // now, one in 30 days stays.
    if (!kept.expirationDate().isValid() || kept.expirationDate() < floor)
        kept.setExpirationDate(floor);
    // Directives that would force a revalidation before the date above.
    QNetworkCacheMetaData::RawHeaderList headers;
    for (const auto& header : metaData.rawHeaders()) {
        const QByteArray name = header.first.toLower();
        if (name != "cache-control" && name != "pragma" && name != "expires")
            headers.append(header);
    }
    kept.setRawHeaders(headers);
    return kept;
}

QIODevice* TileDiskCache::prepare(const QNetworkCacheMetaData& metaData) {
    return QNetworkDiskCache::prepare(keptFresh(metaData));
}

// Without the same rewrite here, an update could bring back the server's short lifetime.
void TileDiskCache::updateMetaData(const QNetworkCacheMetaData& metaData) {
    QNetworkDiskCache::updateMetaData(keptFresh(metaData));
}

QNetworkAccessManager* TileDiskCache::createNetworkAccessManager(QObject* parent, const QString& directory) {
    auto* network = new QNetworkAccessManager(parent);
    // The manager is the cache's parent, so the cache goes when the manager does.
    network->setCache(new TileDiskCache(directory, network));
    return network;
}

} // namespace talvorn
