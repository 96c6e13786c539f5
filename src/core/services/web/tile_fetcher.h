#pragma once

#include "core/geo/tile_id.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QNetworkAccessManager>
class QNetworkReply;

namespace talvorn {

// Downloads tile images of one layer, one request per tile at a time, with the
// program's "User-Agent". Answers come through the manager's disk cache.
class TileFetcher : public QObject {
    Q_OBJECT
public:
    explicit TileFetcher(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~TileFetcher() override;

    // Starts the download unless this tile is already on its way.
    void fetch(const TileId& tile, const QUrl& url);
    // Stops the downloads of all tiles not in `wanted`.
    void cancelAllExcept(const QSet<TileId>& wanted);
    void cancelAll();

    bool isPending(const TileId& tile) const { return m_pending.contains(tile); }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

Q_SIGNALS:
    void tileLoaded(const talvorn::TileId& tile, const QImage& image);
    void tileFailed(const talvorn::TileId& tile, const QString& error);

private:
    void finish(const TileId& tile, QNetworkReply* reply);

    QPointer<QNetworkAccessManager> m_network;
    QHash<TileId, QPointer<QNetworkReply>> m_pending;
};

} // namespace talvorn
