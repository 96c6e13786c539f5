// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/tile_id.h"
#include "core/geo/tile_layer_options.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>

class QNetworkAccessManager;

namespace talvorn {

class TileFetcher;

// One raster layer of a map view: its options and the tiles it holds in memory.
// The view asks for the tiles a frame needs; arrivals are announced by changed().
class TileLayer : public QObject {
    Q_OBJECT
public:
    struct Tile {
        QPixmap pixmap;
        qint64 arrivedMs = 0; // on the layer's clock, for the fade-in
    };

    TileLayer(TileLayerOptions options, QNetworkAccessManager* network, QObject* parent = nullptr);
    ~TileLayer() override;

    const TileLayerOptions& options() const { return m_options; }
    // A new address drops the tiles held so far.
    void setUrlTemplate(const TileUrlTemplate& urlTemplate);
    void setOpacity(double opacity);
    void setCaption(const QString& caption);
    // Drawn only while the rounded map zoom lies in minZoom .. maxZoom.
    void setZoomRange(int minZoom, int maxZoom);
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    bool isVisibleAt(double zoom) const { return m_visible && m_options.isVisibleAt(zoom); }

    // The tile if held (wrapped id).
    const Tile* tile(const TileId& tile) const;
    // Fetches the wanted tiles (wrapped ids) that are neither held nor on their
    // way and stops downloads no longer wanted. A failed tile is retried after
    // a pause.
    void request(const QList<TileId>& wanted);
    int pendingCount() const;
    // Not one tile came since the address was set, and at least one failed:
    // the tile server cannot be reached.
    bool isUnreachable() const { return !m_loadedAny && !m_failedAtMs.isEmpty(); }

    qint64 clockMs() const { return m_clock.elapsed(); }

Q_SIGNALS:
    void changed();
    // The tile server answered with a tile, or failed to.
    void answered(bool ok);

private:
    void onLoaded(const TileId& tile, const QImage& image);
    void onFailed(const TileId& tile, const QString& error);

    TileLayerOptions m_options;
    bool m_visible = true;
    TileFetcher* m_fetcher;
    mutable QCache<TileId, Tile> m_tiles;
    QHash<TileId, qint64> m_failedAtMs;
    bool m_loadedAny = false;
    QElapsedTimer m_clock;
};

} // namespace talvorn
