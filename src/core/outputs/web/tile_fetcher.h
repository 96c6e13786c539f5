// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/tile_id.h"
#include "core/outputs/web/limited_get.h"
#include "core/outputs/web/web_identity.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QNetworkAccessManager>
class QNetworkReply;

namespace talvorn {

// Downloads tile images of one layer, one request per tile at a time, with the
// program's "User-Agent". Answers come through the manager's disk cache; each
// request runs under the limits given (a tile past them fails).
class TileFetcher : public QObject {
    Q_OBJECT
public:
    explicit TileFetcher(QNetworkAccessManager* network, WebLimits limits = WebLimits::tiles(),
                         QObject* parent = nullptr);
    ~TileFetcher() override;

    // The program's web identity (WebIdentity::userAgent), sent from the next request on.
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }

    // Starts the download unless this tile is already on its way.
    void fetch(const TileId& tile, const QUrl& url);
    // Stops the downloads of all tiles not in `wanted`.
    void cancelAllExcept(const QSet<TileId>& wanted);
    void cancelAll();

    // On its way or waiting for its turn.
    bool isPending(const TileId& tile) const;
    int pendingCount() const { return static_cast<int>(m_pending.size() + m_waiting.size()); }

    // Downloads at a time; the network manager opens six connections per host.
    static constexpr qsizetype kMaxRunning = 6;
    // Map tiles are 256 pixels wide, 512 on high-density screens; anything
    // larger is refused before it is decoded.
    static constexpr int kLargestSide = 512;

Q_SIGNALS:
    void tileLoaded(const talvorn::TileId& tile, const QImage& image);
    void tileFailed(const talvorn::TileId& tile, const QString& error);

private:
    struct Waiting {
        TileId tile;
        QUrl url;
    };
    void start(const TileId& tile, const QUrl& url);
    void startWaiting();
    void finish(const TileId& tile, QNetworkReply* reply);

    QPointer<QNetworkAccessManager> m_network;
    WebLimits m_limits;
    QByteArray m_userAgent = WebIdentity::userAgent({});
    QHash<TileId, QPointer<QNetworkReply>> m_pending;
    QList<Waiting> m_waiting;
};

} // namespace talvorn
