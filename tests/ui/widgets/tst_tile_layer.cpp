// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/tile_layer_options.h"
#include "ui/widgets/map/tile_layer.h"

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace talvorn;

class TestTileLayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a layer holds is bounded in decoded bytes, not in tiles: tiles of
    // 512 pixels take four times the room of 256-pixel ones.
    void heldTilesAreBoundedInBytes() {
        constexpr int kTiles = 140; // 140 MB of 512-pixel tiles, fewer than 384
        QTemporaryDir folder;
        QImage tile(512, 512, QImage::Format_RGB32);
        tile.fill(Qt::darkBlue);
        for (int x = 0; x < kTiles; ++x) {
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("12/%1").arg(x))));
            QVERIFY(tile.save(folder.filePath(QStringLiteral("12/%1/7.png").arg(x))));
        }
        TileLayerOptions options;
        options.urlTemplate = TileUrlTemplate(QUrl::fromLocalFile(folder.path()).toString() +
                                              QStringLiteral("/{z}/{x}/{y}.png"));
        QNetworkAccessManager network;
        TileLayer layer(options, &network);
        QList<TileId> wanted;
        for (int x = 0; x < kTiles; ++x)
            wanted.append({12, x, 7});
        layer.request(wanted);
        QTRY_COMPARE_WITH_TIMEOUT(layer.pendingCount(), 0, 30000);

        int held = 0;
        for (const TileId& id : wanted)
            held += layer.tile(id) ? 1 : 0;
        QVERIFY2(held > 0, "no tile arrived");
        QVERIFY2(held <= 96, qPrintable(QStringLiteral("%1 tiles of 1 MB held").arg(held)));
    }
};

QTEST_MAIN(TestTileLayer)
#include "tst_tile_layer.moc"
