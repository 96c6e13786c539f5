// SPDX-License-Identifier: GPL-3.0-or-later
// Frame cost of the map view with all tiles held: the part of a drag, zoom or
// turn frame the widget itself pays for, at 1280 x 800 and 1920 x 1080.
#include "core/geo/map_camera.h"
#include "core/geo/map_viewport.h"
#include "core/geo/web_mercator.h"
#include "core/outputs/web/tile_disk_cache.h"
#include "ui/widgets/map/map_view.h"
#include "ui/widgets/map/tile_layer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

using namespace talvorn;

namespace {

struct Scene {
    QTemporaryDir tiles;
    QTemporaryDir cache;
    MapCamera camera;
    MapView* view = nullptr;
    QImage target{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    Scene() {
        // A local tile folder around the default centre, zoom levels 13 to 15.
        for (int z = 13; z <= 15; ++z) {
            const TileId c = WebMercator::tileAt({51.16, 10.45}, z);
            for (int x = c.x - 6; x <= c.x + 6; ++x)
                for (int y = c.y - 6; y <= c.y + 6; ++y) {
                    QImage image(256, 256, QImage::Format_RGB32);
                    image.fill(QColor::fromHsv((x * 37 + y * 11) % 360, 80, 230));
                    QPainter p(&image);
                    p.drawText(image.rect(), Qt::AlignCenter,
                               QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
                    p.end();
                    const QString dir = tiles.path() + QStringLiteral("/%1/%2").arg(z).arg(x);
                    QDir().mkpath(dir);
                    image.save(dir + QStringLiteral("/%1.png").arg(y));
                }
        }
        view = new MapView(&camera, TileDiskCache::createNetworkAccessManager(nullptr, cache.path()));
        view->resize(target.size());
        TileLayerOptions options;
        options.urlTemplate = TileUrlTemplate(QUrl::fromLocalFile(tiles.path()).toString() +
                                              QStringLiteral("/{z}/{x}/{y}.png"));
        view->addTileLayer(options);
        TileLayerOptions overlay = options;
        overlay.opacity = 0.6;
        view->addTileLayer(overlay);
        view->setMarkers({MapMarker{{51.16, 10.45}}});
        for (double zoom : {14.0, 14.4, 13.6}) {
            camera.move({51.16, 10.45}, zoom);
            settle();
        }
        // Turned, the view needs the tiles of its corners too.
        camera.move({51.16, 10.45}, 14.0);
        camera.setRotation(30.0);
        settle();
        camera.setRotation(0.0);
    }
    ~Scene() { delete view; }

    void resize(const QSize& size) {
        if (target.size() == size)
            return;
        target = QImage(size, QImage::Format_ARGB32_Premultiplied);
        view->resize(size);
    }
    void render() { view->render(&target); }
    void settle() {
        QElapsedTimer clock;
        clock.start();
        do {
            render();
            QCoreApplication::processEvents();
        } while (clock.elapsed() < 500);
    }
};

Scene* scene = nullptr;

// `move(n)` changes the camera before frame n; none: the same frame again.
void frame(benchmark::State& state, double zoom, double rotation, const std::function<void(int)>& move = {}) {
    scene->resize(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    scene->camera.move({51.16, 10.45}, zoom);
    scene->camera.setRotation(rotation);
    scene->render();
    int n = 0;
    for (auto _ : state) {
        if (move)
            move(n++);
        scene->render();
        benchmark::ClobberMemory();
    }
    scene->camera.setRotation(0.0);
}

void BM_FrameWholeZoom(benchmark::State& state) {
    frame(state, 14.0, 0.0);
}
void BM_FrameBetweenZooms(benchmark::State& state) {
    frame(state, 14.4, 0.0);
}
// A turned frame drawn anew, as after a zoom step: the upright image of the
// tiles and its turn, at whole zoom levels so that no tile is scaled. (The
// same frame again would only show the turned image held.)
void BM_FrameTurned(benchmark::State& state) {
    frame(state, 14.0, 30.0,
          [](int n) { scene->camera.move(scene->camera.center(), n % 2 == 0 ? 15.0 : 14.0); });
}
// A turn gesture: every frame at another angle.
void BM_FrameTurning(benchmark::State& state) {
    frame(state, 14.0, 30.0, [](int n) { scene->camera.setRotation(30.0 + (n % 20)); });
}
// A drag while turned: 8 pixels further each frame (480 pixels a second at
// 60 Hz), back and forth over 60 frames so the view stays on the held tiles.
void BM_FrameTurnedPanning(benchmark::State& state) {
    frame(state, 14.0, 30.0, [](int n) {
        const MapViewport view(scene->camera.center(), 14.0, 30.0, QSizeF(scene->view->size()));
        const double step = (n / 60) % 2 == 0 ? 8.0 : -8.0;
        scene->camera.setCenter(view.centerAfterPan(QPointF(step, step / 2)));
    });
}

// The frames of a drag that leave the held upright image: every tile drawn again.
void BM_FrameTurnedJumping(benchmark::State& state) {
    frame(state, 14.0, 30.0, [](int n) {
        const MapViewport view(scene->camera.center(), 14.0, 30.0, QSizeF(scene->view->size()));
        const double step = n % 2 == 0 ? 400.0 : -400.0;
        scene->camera.setCenter(view.centerAfterPan(QPointF(step, 0)));
    });
}

#define FRAME_SIZES ->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FrameWholeZoom) FRAME_SIZES;
BENCHMARK(BM_FrameBetweenZooms) FRAME_SIZES;
BENCHMARK(BM_FrameTurned) FRAME_SIZES;
BENCHMARK(BM_FrameTurning) FRAME_SIZES;
BENCHMARK(BM_FrameTurnedPanning) FRAME_SIZES;
BENCHMARK(BM_FrameTurnedJumping) FRAME_SIZES;

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    scene = new Scene;
    benchmark::RunSpecifiedBenchmarks();
    delete scene;
    benchmark::Shutdown();
    return 0;
}
