// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QString>
#include <chrono>

class QNetworkAccessManager;

namespace talvorn {

// Disk cache for map tiles. Tile servers often ask for short lifetimes or
// revalidation; tiles change rarely, so every tile answered with status 200 is
// kept and served as fresh for at least seven days, whatever the server said.
class TileDiskCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    static constexpr qint64 kMaximumSize = 512ll * 1024 * 1024;
    static constexpr std::chrono::hours kMinimumFreshness{24 * 7};

    // <user cache location>/tiles
    static QString defaultDirectory();

    explicit TileDiskCache(const QString& directory = defaultDirectory(), QObject* parent = nullptr);

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override;
    void updateMetaData(const QNetworkCacheMetaData& metaData) override;

    // The entry as it is stored: saved, fresh for at least kMinimumFreshness from
    // now, without the server's cache directives. Other statuses stay as they are.
    static QNetworkCacheMetaData keptFresh(const QNetworkCacheMetaData& metaData);

    // A network manager whose answers go through a tile cache in `directory`.
    static QNetworkAccessManager* createNetworkAccessManager(QObject* parent,
                                                             const QString& directory = defaultDirectory());
};

} // namespace talvorn
