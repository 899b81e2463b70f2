// The comparison's overlay on the map view: a 1000 x 800 viewport onto a 4000 x 3000 map at 1/8x
// (the whole map on screen) with 6 500 moves drawn as arrows, against the same viewport at 1x
// without them, measured in the same run. Goal: the view's paint goal at any zoom, a frame's 16 ms.

#include <benchmark/benchmark.h>

#include "gui_bench_support.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "mainwindow/compare_overlay.h"
#include "platform/map_image_widget.h"

namespace {

// 6 500 moves spread over the map, each up to 60 bitmap pixels long, as a set that differs in
// every tenth of 65 000 records would give.
const std::vector<vandor::OverlayMark> &moves()
{
    static const std::vector<vandor::OverlayMark> marks = [] {
        std::vector<vandor::OverlayMark> m;
        std::uint32_t seed = 4711;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < 6500; ++i) {
            const int x = static_cast<int>((next() >> 8) % 4000), y = static_cast<int>((next() >> 8) % 3000);
            const int dx = static_cast<int>((next() >> 8) % 121) - 60,
                      dy = static_cast<int>((next() >> 8) % 121) - 60;
            m.push_back({vandor::DifferenceKind::Moved, QPoint(x, y), QPoint(x + dx, y + dy)});
        }
        return m;
    }();
    return marks;
}

// The view at zoomLevel / 1024, scrolled to its middle, painted into a picture of the viewport's
// size; with a second argument of 1 the overlay of the moves is drawn over it.
void BM_PaintViewport(benchmark::State &state)
{
    static const QImage bitmap = vandor::bench::patternBitmap(4000, 3000);
    const int zoom = static_cast<int>(state.range(0));
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *view = new vandor::MapImageWidget;
    view->setBitmap(&bitmap);
    view->resize(static_cast<int>(4000LL * zoom / 1024), static_cast<int>(3000LL * zoom / 1024));
    if (state.range(1) != 0)
        view->setOverlay([](QImage &part, QRect partRect, QSize viewSize, QSize bitmapSize) {
            vandor::paintOverlayMarks(part, partRect, viewSize, bitmapSize, moves());
        });
    area.setWidget(view);
    area.resize(1000, 800);
    area.show();
    QApplication::processEvents();
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    QImage target(area.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        area.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(BM_PaintViewport)->Args({1024, 0})->Args({128, 1})->Args({1024, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return vandor::bench::runWindowBenchmarks(argc, argv, [](const std::map<std::string, double> &t) {
        // The paint at 1/8x with the arrows in milliseconds against the frame's 16 ms, as the view's
        // own paint goal; the ratios to the paint at 1x without them are recorded.
        const char *arrows = "BM_PaintViewport/128/1";
        if (t.count(arrows)) {
            std::printf("%-48s %6.2f ms (goal at most 16 ms)\n", "1/8x viewport paint with 6 500 arrows", t.at(arrows));
            std::printf("GOAL compare-overlay-paint-ms %.2f 16\n", t.at(arrows));
        } else {
            std::printf("GOAL compare-overlay-paint-ms - 16\n");
        }
        vandor::bench::printRatio(t, "1/8x with 6 500 arrows / 1x without", arrows, "BM_PaintViewport/1024/0", 0,
                                  "compare-overlay-1/8x-6500/1x");
        vandor::bench::printRatio(t, "1x with 6 500 arrows / 1x without", "BM_PaintViewport/1024/1",
                                  "BM_PaintViewport/1024/0", 0, "compare-overlay-1x-6500/1x");
    });
}
